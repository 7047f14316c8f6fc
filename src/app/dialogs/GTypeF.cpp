#include "app/dialogs/GTypeF.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/MDIMainF.h"
#include "app/data/SpreadF.h"
#include "app/dialogs/DialogLook.h"
#include "app/dialogs/DialogPlace.h"
#include "app/dialogs/FitF.h"
#include "app/dialogs/RadioGroup.h"
#include "engine/data/Appearance.h"
#include "engine/data/Series.h"
#include "platform/Help.h"

namespace zel {

namespace {
constexpr int kHelpContext = 600;
}

TGTypeF::TGTypeF(TMDIMainF& mainForm) : QDialog(&mainForm), main_(mainForm) {
  setObjectName(QStringLiteral("GTypeF"));
  setWindowTitle(QStringLiteral("Graph Type Dialog"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  SetHelpContext(this, kHelpContext);
  setFont(NamedFont(TimesSpecialFaces(), true, 15));

  Label1 = NewSeriesLabel(this);
  // "&&" is one ampersand on the screen.
  RadioGroup1 = new RadioGroup(
      QStringLiteral("Graph Type"),
      {QStringLiteral("Line"), QStringLiteral("Bar"), QStringLiteral("Fit"), QStringLiteral("None"),
       QStringLiteral("Line && Bar"), QStringLiteral("Line && Fit"), QStringLiteral("Bar && Fit")},
      this);
  RadioGroup2 = new RadioGroup(QStringLiteral("Points"),
                               {QStringLiteral("Show"), QStringLiteral("Hide")}, this);
  RadioGroup3 = new RadioGroup(QStringLiteral("Y Axis"),
                               {QStringLiteral("Left"), QStringLiteral("Right")}, this);
  connect(RadioGroup1, &RadioGroup::Click, this, [this] { RadioGroup1Click(); });
  connect(RadioGroup2, &RadioGroup::Click, this, [this] { RadioGroup2Click(); });
  connect(RadioGroup3, &RadioGroup::Click, this, [this] { RadioGroup3Click(); });

  OKBtn = NewButton(QStringLiteral("OK"), this, [this] { accept(); });
  OKBtn->setDefault(true);
  NextB = NewButton(QStringLiteral("Next"), this, [this] { NextBClick(); });
  Button1 = NewButton(QStringLiteral("Help"), this, [this] { Button1Click(); });

  auto* right = new QVBoxLayout;
  right->addWidget(RadioGroup2);
  right->addWidget(RadioGroup3);
  right->addStretch(1);
  auto* groups = new QHBoxLayout;
  groups->addWidget(RadioGroup1);
  groups->addLayout(right);
  QHBoxLayout* buttons = NewButtonRow({OKBtn, NextB, Button1});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(groups);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TGTypeF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TGTypeF::keyPressEvent(QKeyEvent* event) {
  // No Cancel: every choice is already made.
  if (SwallowEscape(event, nullptr)) return;
  QDialog::keyPressEvent(event);
}

void TGTypeF::FormShow() {
  // In place before a selection may open the Fit dialog over it.
  PlaceAtLowerRight(*this, main_, 30);
  TSpreadF* form = CurrentSeriesWindow(main_);
  if (!form) return;
  const Series& s = *form->series();
  // A selection that changes runs its handler, which writes the same value back and redraws.
  RadioGroup2->SetItemIndex(s.ShowPoints ? 0 : 1);
  RadioGroup3->SetItemIndex(s.LeftAxis ? 0 : 1);
  RadioGroup1->SetItemIndex(s.GraphType - 1);
  ShowSeriesLabel(Label1, s.SeriesNumber, QStringLiteral("Series #%1").arg(s.SeriesNumber));
  if (QAbstractButton* b = RadioGroup1->Button(RadioGroup1->ItemIndex())) b->setFocus();
  // Placed once the texts are in, which set its size.
  PlaceAtLowerRight(*this, main_, 30);
}

void TGTypeF::RadioGroup1Click() {
  Series* s = CurrentSeries(main_);
  if (!s) return;
  s->GraphType = RadioGroup1->ItemIndex() + 1;
  if (s->FitObj.FitKind == 0 && GraphTypeNeedsFit(s->GraphType)) {
    s->ws.prompter.Beep();
    if (main_.FitF) main_.FitF->exec();
    if (s->FitObj.FitKind == 0) {
      s->GraphType = GraphTypeWithoutFit(s->GraphType);
      // Runs this handler again for the type without a fit.
      RadioGroup1->SetItemIndex(s->GraphType - 1);
    }
  }
  s->ws.RedrawGraph();
}

void TGTypeF::RadioGroup2Click() {
  Series* s = CurrentSeries(main_);
  if (!s) return;
  s->ShowPoints = RadioGroup2->ItemIndex() == 0;
  s->ws.RedrawGraph();
}

void TGTypeF::RadioGroup3Click() {
  Series* s = CurrentSeries(main_);
  if (!s) return;
  s->LeftAxis = RadioGroup3->ItemIndex() == 0;
  s->ws.RedrawGraph();
}

void TGTypeF::NextBClick() {
  main_.ws.NextSeries = true;
  reject();
}

void TGTypeF::Button1Click() {
  ShowHelp(kHelpContext);
}

}  // namespace zel
