/*
 * Applies a chosen operation to the X and Y columns of one series. Each showing puts the focus on
 * the selected operation and the series number in the title; Operate then ends any grid edit and
 * hands the series and the choice to XYOperate. Operate does not itself close the dialog, so
 * operations can be run one after another on the same series.
 */
#include "app/dialogs/Math_XYF.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/MDIMainF.h"
#include "app/data/SpreadF.h"
#include "app/dialogs/RadioGroup.h"
#include "engine/data/DataMath.h"
#include "engine/data/Series.h"

namespace zel {

TMath_XYF::TMath_XYF(TMDIMainF& mainForm)
    : SeriesMathDialog(mainForm, QStringLiteral("Math_XYF"),
                       QStringLiteral("Math X & Y Operations"), 1160) {
  QFont title = font();
  title.setPixelSize(20);
  Label1 = MakeTitle(title);

  // "&&" is one ampersand on the screen.
  Math_XYBox = new RadioGroup(QStringLiteral("X && Y Operations"), XYOperationNames(), this);
  // Gives the group a valid index from the start: it would otherwise stay at -1, with no button to
  // focus and no operation to cast.
  Math_XYBox->SetItemIndex(0);

  ButtonOK = MakeButton(QStringLiteral("OK"), [this] { ButtonOKClick(); });
  ButtonOperate = MakeButton(QStringLiteral("Operate"), [this] { ButtonOperateClick(); });
  ButtonHelp = MakeButton(QStringLiteral("Help"), [this] { ButtonHelpClick(); });
  NextB = MakeButton(QStringLiteral("Next"), [this] { NextBClick(); });
  MakeEnterOK(*ButtonOK, {ButtonOperate, ButtonHelp, NextB});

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
  SeriesMathDialog::showEvent(event);
  FormShow();
  FormActivate();
}

void TMath_XYF::FormShow() {
  if (!BeginShowing()) return;
  if (QAbstractButton* chosen = Math_XYBox->Button(Math_XYBox->ItemIndex())) chosen->setFocus();
}

void TMath_XYF::FormActivate() {
  if (window_)
    Label1->setText(QStringLiteral("Series Number  %1").arg(window_->series()->SeriesNumber));
}

void TMath_XYF::ButtonOperateClick() {
  if (!window_ || !window_->series()) return;
  EndGridEdit(*window_);
  // The index is the enum value, so the order of XYOperationNames() has to match XYOperation: item
  // 0 runs the operation with value 0.
  XYOperate(*window_->series(), XYOperation(Math_XYBox->ItemIndex()));
}

}  // namespace zel
