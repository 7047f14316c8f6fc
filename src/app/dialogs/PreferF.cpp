#include "app/dialogs/PreferF.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/MDIMainF.h"
#include "app/dialogs/DialogLook.h"
#include "app/dialogs/DialogPlace.h"
#include "app/dialogs/EditNumber.h"
#include "app/dialogs/RadioGroup.h"
#include "engine/files/Preferences.h"
#include "platform/Help.h"

namespace zel {

namespace {

constexpr int kHelpContext = 1200;
constexpr int kLargeFontOffset = 4;
constexpr int kLargeItem = 1;

// The colour item a stored PrinterOption stands for.
int ColourIndexOf(int printerOption) {
  return printerOption >= kLargeFontOffset ? printerOption - kLargeFontOffset : printerOption;
}

}  // namespace

TPreferF::TPreferF(TMDIMainF& mainForm, const QString& preferencesPath)
    : QDialog(&mainForm), main_(mainForm), path_(preferencesPath) {
  SetUpSettingsDialog(*this, QStringLiteral("PreferF"), QStringLiteral("Perferences  Dialog"),
                      kHelpContext);

  // "&&" is one ampersand on the screen.
  PreferBox1 = new QGroupBox(QStringLiteral("Data Set Size && Graph Bar Width"), this);
  Label1 = new QLabel(QStringLiteral("Max Data  Index [ 1..10000 ]"), PreferBox1);
  MaxLenth1 = new QLineEdit(PreferBox1);
  Label2 = new QLabel(QStringLiteral("Bar Width [ 1..10 ]"), PreferBox1);
  BarWidth1 = new QLineEdit(PreferBox1);
  for (QLineEdit* e : {MaxLenth1, BarWidth1})
    e->setMaximumWidth(90);
  auto* fields = new QGridLayout(PreferBox1);
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(MaxLenth1, 0, 1);
  fields->addWidget(Label2, 1, 0);
  fields->addWidget(BarWidth1, 1, 1);

  RadioGroup1 = new RadioGroup(QStringLiteral("Printer Minor Grid Color"),
                               {QStringLiteral("Default (Gray)"), QStringLiteral("Light Gray"),
                                QStringLiteral("Black"), QStringLiteral("Dotted Black")},
                               this);
  RadioGroup2 = new RadioGroup(QStringLiteral("Printer Font Size"),
                               {QStringLiteral("Default"), QStringLiteral("Large")}, this);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  Button1 = new QPushButton(QStringLiteral("Help"), this);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  auto* printer = new QHBoxLayout;
  printer->addWidget(RadioGroup1);
  printer->addWidget(RadioGroup2, 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, CancelBtn, Button1})
    buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PreferBox1);
  layout->addLayout(printer);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPreferF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TPreferF::FormShow() {
  Workspace& ws = main_.ws;
  PlaceAtLowerRight(*this, main_, 30);
  MaxLenth1->setText(QString::number(ws.MaxDataIndex));
  MaxLenth1->selectAll();
  MaxLenth1->setFocus();
  BarWidth1->setText(QString::number(ws.BarWidth));
  ws.LargeFontShown = ws.PrinterOption >= kLargeFontOffset;
  // A value from outside the dialog's range shows as the nearest item; OK then stores that.
  RadioGroup1->SetItemIndex(
      std::clamp(ColourIndexOf(ws.PrinterOption), 0, RadioGroup1->Count() - 1));
  RadioGroup2->SetItemIndex(ws.LargeFontShown ? kLargeItem : 0);
}

void TPreferF::OKBtnClick() {
  Workspace& ws = main_.ws;
  const int oldMaxDataIndex = ws.MaxDataIndex;
  const int oldBarWidth = ws.BarWidth;

  int value = 0;
  if (EditInteger(MaxLenth1->text(), value) && value >= 1 && value <= Workspace::MaxDataIndexLimit)
    ws.MaxDataIndex = value;
  else
    ws.prompter.Beep();
  if (EditInteger(BarWidth1->text(), value) && value >= 1 && value <= Workspace::MaxBarWidth)
    ws.BarWidth = value;
  else
    ws.prompter.Beep();

  const int colour = std::max(RadioGroup1->ItemIndex(), 0);
  const bool large = RadioGroup2->ItemIndex() == kLargeItem;
  QString why;
  bool failed = false;
  if (ws.MaxDataIndex != oldMaxDataIndex || ws.BarWidth != oldBarWidth ||
      colour != ColourIndexOf(ws.PrinterOption) || large != ws.LargeFontShown) {
    ws.PrinterOption = colour + (large ? kLargeFontOffset : 0);
    failed = !WritePreferences(ws, path_, &why);
  }
  // The dialog stays on top: it goes first, so that the error box is not hidden behind it.
  accept();
  if (failed)
    ws.prompter.Message(MsgType::Error,
                        QStringLiteral("The file %1 could not be written: %2.").arg(path_, why),
                        mbOK);
}

void TPreferF::CancelBtnClick() {
  reject();
}

void TPreferF::Button1Click() {
  ShowHelp(kHelpContext);
}

}  // namespace zel
