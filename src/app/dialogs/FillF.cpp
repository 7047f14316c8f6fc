#include "app/dialogs/FillF.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/MDIMainF.h"
#include "app/data/SpreadF.h"
#include "app/dialogs/RadioGroup.h"
#include "engine/data/DataMath.h"
#include "engine/data/Series.h"

namespace zel {

TFillF::TFillF(TMDIMainF& mainForm)
    : SeriesMathDialog(mainForm, QStringLiteral("FillF"), QStringLiteral("Math Fill Cells"), 1140) {
  // The title's own face; its colour is the dialog's readable text colour, since a green title
  // would vanish on the green of series 1.
  QFont title;
  title.setFamilies({QStringLiteral("Abadi MT Condensed Extra Bold"),
                     QStringLiteral("Arial Narrow"), QStringLiteral("Arial")});
  title.setBold(true);
  title.setPixelSize(33);
  Label1 = MakeTitle(title);

  OperateOnBox =
      new RadioGroup(QStringLiteral("Operate on"),
                     {QStringLiteral("X Column cells"), QStringLiteral("Y Column cells")}, this);
  OperateOnBox->SetItemIndex(0);

  FillBox = new QGroupBox(QStringLiteral("Select Fill Limits"), this);
  auto* fields = new QGridLayout(FillBox);
  const QString names[4] = {QStringLiteral("Start Index"), QStringLiteral("Stop Index"),
                            QStringLiteral("Start Value"), QStringLiteral("Step Value")};
  QLineEdit** edits[4] = {&Edit1, &Edit2, &Edit3, &Edit4};
  for (int i = 0; i < 4; ++i) {
    *edits[i] = new QLineEdit(FillBox);
    auto* label = new QLabel(names[i], FillBox);
    label->setBuddy(*edits[i]);
    fields->addWidget(label, i, 0);
    fields->addWidget(*edits[i], i, 1);
  }

  ButtonOK = MakeButton(QStringLiteral("OK"), [this] { ButtonOKClick(); });
  ButtonOperate = MakeButton(QStringLiteral("Operate"), [this] { ButtonOperateClick(); });
  ButtonHelp = MakeButton(QStringLiteral("Help"), [this] { ButtonHelpClick(); });
  NextB = MakeButton(QStringLiteral("Next"), [this] { NextBClick(); });
  MakeEnterOK(*ButtonOK, {ButtonOperate, ButtonHelp, NextB});

  auto* buttons = new QGridLayout;
  buttons->addWidget(ButtonOK, 0, 0);
  buttons->addWidget(ButtonOperate, 0, 1);
  buttons->addWidget(ButtonHelp, 1, 0);
  buttons->addWidget(NextB, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(OperateOnBox);
  layout->addWidget(FillBox);
  layout->addStretch(1);
  layout->addLayout(buttons);
  // The client area of the design, or more where the fonts at hand need it.
  setFixedSize(layout->totalSizeHint().expandedTo(QSize(309, 375)));
}

void TFillF::showEvent(QShowEvent* event) {
  SeriesMathDialog::showEvent(event);
  FormShow();
  FormActivate();
}

void TFillF::FormShow() {
  if (!BeginShowing()) return;
  FillFields fields{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()};
  FillDefaults(*window_->series(), fields);
  Edit1->setText(fields.Start);
  Edit2->setText(fields.Stop);
  Edit3->setText(fields.Value);
  Edit4->setText(fields.Step);
  Edit1->selectAll();
  Edit1->setFocus();
}

void TFillF::FormActivate() {
  if (window_) Label1->setText(QStringLiteral("Series # %1").arg(window_->series()->SeriesNumber));
}

void TFillF::ButtonOperateClick() {
  if (!window_ || !window_->series()) return;
  EndGridEdit(*window_);
  FillFields fields{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()};
  FillCommand(*window_->series(), OperateOnBox->ItemIndex() + 1, fields);
  // Only a failing field changes: the others keep the cursor where the user left it.
  QLineEdit* edits[4] = {Edit1, Edit2, Edit3, Edit4};
  const QString texts[4] = {fields.Start, fields.Stop, fields.Value, fields.Step};
  for (int i = 0; i < 4; ++i)
    if (edits[i]->text() != texts[i]) edits[i]->setText(texts[i]);
}

}  // namespace zel
