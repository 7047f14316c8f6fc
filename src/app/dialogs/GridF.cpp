#include "app/dialogs/GridF.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/MDIMainF.h"
#include "app/dialogs/DialogLook.h"
#include "app/dialogs/DialogPlace.h"
#include "app/dialogs/ScaleF.h"
#include "engine/graph/AutoScale.h"
#include "engine/graph/AxisSettings.h"
#include "platform/Help.h"

namespace zel {

namespace {

constexpr int kHelpContext = 700;

QGroupBox* PairBox(const QString& title, const QString& firstLabel, QLineEdit*& first,
                   const QString& secondLabel, QLineEdit*& second, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  first = new QLineEdit(box);
  second = new QLineEdit(box);
  for (QLineEdit* e : {first, second})
    e->setMaximumWidth(60);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(firstLabel, box), 0, 0);
  grid->addWidget(first, 0, 1);
  grid->addWidget(new QLabel(secondLabel, box), 1, 0);
  grid->addWidget(second, 1, 1);
  return box;
}

}  // namespace

TGridF::TGridF(TMDIMainF& mainForm) : QDialog(&mainForm), main_(mainForm) {
  SetUpSettingsDialog(*this, QStringLiteral("GridF"), QStringLiteral("Grid  Dialog"), kHelpContext);

  const QString minor = QStringLiteral("Minor [ 1..10 ]");
  const QString major = QStringLiteral("Major [ 1..20 ]");
  const QString ticks = QStringLiteral("Ticks  [ 1..20 ]");
  const QString decimals = QStringLiteral("Decimals  [ 0..8 ]");
  QGroupBox* xGrid = PairBox(QStringLiteral("X - Axis Grid"), minor, XMinor, major, XMajor, this);
  QGroupBox* yGrid = PairBox(QStringLiteral("Y - Axis Grid"), minor, YMinor, major, YMajor, this);
  QGroupBox* xNumbers =
      PairBox(QStringLiteral("X - Scale Numbers"), ticks, XTicks, decimals, XDec, this);
  QGroupBox* ylNumbers =
      PairBox(QStringLiteral("Y Left - Scale Numbers"), ticks, YLTicks, decimals, YLDec, this);
  QGroupBox* yrNumbers =
      PairBox(QStringLiteral("Y Right - Scale Numbers"), ticks, YRTicks, decimals, YRDec, this);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  DrawGridB = new QPushButton(QStringLiteral("View"), this);
  ClearB = new QPushButton(QStringLiteral("Clear"), this);
  AutoXGridB = new QPushButton(QStringLiteral("Auto X"), this);
  AutoYLGridB = new QPushButton(QStringLiteral("Auto YL"), this);
  AutoYRGridB = new QPushButton(QStringLiteral("Auto YR"), this);
  GoScaleB = new QPushButton(QStringLiteral("Scale"), this);
  HelpB = new QPushButton(QStringLiteral("Help"), this);
  for (QPushButton* b :
       {CancelBtn, DrawGridB, ClearB, AutoXGridB, AutoYLGridB, AutoYRGridB, GoScaleB, HelpB})
    b->setAutoDefault(false);
  for (QPushButton* b : {CancelBtn, GoScaleB})
    KeepPlaceWhenHidden(b);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(DrawGridB, &QPushButton::clicked, this, [this] { DrawGridBClick(); });
  connect(ClearB, &QPushButton::clicked, this, [this] { ClearBClick(); });
  connect(AutoXGridB, &QPushButton::clicked, this, [this] { AutoXGridBClick(); });
  connect(AutoYLGridB, &QPushButton::clicked, this, [this] { AutoYLGridBClick(); });
  connect(AutoYRGridB, &QPushButton::clicked, this, [this] { AutoYRGridBClick(); });
  connect(GoScaleB, &QPushButton::clicked, this, [this] { GoScaleBClick(); });
  connect(HelpB, &QPushButton::clicked, this, [this] { HelpBClick(); });

  auto* grids = new QHBoxLayout;
  grids->addWidget(xGrid);
  grids->addWidget(yGrid);
  auto* numbers = new QHBoxLayout;
  numbers->addWidget(xNumbers);
  numbers->addWidget(ylNumbers);
  numbers->addWidget(yrNumbers);
  auto* autos = new QHBoxLayout;
  autos->addStretch(1);
  for (QPushButton* b : {AutoXGridB, AutoYLGridB, AutoYRGridB, ClearB, GoScaleB})
    autos->addWidget(b);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, CancelBtn, DrawGridB, HelpB})
    buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grids);
  layout->addLayout(numbers);
  layout->addLayout(autos);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TGridF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TGridF::keyPressEvent(QKeyEvent* event) {
  // Once View, Clear, Auto or a choice has acted there is nothing left to cancel.
  if (TakeSettingsDialogKey(event, *this, CancelBtn)) return;
  QDialog::keyPressEvent(event);
}

void TGridF::FormShow() {
  // Opened from the Scale dialog: no way back into it from here.
  const bool fromScale = main_.ScaleF && main_.ScaleF->isVisible();
  GoScaleB->setVisible(!fromScale);
  GoScaleB->setEnabled(!fromScale);
  CancelBtn->setVisible(true);
  CancelBtn->setEnabled(true);
  PlaceAtLowerRight(*this, main_, 30);
  FillEdits();
}

void TGridF::FillEdits() {
  const Workspace& ws = main_.ws;
  const GridFields f = GridFieldsOf(ws);
  const std::pair<QLineEdit*, QString> fields[] = {
      {XMinor, f.XMinor},   {XMajor, f.XMajor}, {XTicks, f.XTicks},   {XDec, f.XDec},
      {YMinor, f.YMinor},   {YMajor, f.YMajor}, {YLTicks, f.YLTicks}, {YLDec, f.YLDec},
      {YRTicks, f.YRTicks}, {YRDec, f.YRDec}};
  for (const auto& [edit, text] : fields) {
    edit->setText(text);
    edit->setEnabled(true);
  }
  QLineEdit* focus = XMajor;
  if (ws.LogX) {
    for (QLineEdit* e : {XMinor, XMajor, XTicks, XDec})
      e->setEnabled(false);
    focus = YMinor;
  }
  if (ws.LogY) {
    for (QLineEdit* e : {YMinor, YMajor, YLTicks, YLDec, YRTicks, YRDec})
      e->setEnabled(false);
    if (ws.LogX) focus = nullptr;
  }
  if (focus) {
    focus->selectAll();
    focus->setFocus();
  } else {
    OKBtn->setFocus();
  }
}

GridFields TGridF::Fields() const {
  return {XMinor->text(), XMajor->text(),  XTicks->text(), XDec->text(),    YMinor->text(),
          YMajor->text(), YLTicks->text(), YLDec->text(),  YRTicks->text(), YRDec->text()};
}

void TGridF::ApplyGrid() {
  zel::ApplyGrid(main_.ws, Fields());
}

void TGridF::HideCancel() {
  CancelBtn->setVisible(false);
  CancelBtn->setEnabled(false);
}

void TGridF::OKBtnClick() {
  ApplyGrid();
  accept();
}

void TGridF::DrawGridBClick() {
  if (!ViewGrid(main_.ws, Fields())) return;
  HideCancel();
  main_.ViewGraph();
}

void TGridF::ResetGrid() {
  const bool reset = zel::ResetGrid(main_.ws);
  // Edits of logarithmic axes keep showing "Log".
  const Workspace& ws = main_.ws;
  if (!ws.LogX) {
    XMinor->setText(QString::number(ws.XMinorGrid));
    XMajor->setText(QString::number(ws.XMajorGrid));
    XTicks->setText(QString::number(ws.XTicks));
    XDec->setText(QString::number(ws.XDecimals));
  }
  if (!ws.LogY) {
    YMinor->setText(QString::number(ws.YMinorGrid));
    YMajor->setText(QString::number(ws.YMajorGrid));
    YLTicks->setText(QString::number(ws.YLTicks));
    YLDec->setText(QString::number(ws.YLDecimals));
    YRTicks->setText(QString::number(ws.YRTicks));
    YRDec->setText(QString::number(ws.YRDecimals));
  }
  if (reset) main_.ViewGraph();
}

void TGridF::ClearBClick() {
  HideCancel();
  ResetGrid();
}

void TGridF::AutoGridOf(AxisId axis) {
  if (!zel::AutoGrid(main_.ws, axis)) return;
  const AxisGrid g = GridOf(main_.ws, axis);
  QLineEdit* minor = axis == AxisId::X ? XMinor : YMinor;
  QLineEdit* major = axis == AxisId::X ? XMajor : YMajor;
  QLineEdit* ticks = axis == AxisId::X ? XTicks : axis == AxisId::YL ? YLTicks : YRTicks;
  QLineEdit* dec = axis == AxisId::X ? XDec : axis == AxisId::YL ? YLDec : YRDec;
  minor->setText(QString::number(g.Minor));
  major->setText(QString::number(g.Major));
  ticks->setText(QString::number(g.Ticks));
  dec->setText(QString::number(g.Decimals));
  HideCancel();
  main_.ViewGraph();
}

void TGridF::AutoGridX() {
  AutoGridOf(AxisId::X);
}

void TGridF::AutoGridYL() {
  AutoGridOf(AxisId::YL);
}

void TGridF::AutoGridYR() {
  AutoGridOf(AxisId::YR);
}

void TGridF::GoScaleBClick() {
  ApplyGrid();
  if (!main_.ScaleF) return;
  main_.ScaleF->exec();
  // The graph shows the new limits now, not when this dialog closes too.
  if (main_.GraphF) main_.ws.RedrawGraph();
  // Auto and Find All there may have chosen a new grid: the edits show what is set now.
  FillEdits();
}

void TGridF::HelpBClick() {
  ShowHelp(kHelpContext);
}

}  // namespace zel
