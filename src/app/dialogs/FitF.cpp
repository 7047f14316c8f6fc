#include "app/dialogs/FitF.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/MDIMainF.h"
#include "app/data/SpreadF.h"
#include "app/dialogs/DialogLook.h"
#include "app/dialogs/DialogPlace.h"
#include "app/dialogs/RadioGroup.h"
#include "engine/data/Series.h"
#include "engine/fit/FitCommands.h"
#include "platform/Help.h"

namespace zel {

TFitF::TFitF(TMDIMainF& mainForm) : QDialog(&mainForm), main_(mainForm) {
  setWindowTitle(QStringLiteral("Regression Fit Dialog"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  SetHelpContext(this, 1400);
  QFont f;
  f.setFamilies({QStringLiteral("Times New Roman Special G1"), QStringLiteral("Times New Roman")});
  f.setBold(true);
  f.setPixelSize(15);
  setFont(f);

  Label9 = new QLabel(this);
  QFont title;
  title.setFamilies({QStringLiteral("Abadi MT Condensed Extra Bold"),
                     QStringLiteral("Arial Narrow"), QStringLiteral("Arial")});
  title.setBold(true);
  title.setPixelSize(26);
  Label9->setFont(title);

  QStringList kinds;
  for (const QString& k : FitKindNames())
    kinds << k;
  RadioFit1 = new RadioGroup(QStringLiteral("Regression Equation"), kinds, this);
  connect(RadioFit1, &RadioGroup::Click, this, [this] { RadioFit1Click(); });

  auto* coefficients = new QGroupBox(QStringLiteral("Coefficients"), this);
  auto* coefLayout = new QVBoxLayout(coefficients);
  for (int i = 0; i < 6; ++i) {
    CoefLabels[size_t(i)] = new QLabel(coefficients);
    CoefLabels[size_t(i)]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CoefLabels[size_t(i)]->setMinimumWidth(200);
    coefLayout->addWidget(CoefLabels[size_t(i)]);
  }
  auto* determination = new QGroupBox(QStringLiteral("Determination"), this);
  auto* detLayout = new QVBoxLayout(determination);
  CoefLabels[6] = new QLabel(determination);
  CoefLabels[6]->setTextInteractionFlags(Qt::TextSelectableByMouse);
  detLayout->addWidget(CoefLabels[6]);
  auto* sample = new QGroupBox(QStringLiteral("Sample Equation"), this);
  auto* sampleLayout = new QVBoxLayout(sample);
  Label8 = new QLabel(sample);
  Label8->setMinimumWidth(360);
  sampleLayout->addWidget(Label8);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  NextB = new QPushButton(QStringLiteral("Next"), this);
  Button1 = new QPushButton(QStringLiteral("Help"), this);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(NextB, &QPushButton::clicked, this, [this] { NextBClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  auto* right = new QVBoxLayout;
  right->addWidget(coefficients);
  right->addWidget(determination);
  auto* top = new QHBoxLayout;
  top->addWidget(RadioFit1);
  top->addLayout(right, 1);
  // Made after the others, so that Tab visits them last and Enter still means OK.
  StatisticsB = new QPushButton(QStringLiteral("Statistics"), this);
  StatisticsB->setCheckable(true);
  StatisticsB->setAutoDefault(false);
  SetHelpContext(StatisticsB, 1410);
  connect(StatisticsB, &QPushButton::clicked, this, [this] { StatisticsBClick(); });
  BuildStatistics();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(StatisticsB);
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, CancelBtn, NextB, Button1})
    buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label9);
  layout->addLayout(top);
  layout->addWidget(sample);
  layout->addWidget(StatisticsBox);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFitF::BuildStatistics() {
  StatisticsBox = new QGroupBox(QStringLiteral("Statistics"), this);
  SetHelpContext(StatisticsBox, 1410);
  auto* grid = new QGridLayout(StatisticsBox);
  grid->setVerticalSpacing(2);
  const int width =
      QFontMetrics(font()).horizontalAdvance(QStringLiteral("-0.00000000000000000e+0000"));
  auto field = [this, width] {
    auto* e = new QLineEdit(StatisticsBox);
    e->setReadOnly(true);
    e->setFrame(false);
    e->setMinimumWidth(width);
    return e;
  };
  auto label = [this](const QString& text) { return new QLabel(text, StatisticsBox); };
  grid->addWidget(label(QStringLiteral("Value")), 0, 1);
  grid->addWidget(label(QStringLiteral("Standard Error")), 0, 2);
  static const char* const names[6] = {"A", "B", "C", "D", "E", "F"};
  for (int j = 0; j < 6; ++j) {
    grid->addWidget(label(QLatin1String(names[j])), j + 1, 0);
    StatValue[size_t(j)] = field();
    StatError[size_t(j)] = field();
    grid->addWidget(StatValue[size_t(j)], j + 1, 1);
    grid->addWidget(StatError[size_t(j)], j + 1, 2);
  }
  int row = 7;
  for (auto [edit, text] :
       {std::pair{&StatR2, "R^2"}, std::pair{&StatSD, "Residual SD"},
        std::pair{&StatPoints, "Points (n)"}, std::pair{&StatFreedom, "Degrees of freedom"}}) {
    grid->addWidget(label(QLatin1String(text)), row, 0);
    *edit = field();
    grid->addWidget(*edit, row++, 1);
  }
  StatLnALabel = label(QStringLiteral("SE of ln A"));
  StatLnAError = field();
  grid->addWidget(StatLnALabel, row, 0);
  grid->addWidget(StatLnAError, row++, 2);
  StatNote = label(QString());
  StatNote->setWordWrap(true);
  grid->addWidget(StatNote, row, 0, 1, 3);
  StatisticsBox->setVisible(false);
}

void TFitF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFitF::FormShow() {
  OKDone = false;
  series_ = CurrentSeries(main_);
  PlaceAtLowerRight(*this, main_, 30);
  if (!series_) return;
  Series& w = *series_;
  TFitObj& fit = w.FitObj;
  SaveGraphType = w.GraphType;
  if (auto* form = main_.SpreadFormOf(&w)) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        frame && frame->isMinimized())
      frame->showNormal();
  }
  // Everything the dialog does to the series until it closes is one step of the history.
  step_.emplace(w, QStringLiteral("Fit"));
  w.SetYFitHeading(w.DefaultYFitHeading());
  RadioFit1->SetItemIndex(fit.FitKind);
  SaveKind = fit.FitKind;
  fit.RunFit();
  if (!w.FitShown) fit.FitKind = 0;
  // Selecting the kind the list already shows runs no click, so the texts of the series shown
  // before would stay.
  ShowFitTexts(fit);
  ColourSeriesText(Label8, w.SeriesNumber);
  ColourSeriesText(Label9, w.SeriesNumber);
  Label9->setText(QStringLiteral("Series # %1").arg(w.SeriesNumber));
  CancelBtn->setVisible(true);
  CancelBtn->setEnabled(true);
}

void TFitF::RadioFit1Click() {
  if (!series_) return;
  Series& w = *series_;
  TFitObj& fit = w.FitObj;
  w.SetYFitHeading(w.DefaultYFitHeading());
  fit.FitKind = RadioFit1->ItemIndex();
  if (fit.FitKind != 0) {
    ApplyGraphTypeForFit(w, fit.FitKind);
    fit.RunFit();
    if (!w.FitShown) {
      // Refused: the list goes back to None, which clears the fit.
      fit.FitKind = 0;
      RadioFit1->SetItemIndex(0);
      w.ClearFit();
    }
  } else {
    w.ClearFit();
  }
  ShowFitTexts(fit);
  w.ws.RedrawGraph();
}

void TFitF::ShowFitTexts(TFitObj& fit) {
  const std::array<QString, 7> texts = CoefficientTexts(fit);
  for (size_t i = 0; i < texts.size(); ++i)
    CoefLabels[i]->setText(texts[i]);
  Label8->setText(SampleEquation(fit.FitKind));
  ShowStatistics(fit);
}

void TFitF::ShowStatistics(TFitObj& fit) {
  if (!StatisticsB->isChecked()) return;
  const StatisticsTexts t = FitStatisticsTexts(fit);
  for (size_t j = 0; j < 6; ++j) {
    StatValue[j]->setText(t.Value[j]);
    StatError[j]->setText(t.Error[j]);
  }
  StatR2->setText(t.R2);
  StatSD->setText(t.ResidualSD);
  StatPoints->setText(t.Points);
  StatFreedom->setText(t.Freedom);
  StatLnAError->setText(t.LnAError);
  StatLnALabel->setVisible(!t.LnAError.isEmpty());
  StatLnAError->setVisible(!t.LnAError.isEmpty());
  StatNote->setText(t.Note);
  StatNote->setVisible(!t.Note.isEmpty());
}

void TFitF::StatisticsBClick() {
  // The dialog keeps its lower edge where it was: it grows upwards, as it stands at the lower
  // right of the main window.
  const int bottom = frameGeometry().bottom();
  StatisticsBox->setVisible(StatisticsB->isChecked());
  if (series_) ShowStatistics(series_->FitObj);
  layout()->activate();
  adjustSize();
  if (!isVisible()) return;
  int top = y() + bottom - frameGeometry().bottom();
  if (const QScreen* screen = this->screen())
    top = std::max(top, screen->availableGeometry().top());
  move(x(), top);
}

void TFitF::OKBlank() {
  if (!series_) return;
  Series& w = *series_;
  TFitObj& fit = w.FitObj;
  if (!fit.FitOK) return;
  fit.FitKind = w.FitShown ? RadioFit1->ItemIndex() : 0;
  ApplyGraphTypeForFit(w, fit.FitKind);
  fit.RunFit();
  if (!w.FitShown) fit.FitKind = 0;
  OKDone = true;
}

void TFitF::OKBtnClick() {
  OKBlank();
  accept();
}

void TFitF::NextBClick() {
  main_.ws.NextSeries = true;
  OKBlank();
  accept();
}

void TFitF::Button1Click() {
  ShowHelp(1400);
}

void TFitF::FormClose() {
  if (OKDone || !series_) return;
  Series& w = *series_;
  TFitObj& fit = w.FitObj;
  w.ClearFit();
  fit.FitKind = SaveKind;
  w.GraphType = SaveGraphType;
  fit.RunFit();
  if (!w.FitShown) fit.FitKind = 0;
}

void TFitF::done(int result) {
  FormClose();
  step_.reset();
  series_ = nullptr;
  QDialog::done(result);
}

}  // namespace zel
