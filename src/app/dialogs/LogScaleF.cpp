/*
 * Edits the logarithmic flags of the main form's workspace through two radio groups. Each showing
 * runs FormShow, which copies the flags into the groups; from then on a changed group writes its
 * own flags back, hides Cancel and redraws an existing graph. Filling the groups from code sets
 * off the same handlers, so FormShow has to bring Cancel back near its end. OK stores both groups
 * once more and closes, while Cancel only closes and restores nothing.
 */
#include "app/dialogs/LogScaleF.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/MDIMainF.h"
#include "app/dialogs/DialogLook.h"
#include "app/dialogs/DialogPlace.h"
#include "app/dialogs/RadioGroup.h"
#include "platform/Help.h"

namespace zel {

namespace {
constexpr int kHelpContext = 1000;
}

TLogScaleF::TLogScaleF(TMDIMainF& mainForm) : QDialog(&mainForm), main_(mainForm) {
  SetUpSettingsDialog(*this, QStringLiteral("LogScaleF"), QStringLiteral("Log Scale  Dialog"),
                      kHelpContext);

  LogBox = new RadioGroup(
      QStringLiteral("Log Scale"),
      {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Both"), QStringLiteral("None")},
      this);
  FormatBox = new RadioGroup(QStringLiteral("Format Log Scale"),
                             {QStringLiteral("Exponential"), QStringLiteral("Decimal")}, this);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  Button1 = new QPushButton(QStringLiteral("Help"), this);
  // A QPushButton in a dialog takes over Enter while it has the focus unless autoDefault is off;
  // this leaves Enter with OK.
  for (QPushButton* b : {CancelBtn, Button1})
    b->setAutoDefault(false);
  KeepPlaceWhenHidden(CancelBtn);
  connect(LogBox, &RadioGroup::Click, this, [this] { LogBoxClick(); });
  connect(FormatBox, &RadioGroup::Click, this, [this] { FormatBoxClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  auto* groups = new QHBoxLayout;
  groups->addWidget(LogBox);
  groups->addWidget(FormatBox, 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, CancelBtn, Button1})
    buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TLogScaleF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TLogScaleF::keyPressEvent(QKeyEvent* event) {
  // Once View, Clear, Auto or a choice has acted there is nothing left to cancel.
  if (TakeSettingsDialogKey(event, *this, CancelBtn)) return;
  QDialog::keyPressEvent(event);
}

void TLogScaleF::FormShow() {
  const Workspace& ws = main_.ws;
  CancelBtn->setVisible(true);
  CancelBtn->setEnabled(true);
  PlaceAtLowerRight(*this, main_, 30);
  // Both has to be tested first: with LogX and LogY true, the LogX test alone would select X, and
  // the handler would then store LogY as false.
  LogBox->SetItemIndex(ws.LogX && ws.LogY ? LogBothItem
                       : ws.LogX          ? LogXItem
                       : ws.LogY          ? LogYItem
                                          : LogNoneItem);
  FormatBox->SetItemIndex(ws.LogExpFormat ? ExponentialItem : DecimalItem);
  // Selecting the stored choices hid Cancel again; they changed nothing.
  CancelBtn->setVisible(true);
  CancelBtn->setEnabled(true);
  // The keyboard starts on the current choice.
  if (QAbstractButton* b = LogBox->Button(LogBox->ItemIndex())) b->setFocus();
}

// Splits the single index into two flags: Both (2) sets LogX and LogY, Y (1) sets LogY alone, None
// (3) clears both.
void TLogScaleF::TakeLogChoice() {
  Workspace& ws = main_.ws;
  const int choice = LogBox->ItemIndex();
  ws.LogX = choice == LogXItem || choice == LogBothItem;
  ws.LogY = choice == LogYItem || choice == LogBothItem;
}

void TLogScaleF::HideCancelAndRedraw() {
  CancelBtn->setVisible(false);
  CancelBtn->setEnabled(false);
  if (main_.GraphF) main_.ws.RedrawGraph();
}

// Stores only the axis flags. On the first showing FormatBox still has index -1 when this runs, so
// taking the format here too would turn LogExpFormat false before FormShow reads it.
void TLogScaleF::LogBoxClick() {
  TakeLogChoice();
  HideCancelAndRedraw();
}

void TLogScaleF::FormatBoxClick() {
  main_.ws.LogExpFormat = FormatBox->ItemIndex() == ExponentialItem;
  HideCancelAndRedraw();
}

void TLogScaleF::OKBtnClick() {
  TakeLogChoice();
  main_.ws.LogExpFormat = FormatBox->ItemIndex() == ExponentialItem;
  accept();
}

void TLogScaleF::Button1Click() {
  ShowHelp(kHelpContext);
}

}  // namespace zel
