/*
 * Sets the print colour of the current series, one series at a time. FormShow loads the colour and
 * number of the series into the dialog; OK and Next both store the selected colour through
 * OKBtnClick, which looks up the current series again at that moment. The selection itself has no
 * handler, so Cancel leaves the series as it was.
 */
#include "app/dialogs/PrintCF.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/MDIMainF.h"
#include "app/data/SpreadF.h"
#include "app/dialogs/DialogLook.h"
#include "app/dialogs/DialogPlace.h"
#include "app/dialogs/RadioGroup.h"
#include "engine/data/Appearance.h"
#include "engine/data/Series.h"
#include "platform/Help.h"

namespace zel {

namespace {
constexpr int kHelpContext = 1300;
}

TPrintCF::TPrintCF(TMDIMainF& mainForm) : QDialog(&mainForm), main_(mainForm) {
  setObjectName(QStringLiteral("PrintCF"));
  setWindowTitle(QStringLiteral("Printer Color  Dialog"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  SetHelpContext(this, kHelpContext);
  setFont(NamedFont(SansSerifFaces(), false));

  Label1 = NewSeriesLabel(this);
  RadioGroup1 =
      new RadioGroup(QStringLiteral("Printer Series Color"),
                     {QStringLiteral("&Default"), QStringLiteral("&Black"), QStringLiteral("&Red"),
                      QStringLiteral("&Green"), QStringLiteral("Bl&ue")},
                     this);
  // The closing is kept out of OKBtnClick because Button6Click calls it too, to store the colour
  // before it closes in its own way.
  OKBtn = NewButton(QStringLiteral("OK"), this, [this] {
    OKBtnClick();
    accept();
  });
  OKBtn->setDefault(true);
  Button6 = NewButton(QStringLiteral("Next"), this, [this] { Button6Click(); });
  CancelBtn = NewButton(QStringLiteral("Cancel"), this, [this] { reject(); });
  Button1 = NewButton(QStringLiteral("Help"), this, [this] { Button1Click(); });

  QHBoxLayout* buttons = NewButtonRow({OKBtn, Button6, CancelBtn, Button1});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(RadioGroup1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPrintCF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TPrintCF::FormShow() {
  TSpreadF* form = CurrentSeriesWindow(main_);
  // Without a current series window the controls keep their earlier contents and the dialog is
  // only placed.
  if (!form) {
    PlaceAtLowerRight(*this, main_, 30);
    return;
  }
  const Series& s = *form->series();
  RadioGroup1->SetItemIndex(PrintColorItemOf(s.PrintColor));
  ShowSeriesLabel(Label1, s.SeriesNumber, QStringLiteral("Series #%1").arg(s.SeriesNumber));
  CancelBtn->setVisible(true);
  CancelBtn->setEnabled(true);
  if (QAbstractButton* b = RadioGroup1->Button(RadioGroup1->ItemIndex())) b->setFocus();
  // Placed once the texts are in, which set its size.
  PlaceAtLowerRight(*this, main_, 30);
}

void TPrintCF::OKBtnClick() {
  if (Series* s = CurrentSeries(main_)) s->PrintColor = PrintColorOfItem(RadioGroup1->ItemIndex());
}

void TPrintCF::Button6Click() {
  OKBtnClick();
  // Next closes with reject() just as Cancel does, so this flag, not the dialog result, tells the
  // two apart. It is set before reject() ends the dialog.
  main_.ws.NextSeries = true;
  reject();
}

void TPrintCF::Button1Click() {
  ShowHelp(kHelpContext);
}

}  // namespace zel
