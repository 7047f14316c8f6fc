/*
 * Edits the preferences as a batch. Each showing loads the workspace values into two text fields
 * and two radio groups; the groups have no click handlers here, so a choice changes nothing until
 * OK. OK hands all four values and the file path to TakePreferences, closes the dialog and then
 * shows a message if the call reported failure. Cancel just closes, and the next showing loads the
 * workspace values again over anything typed.
 */
#include "app/dialogs/PreferF.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/MDIMainF.h"
#include "app/dialogs/DialogLook.h"
#include "app/dialogs/DialogPlace.h"
#include "app/dialogs/RadioGroup.h"
#include "engine/files/PreferenceFields.h"
#include "platform/Help.h"

namespace zel {

namespace {

constexpr int kHelpContext = 1200;
// Index of "Large" in RadioGroup2; the item order there and this constant have to stay in step, as
// both FormShow and OKBtnClick rely on it.
constexpr int kLargeItem = 1;

}  // namespace

TPreferF::TPreferF(TMDIMainF& mainForm, const QString& preferencesPath)
    : QDialog(&mainForm), main_(mainForm), path_(preferencesPath) {
  SetUpSettingsDialog(*this, QStringLiteral("PreferF"), QStringLiteral("Perferences  Dialog"),
                      kHelpContext);

  // "&&" is one ampersand on the screen.
  PreferBox1 = new QGroupBox(QStringLiteral("Data Set Size && Graph Bar Width"), this);
  // The ranges are only label text: the fields have no validator, so whatever is typed reaches
  // TakePreferences as it is.
  Label1 = new QLabel(QStringLiteral("Max Data  Index [ 1..10000 ]"), PreferBox1);
  MaxLenth1 = new QLineEdit(PreferBox1);
  Label2 = new QLabel(QStringLiteral("Bar Width [ 1..10 ]"), PreferBox1);
  BarWidth1 = new QLineEdit(PreferBox1);
  for (QLineEdit* e : {MaxLenth1, BarWidth1})
    e->setMaximumWidth(90);
  auto* fields = new QGridLayout(PreferBox1);
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(MaxLenth1, 0, 1);
  fields->addWidget(Label2, 1, 0);
  fields->addWidget(BarWidth1, 1, 1);

  RadioGroup1 = new RadioGroup(QStringLiteral("Printer Minor Grid Color"),
                               {QStringLiteral("Default (Gray)"), QStringLiteral("Light Gray"),
                                QStringLiteral("Black"), QStringLiteral("Dotted Black")},
                               this);
  RadioGroup2 = new RadioGroup(QStringLiteral("Printer Font Size"),
                               {QStringLiteral("Default"), QStringLiteral("Large")}, this);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  Button1 = new QPushButton(QStringLiteral("Help"), this);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  auto* printer = new QHBoxLayout;
  printer->addWidget(RadioGroup1);
  printer->addWidget(RadioGroup2, 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, CancelBtn, Button1})
    buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PreferBox1);
  layout->addLayout(printer);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPreferF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TPreferF::FormShow() {
  Workspace& ws = main_.ws;
  PlaceAtLowerRight(*this, main_, 30);
  const PreferenceFields f = PreferenceFieldsOf(ws);
  MaxLenth1->setText(f.MaxDataIndex);
  MaxLenth1->selectAll();
  MaxLenth1->setFocus();
  BarWidth1->setText(f.BarWidth);
  // Written on showing already, not on OK, so it holds the value the dialog opened with.
  ws.LargeFontShown = f.Large;
  // SetItemIndex ignores an index outside the four items, 0 to 3; the group would then keep its
  // earlier choice, or none on the first showing.
  RadioGroup1->SetItemIndex(f.Colour);
  RadioGroup2->SetItemIndex(f.Large ? kLargeItem : 0);
}

void TPreferF::OKBtnClick() {
  Workspace& ws = main_.ws;
  QString message;
  // The braced values go by position: index text, bar width text, colour index, large flag.
  // Swapping the two texts would still compile.
  const bool written =
      TakePreferences(ws,
                      {MaxLenth1->text(), BarWidth1->text(), RadioGroup1->ItemIndex(),
                       RadioGroup2->ItemIndex() == kLargeItem},
                      path_, message);
  // The dialog stays on top: it goes first, so that the error box is not hidden behind it.
  accept();
  if (!written) ws.prompter.Message(MsgType::Error, message, mbOK);
}

void TPreferF::CancelBtnClick() {
  reject();
}

void TPreferF::Button1Click() {
  ShowHelp(kHelpContext);
}

}  // namespace zel
