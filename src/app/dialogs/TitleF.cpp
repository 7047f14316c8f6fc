/*
 * Modal dialogs for the titles of a graph. TTitleLinesF turns a list of captions and Workspace
 * member pointers into a column of edit boxes, fills them on showing and writes them back on OK,
 * so the main, X and Y dialogs differ only in their lists. ShowTitleDialog redraws the graph after
 * such a dialog has closed. TTitleSerF edits the title of the current series, which it looks up
 * afresh for each action, and redraws by itself on Next and after an Auto Label button.
 */
#include "app/dialogs/TitleF.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "app/core/MDIMainF.h"
#include "app/data/SpreadF.h"
#include "app/dialogs/DialogLook.h"
#include "app/dialogs/DialogPlace.h"
#include "engine/core/Workspace.h"
#include "engine/data/Appearance.h"
#include "engine/data/Series.h"
#include "platform/Help.h"

namespace zel {

namespace {

// One help topic for all the dialogs here, set on the dialog itself and passed to ShowHelp by its
// Help button.
constexpr int kHelpContext = 900;

void SetUpTitleDialog(QDialog& d, const QString& caption, const QString& objectName) {
  d.setObjectName(objectName);
  d.setWindowTitle(caption);
  d.setWindowFlag(Qt::WindowStaysOnTopHint);
  d.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  d.setModal(true);
  SetHelpContext(&d, kHelpContext);
  d.setFont(NamedFont(SansSerifFaces(), false));
}

// An edit box of a title: any length, the dialog's large bold face.
QLineEdit* NewTitleEdit(const QString& objectName, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(objectName);
  // QLineEdit stops at 32767 characters by default and cuts longer text in setText; OK would then
  // write the shortened title back.
  e->setMaxLength(std::numeric_limits<int>::max());
  e->setFont(NamedFont(TimesSpecialFaces(), true, 16));
  e->setMinimumWidth(380);
  return e;
}

QGroupBox* Boxed(const QString& caption, QWidget* content, QWidget* parent) {
  auto* box = new QGroupBox(caption, parent);
  auto* l = new QVBoxLayout(box);
  // The edit box was made as a child of the dialog; from here the group box owns it and deletes
  // it.
  content->setParent(box);
  l->addWidget(content);
  return box;
}

}  // namespace

// ---- Main, X and Y titles ----

TTitleLinesF::TTitleLinesF(TMDIMainF& mainForm, const QString& caption, const QString& objectName,
                           const std::vector<Line>& lines)
    : QDialog(&mainForm), main_(mainForm), lines_(lines) {
  SetUpTitleDialog(*this, caption, objectName);
  auto* layout = new QVBoxLayout(this);
  // Box i belongs to line i: FormShow and OKBtnClick rely on Edits and lines_ having the same
  // order and length.
  for (size_t i = 0; i < lines_.size(); ++i) {
    // The last letter of the dialog's name gives way to the line number: "TitleTF" yields
    // "TitleT1", "TitleT2" and "TitleT3". The derived constructors then put their own names in
    // place of these.
    QLineEdit* e =
        NewTitleEdit(objectName.left(objectName.size() - 1) + QString::number(i + 1), this);
    Edits.push_back(e);
    layout->addWidget(Boxed(lines_[i].caption, e, this));
  }
  // The texts are stored before accept ends the dialog, so the redraw in ShowTitleDialog already
  // uses them.
  OKBtn = NewButton(QStringLiteral("OK"), this, [this] {
    OKBtnClick();
    accept();
  });
  OKBtn->setDefault(true);
  CancelBtn = NewButton(QStringLiteral("Cancel"), this, [this] { reject(); });
  Button1 = NewButton(QStringLiteral("Help"), this, [this] { Button1Click(); });
  layout->addLayout(NewButtonRow({OKBtn, CancelBtn, Button1}, true));
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TTitleLinesF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Showing reloads the boxes from the workspace, so text typed before a Cancel is gone at the
  // next showing.
  FormShow();
}

void TTitleLinesF::FormShow() {
  PlaceAtLowerRight(*this, main_, 30);
  for (size_t i = 0; i < lines_.size(); ++i)
    Edits[i]->setText(main_.ws.*(lines_[i].setting));
  // front() needs at least one line; the lists passed in by the derived dialogs have two or three.
  Edits.front()->selectAll();
  Edits.front()->setFocus();
}

void TTitleLinesF::OKBtnClick() {
  for (size_t i = 0; i < lines_.size(); ++i)
    main_.ws.*(lines_[i].setting) = Edits[i]->text();
}

void TTitleLinesF::Button1Click() {
  ShowHelp(kHelpContext);
}

// The base class is constructed before the members, so Edits is already filled when TitTop1 to
// TitTop3 are taken from it. They are second names for the same boxes, in the order of the list,
// and own nothing.
TTitleTF::TTitleTF(TMDIMainF& mainForm)
    : TTitleLinesF(mainForm, QStringLiteral("Main Title  Dialog"), QStringLiteral("TitleTF"),
                   {{QStringLiteral("First Main Title"), &Workspace::MainTitle1},
                    {QStringLiteral("Second Main Title"), &Workspace::MainTitle2},
                    {QStringLiteral("Third Main Title"), &Workspace::MainTitle3}}),
      TitTop1(Edits[0]),
      TitTop2(Edits[1]),
      TitTop3(Edits[2]) {
  TitTop1->setObjectName(QStringLiteral("TitTop1"));
  TitTop2->setObjectName(QStringLiteral("TitTop2"));
  TitTop3->setObjectName(QStringLiteral("TitTop3"));
}

TTitleXF::TTitleXF(TMDIMainF& mainForm)
    : TTitleLinesF(mainForm, QStringLiteral("X Axis Title  Dialog"), QStringLiteral("TitleXF"),
                   {{QStringLiteral("First  Line X Title"), &Workspace::XTitle1},
                    {QStringLiteral("Second Line X Title"), &Workspace::XTitle2},
                    {QStringLiteral("Third Line X Title"), &Workspace::XTitle3}}),
      TitX1(Edits[0]),
      TitX2(Edits[1]),
      TitX3(Edits[2]) {
  TitX1->setObjectName(QStringLiteral("TitX1"));
  TitX2->setObjectName(QStringLiteral("TitX2"));
  TitX3->setObjectName(QStringLiteral("TitX3"));
}

// Two lines here, so Edits has only the indexes 0 and 1.
TTitleYF::TTitleYF(TMDIMainF& mainForm)
    : TTitleLinesF(mainForm, QStringLiteral("Y Axis Title  Dialog"), QStringLiteral("TitleYF"),
                   {{QStringLiteral("Left  Y Title"), &Workspace::YLTitle},
                    {QStringLiteral("Right Y Title"), &Workspace::YRTitle}}),
      TitY1(Edits[0]),
      TitY2(Edits[1]) {
  TitY1->setObjectName(QStringLiteral("TitY1"));
  TitY2->setObjectName(QStringLiteral("TitY2"));
}

void ShowTitleDialog(TMDIMainF& mainForm, TTitleLinesF& dialog) {
  // exec returns once the dialog is closed, so the redraw comes after any change OK has made.
  dialog.exec();
  mainForm.ws.RedrawGraph();
}

// ---- Series title ----

TTitleSerF::TTitleSerF(TMDIMainF& mainForm) : QDialog(&mainForm), main_(mainForm) {
  SetUpTitleDialog(*this, QStringLiteral("Series Title  Dialog"), QStringLiteral("TitleSerF"));
  Label1 = NewSeriesLabel(this);
  TitSer1 = NewTitleEdit(QStringLiteral("TitSer1"), this);
  QGroupBox* titleBox = Boxed(QStringLiteral("Series Title \"Text\""), TitSer1, this);

  auto* autoBox = new QGroupBox(QStringLiteral("Auto Label All"), this);
  Button2 = new QPushButton(QStringLiteral("Series + ##"), autoBox);
  Button3 = new QPushButton(QStringLiteral("\"Text\" + ##"), autoBox);
  Button4 = new QPushButton(QStringLiteral("\"Text \" only"), autoBox);
  Button5 = new QPushButton(QStringLiteral("Clear"), autoBox);
  auto* autoLayout = new QHBoxLayout(autoBox);
  for (QPushButton* b : {Button2, Button3, Button4, Button5}) {
    // Enter in the edit box is OK, not the Auto Label button that had the focus last.
    b->setAutoDefault(false);
    autoLayout->addWidget(b);
  }
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });

  OKBtn = NewButton(QStringLiteral("OK"), this, [this] {
    OKBtnClick();
    accept();
  });
  OKBtn->setDefault(true);
  Button6 = NewButton(QStringLiteral("Next"), this, [this] { Button6Click(); });
  CancelBtn = NewButton(QStringLiteral("Cancel"), this, [this] { reject(); });
  Button1 = NewButton(QStringLiteral("Help"), this, [this] { Button1Click(); });
  QHBoxLayout* buttons = NewButtonRow({OKBtn, Button6, CancelBtn, Button1}, true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(titleBox);
  layout->addWidget(autoBox);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TTitleSerF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// CancelBtn goes along because its state tells whether cancelling is still open: AutoLabelClick
// hides and disables it. Keys that SwallowEscape does not take go on to QDialog, which handles
// Enter and Escape.
void TTitleSerF::keyPressEvent(QKeyEvent* event) {
  // Once an Auto Label button titled every series, there is nothing left to cancel.
  if (SwallowEscape(event, CancelBtn)) return;
  QDialog::keyPressEvent(event);
}

void TTitleSerF::FormShow() {
  TSpreadF* form = CurrentSeriesWindow(main_);
  // Without a data window or series the box is emptied and the label keeps its last text.
  const Series* s = form ? form->series() : nullptr;
  TitSer1->setText(s ? s->SeriesTitle : QString());
  if (s)
    ShowSeriesLabel(Label1, s->SeriesNumber, QStringLiteral("Series #%1").arg(s->SeriesNumber));
  // Takes back what AutoLabelClick did in an earlier showing of the same dialog object.
  CancelBtn->setVisible(true);
  CancelBtn->setEnabled(true);
  TitSer1->selectAll();
  TitSer1->setFocus();
  // Placed once the texts are in, which set its size.
  PlaceAtLowerRight(*this, main_, 30);
}

void TTitleSerF::OKBtnClick() {
  // With no current series the typed text is dropped, and the dialog still closes through the OK
  // handler.
  if (Series* s = CurrentSeries(main_)) s->SeriesTitle = TitSer1->text();
}

void TTitleSerF::Button6Click() {
  // Next stores the title itself, so closing with reject loses nothing. The caller gets the same
  // result as from Cancel, and NextSeries, set before the close, tells the two apart.
  if (Series* s = CurrentSeries(main_)) s->SeriesTitle = TitSer1->text();
  main_.ws.RedrawGraph();
  main_.ws.NextSeries = true;
  reject();
}

void TTitleSerF::Button1Click() {
  ShowHelp(kHelpContext);
}

// The work of the four Auto Label buttons; kind is an AutoLabel value passed as an int. If there
// is no series or ApplyAutoLabel returns false, the box and the Cancel button stay as they were.
// Otherwise the box is refilled from text, which shows any change the call made to it.
void TTitleSerF::AutoLabelClick(int kind) {
  const Series* s = CurrentSeries(main_);
  if (!s) return;
  QString text = TitSer1->text();
  if (!ApplyAutoLabel(main_.ws, AutoLabel(kind), s->SeriesNumber, text)) return;
  TitSer1->setText(text);
  // Every series is titled already: Cancel could not take that back.
  CancelBtn->setVisible(false);
  CancelBtn->setEnabled(false);
  main_.ws.RedrawGraph();
}

void TTitleSerF::Button2Click() {
  AutoLabelClick(int(AutoLabel::SeriesNumber));
}

void TTitleSerF::Button3Click() {
  AutoLabelClick(int(AutoLabel::TextNumber));
}

void TTitleSerF::Button4Click() {
  AutoLabelClick(int(AutoLabel::TextOnly));
}

void TTitleSerF::Button5Click() {
  AutoLabelClick(int(AutoLabel::Clear));
}

}  // namespace zel
