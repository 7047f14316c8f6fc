#include "app/dialogs/Math_XYF.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/MDIMainF.h"
#include "app/data/SpreadF.h"
#include "app/dialogs/DialogPlace.h"
#include "app/dialogs/RadioGroup.h"
#include "app/dialogs/SeriesDialog.h"
#include "engine/data/DataMath.h"
#include "engine/data/Series.h"
#include "platform/Help.h"

namespace zel {

namespace {
constexpr int kHelpContext = 1160;
}

TMath_XYF::TMath_XYF(TMDIMainF& mainForm) : QDialog(&mainForm), main_(mainForm) {
  SetUpMathDialog(*this, QStringLiteral("Math_XYF"), QStringLiteral("Math X & Y Operations"),
                  kHelpContext);
  const QFont f = font();

  Label1 = new QLabel(this);
  Label1->setAlignment(Qt::AlignCenter);
  QFont title = f;
  title.setPixelSize(20);
  Label1->setFont(title);

  // "&&" is one ampersand on the screen.
  Math_XYBox = new RadioGroup(QStringLiteral("X && Y Operations"), XYOperationNames(), this);
  Math_XYBox->SetItemIndex(0);

  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOperate = new QPushButton(QStringLiteral("Operate"), this);
  ButtonHelp = new QPushButton(QStringLiteral("Help"), this);
  NextB = new QPushButton(QStringLiteral("Next"), this);
  MakeEnterOK(*ButtonOK, {ButtonOperate, ButtonHelp, NextB});
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonOperate, &QPushButton::clicked, this, [this] { ButtonOperateClick(); });
  connect(ButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
  connect(NextB, &QPushButton::clicked, this, [this] { NextBClick(); });

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {ButtonOK, ButtonOperate, ButtonHelp, NextB})
    buttons->addWidget(b);
  buttons->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(Math_XYBox, 1);
  middle->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(middle, 1);
  // The client area of the design, or more where the fonts at hand need it.
  setFixedSize(layout->totalSizeHint().expandedTo(QSize(342, 320)));
}

void TMath_XYF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
  FormActivate();
}

void TMath_XYF::FormShow() {
  window_ = SeriesWindowForDialog(main_);
  PlaceAtLowerRight(*this, main_, 30);
  if (!window_) return;
  EndGridEdit(*window_);
  TintForSeries(*this, window_->series()->SeriesNumber);
  if (QAbstractButton* chosen = Math_XYBox->Button(Math_XYBox->ItemIndex())) chosen->setFocus();
}

void TMath_XYF::FormActivate() {
  if (window_)
    Label1->setText(QStringLiteral("Series Number  %1").arg(window_->series()->SeriesNumber));
}

void TMath_XYF::ButtonOperateClick() {
  if (!window_ || !window_->series()) return;
  EndGridEdit(*window_);
  XYOperate(*window_->series(), XYOperation(Math_XYBox->ItemIndex()));
}

void TMath_XYF::ButtonOKClick() {
  accept();
}

void TMath_XYF::ButtonHelpClick() {
  ShowHelp(kHelpContext);
}

void TMath_XYF::NextBClick() {
  main_.ws.NextSeries = true;
  accept();
}

void TMath_XYF::done(int result) {
  window_ = nullptr;
  QDialog::done(result);
}

}  // namespace zel
