/*
 * Runs an arithmetic operation with a constant K over cells of one data window and shows the
 * total, average and sigma of those cells. Each showing fills K from the workspace and the
 * statistics from the current cells, and a click on a cell choice computes them again. Operate
 * passes the series, the cells, the operation and the K text to the engine, along with a callback
 * that writes new statistics into the dialog. Closing goes through done(), which hands over the K
 * text first. ShowStats and Operate do nothing without a window and its series.
 */
#include "app/dialogs/MathF.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/core/MDIMainF.h"
#include "app/data/SpreadF.h"
#include "app/dialogs/RadioGroup.h"
#include "engine/core/NumText.h"
#include "engine/data/DataMath.h"
#include "engine/data/Series.h"

namespace zel {

TMathF::TMathF(TMDIMainF& mainForm)
    : SeriesMathDialog(mainForm, QStringLiteral("MathF"),
                       QStringLiteral("Math Operations on Cells"), 1120) {
  QFont title = font();
  title.setPixelSize(20);
  Label1 = MakeTitle(title);

  OperationBox = new RadioGroup(QStringLiteral("Operation "), CellOperationNames(), this);
  // Selects an item at once, as a new RadioGroup has index -1, which ButtonOperateClick would cast
  // to a CellOperation.
  OperationBox->SetItemIndex(0);

  ConstantBox = new QGroupBox(QStringLiteral("Enter Constant K"), this);
  Edit1 = new QLineEdit(ConstantBox);
  auto* constantLayout = new QVBoxLayout(ConstantBox);
  constantLayout->addWidget(Edit1);

  OperateOnBox = new QGroupBox(QStringLiteral("Operate on"), this);
  SelectedCellsRB = new QRadioButton(QStringLiteral("Selected cells"), OperateOnBox);
  XColumnCellsRB = new QRadioButton(QStringLiteral("X Column cells"), OperateOnBox);
  YColumnCellsRB = new QRadioButton(QStringLiteral("Y Column cells"), OperateOnBox);
  SelectedCellsRB->setChecked(true);
  Edit2 = new QLineEdit(OperateOnBox);
  Edit3 = new QLineEdit(OperateOnBox);
  Edit4 = new QLineEdit(OperateOnBox);
  auto* operateOn = new QGridLayout(OperateOnBox);
  operateOn->addWidget(SelectedCellsRB, 0, 0, 1, 2);
  operateOn->addWidget(XColumnCellsRB, 1, 0, 1, 2);
  operateOn->addWidget(YColumnCellsRB, 2, 0, 1, 2);
  const QString statNames[3] = {QStringLiteral("Total"), QStringLiteral("Average"),
                                QStringLiteral("Sigma")};
  QLineEdit* statEdits[3] = {Edit2, Edit3, Edit4};
  for (int i = 0; i < 3; ++i) {
    statEdits[i]->setReadOnly(true);
    // The result fields stay out of the Tab order, yet a mouse click can still focus them to
    // select and copy a value.
    statEdits[i]->setFocusPolicy(Qt::ClickFocus);
    operateOn->addWidget(new QLabel(statNames[i], OperateOnBox), 3 + i, 0);
    operateOn->addWidget(statEdits[i], 3 + i, 1);
  }
  // The clicked signal does not come from setChecked, so FormShow has to call ShowStats itself.
  for (QRadioButton* rb : {SelectedCellsRB, XColumnCellsRB, YColumnCellsRB})
    connect(rb, &QRadioButton::clicked, this, [this] { SelectedCellsRBClick(); });

  Button1 = MakeButton(QStringLiteral("OK"), [this] { ButtonOKClick(); });
  ButtonOperate = MakeButton(QStringLiteral("Operate"), [this] { ButtonOperateClick(); });
  ButtonCopy = MakeButton(QStringLiteral("Copy"), [this] { ButtonCopyClick(); });
  Button3 = MakeButton(QStringLiteral("Help"), [this] { ButtonHelpClick(); });
  NextB = MakeButton(QStringLiteral("Next"), [this] { NextBClick(); });
  MakeEnterOK(*Button1, {ButtonOperate, ButtonCopy, Button3, NextB});

  auto* right = new QVBoxLayout;
  right->addWidget(ConstantBox);
  right->addWidget(OperateOnBox);
  right->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(OperationBox);
  middle->addLayout(right, 1);
  auto* buttons = new QGridLayout;
  buttons->addWidget(Button1, 0, 0);
  buttons->addWidget(ButtonOperate, 0, 1);
  buttons->addWidget(ButtonCopy, 0, 2);
  buttons->addWidget(Button3, 1, 0);
  buttons->addWidget(NextB, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(middle, 1);
  layout->addLayout(buttons);
  // The client area of the design, or more where the fonts at hand need it.
  setFixedSize(layout->totalSizeHint().expandedTo(QSize(388, 424)));
}

void TMathF::showEvent(QShowEvent* event) {
  SeriesMathDialog::showEvent(event);
  FormShow();
  FormActivate();
}

// When BeginShowing() returns false, K, the statistics and the focus stay as they were.
void TMathF::FormShow() {
  if (!BeginShowing()) return;
  Edit1->setText(NumToText(main_.ws.ConstantK, 14));
  ShowStats();
  Edit1->selectAll();
  Edit1->setFocus();
}

void TMathF::FormActivate() {
  if (window_) Label1->setText(QStringLiteral("Series # %1").arg(window_->series()->SeriesNumber));
}

void TMathF::FormDeactivate() {
  if (window_ && window_->series()) TakeConstantK(*window_->series(), Edit1->text());
}

void TMathF::SelectedCellsRBClick() {
  ShowStats();
}

void TMathF::ShowStats() {
  if (!window_ || !window_->series()) return;
  WriteStats(CellStatistics(*window_->series(), CellsUsed::Of(Mode(), window_->Edit())));
}

void TMathF::WriteStats(const CellStats& stats) {
  const CellStatsTexts t = StatsTexts(stats);
  Edit2->setText(t.Total);
  Edit3->setText(t.Average);
  Edit4->setText(t.Sigma);
}

// Falls back to the selected cells when neither column button is checked.
OperateOn TMathF::Mode() const {
  if (XColumnCellsRB->isChecked()) return XColumnCells;
  if (YColumnCellsRB->isChecked()) return YColumnCells;
  return SelectedCells;
}

void TMathF::ButtonOperateClick() {
  if (!window_ || !window_->series()) return;
  // Comes first, so that the cell choice and the operation work on the grid after its open edit
  // has ended.
  EndGridEdit(*window_);
  // The list index is cast straight to CellOperation, so CellOperationNames() has to list the
  // names in the order of the enum.
  OperateCommand(*window_->series(), CellsUsed::Of(Mode(), window_->Edit()),
                 CellOperation(OperationBox->ItemIndex()), Edit1->text(),
                 [this](const CellStats& stats) { WriteStats(stats); });
}

void TMathF::ButtonCopyClick() {
  // Copies the texts as shown, without computing them again; accept() then goes through done(),
  // which also takes K.
  QGuiApplication::clipboard()->setText(
      StatsClipboardText({Edit2->text(), Edit3->text(), Edit4->text()}));
  accept();
}

// QDialog's accept() and reject() both end in done(), so K is taken when Escape closes the dialog
// too.
void TMathF::done(int result) {
  // The dialog loses the focus as it closes: K is taken as it stands.
  FormDeactivate();
  SeriesMathDialog::done(result);
}

}  // namespace zel
