/*
 * Edits the limits of the X, left Y and right Y axes held in the workspace. ShowX, ShowYL and
 * ShowYR copy the workspace into the edits, and ApplyScale passes the edits with the Multi-Scale
 * choice back. Find and Auto compute in the workspace, so the edits have to be refreshed before
 * anything applies them again, or old text would replace the new limits. Changing AutoBox from
 * code runs AutoBoxClick, which applies the edits unless ScaleShowing is set, so the order of
 * calls matters in the handlers that do so.
 */
#include "app/dialogs/ScaleF.h"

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
#include "app/dialogs/GridF.h"
#include "app/dialogs/RadioGroup.h"
#include "engine/core/NumText.h"
#include "engine/graph/AutoScale.h"
#include "engine/graph/AxisSettings.h"
#include "engine/graph/RangeSearch.h"
#include "platform/Help.h"

namespace zel {

namespace {

constexpr int kHelpContext = 1500;
// The scale dialog sits closer to the main window's corner than the other dialogs.
constexpr int kInset = 5;

// Builds one axis box and hands its two edits and two buttons back through the reference
// parameters, so that one function fills the members of all three axes. The widgets belong to the
// box by Qt parentage.
QGroupBox* AxisBox(const QString& title, QLineEdit*& max, QLineEdit*& min, QPushButton*& find,
                   QPushButton*& autoB, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  max = new QLineEdit(box);
  min = new QLineEdit(box);
  for (QLineEdit* e : {max, min})
    e->setMinimumWidth(150);
  find = new QPushButton(QStringLiteral("Find"), box);
  autoB = new QPushButton(QStringLiteral("Auto"), box);
  for (QPushButton* b : {find, autoB})
    b->setAutoDefault(false);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(QStringLiteral("Max"), box), 0, 0);
  grid->addWidget(max, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Min"), box), 1, 0);
  grid->addWidget(min, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(find);
  buttons->addWidget(autoB);
  grid->addLayout(buttons, 2, 1);
  return box;
}

}  // namespace

TScaleF::TScaleF(TMDIMainF& mainForm) : QDialog(&mainForm), main_(mainForm) {
  SetUpSettingsDialog(*this, QStringLiteral("ScaleF"), QStringLiteral("Scale  Dialog"),
                      kHelpContext);

  XBox = AxisBox(QStringLiteral("X - Axis Scale"), MaxX, MinX, Button1, AutoBX, this);
  YLBox = AxisBox(QStringLiteral("Y Left  -  Axis Scale"), MaxYL, MinYL, Button2, AutoBYL, this);
  YRBox = AxisBox(QStringLiteral("Y Right  -  Axis Scale"), MaxYR, MinYR, Button3, AutoBYR, this);
  AutoBox = new RadioGroup(
      QStringLiteral("Multi-Scale"),
      {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Both"), QStringLiteral("Disable")},
      this);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  DrawScaleB = new QPushButton(QStringLiteral("View"), this);
  GoGridB = new QPushButton(QStringLiteral("Grid"), this);
  SetMaxMin1 = new QPushButton(QStringLiteral("Find All"), this);
  Button4 = new QPushButton(QStringLiteral("Help"), this);
  // Enter anywhere is OK: no other button takes the default on focus.
  for (QPushButton* b : {CancelBtn, DrawScaleB, GoGridB, SetMaxMin1, Button4})
    b->setAutoDefault(false);
  // These two can be hidden. A Qt layout gives a hidden widget no room by default, and this dialog
  // is sized to its layout, so it would shrink and shift the other buttons.
  for (QPushButton* b : {CancelBtn, GoGridB})
    KeepPlaceWhenHidden(b);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(AutoBX, &QPushButton::clicked, this, [this] { AutoBXClick(); });
  connect(AutoBYL, &QPushButton::clicked, this, [this] { AutoBYLClick(); });
  connect(AutoBYR, &QPushButton::clicked, this, [this] { AutoBYRClick(); });
  connect(AutoBox, &RadioGroup::Click, this, [this] { AutoBoxClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(DrawScaleB, &QPushButton::clicked, this, [this] { DrawScaleBClick(); });
  connect(GoGridB, &QPushButton::clicked, this, [this] { GoGridBClick(); });
  connect(SetMaxMin1, &QPushButton::clicked, this, [this] { SetMaxMin1Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });

  auto* axes = new QHBoxLayout;
  for (QGroupBox* b : {XBox, YLBox, YRBox})
    axes->addWidget(b);
  axes->addWidget(AutoBox, 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, CancelBtn, DrawScaleB, GoGridB, SetMaxMin1, Button4})
    buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(axes);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TScaleF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TScaleF::keyPressEvent(QKeyEvent* event) {
  // Once View, Clear, Auto or a choice has acted there is nothing left to cancel.
  if (TakeSettingsDialogKey(event, *this, CancelBtn)) return;
  QDialog::keyPressEvent(event);
}

void TScaleF::FormShow() {
  Workspace& ws = main_.ws;
  // Opened from the Grid dialog: no way back into it from here.
  const bool fromGrid = main_.GridF && main_.GridF->isVisible();
  GoGridB->setVisible(!fromGrid);
  GoGridB->setEnabled(!fromGrid);
  CancelBtn->setVisible(true);
  CancelBtn->setEnabled(true);
  PlaceAtLowerRight(*this, main_, kInset);
  ws.ScaleShowing = true;
  // Cleared directly, because the handler run by SetItemIndex skips ApplyScale while ScaleShowing
  // is set. It has to skip it: the edits are filled only further down and still hold the text of
  // the last showing.
  ws.MultiScaleX = ws.MultiScaleYL = ws.MultiScaleYR = false;
  AutoBox->SetItemIndex(MultiDisable);
  // The flag only tells the Multi-Scale handler that the change came from here. When the group
  // already showed "Disable" the handler did not run; the user's first choice must then apply.
  ws.ScaleShowing = false;
  ShowX();
  ShowYL();
  ShowYR();
  MaxX->selectAll();
  MaxX->setFocus();
}

void TScaleF::ShowX() {
  MaxX->setText(NumToText(main_.ws.XMax, 14));
  MinX->setText(NumToText(main_.ws.XMin, 14));
}

void TScaleF::ShowYL() {
  MaxYL->setText(NumToText(main_.ws.YLMax, 14));
  MinYL->setText(NumToText(main_.ws.YLMin, 14));
}

void TScaleF::ShowYR() {
  MaxYR->setText(NumToText(main_.ws.YRMax, 14));
  MinYR->setText(NumToText(main_.ws.YRMin, 14));
}

ScaleFields TScaleF::Fields() const {
  // The order is Max before Min for X, left Y, right Y; all six are texts, so a swapped pair would
  // still compile.
  return {MaxX->text(), MinX->text(), MaxYL->text(), MinYL->text(), MaxYR->text(), MinYR->text()};
}

void TScaleF::ApplyScale() {
  // The zel:: is needed: inside the class the plain name finds this method, which takes no
  // arguments.
  zel::ApplyScale(main_.ws, AutoBox->ItemIndex(), Fields());
}

void TScaleF::OKBtnClick() {
  ApplyScale();
  accept();
}

void TScaleF::Button1Click() {
  FindX(main_.ws);
  ShowX();
}

void TScaleF::Button2Click() {
  FindYL(main_.ws);
  ShowYL();
}

void TScaleF::Button3Click() {
  FindYR(main_.ws);
  ShowYR();
}

void TScaleF::RedrawIfOpen() {
  if (main_.GraphF) main_.ws.RedrawGraph();
}

void TScaleF::ShowAndRedraw() {
  main_.ViewGraph();
}

void TScaleF::AutoBXClick() {
  AutoScaleX(main_.ws);
  // Has to come before SetItemIndex: a change to Disable runs ApplyScale, which would put the old
  // X texts back over the limits just computed.
  ShowX();
  AutoBox->SetItemIndex(MultiDisable);
  RedrawIfOpen();
}

void TScaleF::AutoBYLClick() {
  AutoScaleYL(main_.ws);
  ShowYL();
  AutoBox->SetItemIndex(MultiDisable);
  ShowAndRedraw();
}

void TScaleF::AutoBYRClick() {
  AutoScaleYR(main_.ws);
  ShowYR();
  AutoBox->SetItemIndex(MultiDisable);
  ShowAndRedraw();
}

void TScaleF::SetMaxMin1Click() {
  // The Disable choice and the typed limits go in first, then FindAll works on the workspace and
  // the edits are filled from its result. Applying after FindAll, with the edits not yet
  // refreshed, would pass the old texts in again.
  AutoBox->SetItemIndex(MultiDisable);
  ApplyScale();
  FindAll(main_.ws);
  ShowX();
  ShowYL();
  ShowYR();
  if (main_.GridF) main_.GridF->ResetGrid();
}

void TScaleF::AutoBoxClick() {
  Workspace& ws = main_.ws;
  if (MultiScaleRefused(ws, AutoBox->ItemIndex())) {
    ws.prompter.Beep();
    // Going back to Disable emits Click and runs this method a second time, nested, so the outer
    // run returns without applying the refused choice. It goes no deeper: SetItemIndex does
    // nothing once Disable is selected.
    AutoBox->SetItemIndex(MultiDisable);
    return;
  }
  if (ws.ScaleShowing)
    ws.ScaleShowing = false;
  else
    ApplyScale();
  RedrawIfOpen();
}

void TScaleF::DrawScaleBClick() {
  AutoBox->SetItemIndex(MultiDisable);
  // Needed even though SetItemIndex may have applied the edits already: if Disable was selected
  // before, no Click comes and the typed limits would not be taken.
  ApplyScale();
  CancelBtn->setVisible(false);
  CancelBtn->setEnabled(false);
  ShowAndRedraw();
}

void TScaleF::GoGridBClick() {
  // Applied before the Grid dialog opens, so that the typed limits are handed over by then; exec()
  // returns only once that dialog is closed.
  ApplyScale();
  if (!main_.GridF) return;
  main_.GridF->exec();
  // The graph shows the new grid now, not when this dialog closes too; the redraw also repairs
  // unusable limits of a logarithmic axis, which the edits then show.
  RedrawIfOpen();
  ShowX();
  ShowYL();
  ShowYR();
}

void TScaleF::Button4Click() {
  ShowHelp(kHelpContext);
}

}  // namespace zel
