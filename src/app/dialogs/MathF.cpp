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
#include "app/dialogs/DialogPlace.h"
#include "app/dialogs/RadioGroup.h"
#include "app/dialogs/SeriesDialog.h"
#include "engine/core/NumText.h"
#include "engine/data/DataMath.h"
#include "engine/data/Series.h"
#include "platform/Help.h"

namespace zel {

namespace {
constexpr int kHelpContext = 1120;
}

TMathF::TMathF(TMDIMainF& mainForm) : QDialog(&mainForm), main_(mainForm) {
  SetUpMathDialog(*this, QStringLiteral("MathF"), QStringLiteral("Math Operations on Cells"),
                  kHelpContext);
  const QFont f = font();

  Label1 = new QLabel(this);
  Label1->setAlignment(Qt::AlignCenter);
  QFont title = f;
  title.setPixelSize(20);
  Label1->setFont(title);

  OperationBox = new RadioGroup(QStringLiteral("Operation "), CellOperationNames(), this);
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
    statEdits[i]->setFocusPolicy(Qt::ClickFocus);
    operateOn->addWidget(new QLabel(statNames[i], OperateOnBox), 3 + i, 0);
    operateOn->addWidget(statEdits[i], 3 + i, 1);
  }
  for (QRadioButton* rb : {SelectedCellsRB, XColumnCellsRB, YColumnCellsRB})
    connect(rb, &QRadioButton::clicked, this, [this] { SelectedCellsRBClick(); });

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  ButtonOperate = new QPushButton(QStringLiteral("Operate"), this);
  ButtonCopy = new QPushButton(QStringLiteral("Copy"), this);
  Button3 = new QPushButton(QStringLiteral("Help"), this);
  NextB = new QPushButton(QStringLiteral("Next"), this);
  MakeEnterOK(*Button1, {ButtonOperate, ButtonCopy, Button3, NextB});
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(ButtonOperate, &QPushButton::clicked, this, [this] { ButtonOperateClick(); });
  connect(ButtonCopy, &QPushButton::clicked, this, [this] { ButtonCopyClick(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(NextB, &QPushButton::clicked, this, [this] { NextBClick(); });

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
  QDialog::showEvent(event);
  FormShow();
  FormActivate();
}

void TMathF::FormShow() {
  window_ = SeriesWindowForDialog(main_);
  PlaceAtLowerRight(*this, main_, 30);
  if (!window_) return;
  EndGridEdit(*window_);
  TintForSeries(*this, window_->series()->SeriesNumber);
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

OperateOn TMathF::Mode() const {
  if (XColumnCellsRB->isChecked()) return XColumnCells;
  if (YColumnCellsRB->isChecked()) return YColumnCells;
  return SelectedCells;
}

void TMathF::ButtonOperateClick() {
  if (!window_ || !window_->series()) return;
  EndGridEdit(*window_);
  OperateCommand(*window_->series(), CellsUsed::Of(Mode(), window_->Edit()),
                 CellOperation(OperationBox->ItemIndex()), Edit1->text(),
                 [this](const CellStats& stats) { WriteStats(stats); });
}

void TMathF::ButtonCopyClick() {
  QGuiApplication::clipboard()->setText(
      StatsClipboardText({Edit2->text(), Edit3->text(), Edit4->text()}));
  accept();
}

void TMathF::Button1Click() {
  accept();
}

void TMathF::Button3Click() {
  ShowHelp(kHelpContext);
}

void TMathF::NextBClick() {
  main_.ws.NextSeries = true;
  accept();
}

void TMathF::done(int result) {
  // The dialog loses the focus as it closes: K is taken as it stands.
  FormDeactivate();
  window_ = nullptr;
  QDialog::done(result);
}

}  // namespace zel
