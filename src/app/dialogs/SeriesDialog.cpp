/*
 * Groundwork shared by the modal dialogs that work on one data series. BeginShowing opens a
 * showing: it finds the current data window, keeps it in window_, closes its cell editor and tints
 * the dialog in the series' colour. OK and Next both end in accept, and done drops window_ as the
 * dialog closes.
 */
#include "app/dialogs/SeriesDialog.h"

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "app/core/MDIMainF.h"
#include "app/data/SpreadF.h"
#include "app/dialogs/DialogPlace.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "platform/Help.h"

namespace zel {

void TintForSeries(QWidget& dialog, int seriesNumber) {
  const QColor background = SeriesColor(seriesNumber);
  QPalette pal = dialog.palette();
  pal.setColor(QPalette::Window, background);
  pal.setColor(QPalette::WindowText, ReadableTextColor(background));
  dialog.setPalette(pal);
  dialog.setAutoFillBackground(true);
}

void MakeEnterOK(QPushButton& ok, std::initializer_list<QPushButton*> others) {
  ok.setDefault(true);
  // Push buttons in a QDialog are auto-default, so the focused one would take Enter away from OK.
  for (QPushButton* b : others)
    b->setAutoDefault(false);
}

TSpreadF* SeriesWindowForDialog(TMDIMainF& mainForm) {
  TSpreadF* w = mainForm.CurrentSpread();
  // Checked before the frame is touched: a window without a series stays minimised.
  if (!w || !w->series()) return nullptr;
  if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()); frame && frame->isMinimized())
    frame->showNormal();
  return w;
}

void EndGridEdit(TSpreadF& window) {
  SpreadGrid* grid = window.StringGrid1();
  grid->PrepareCommand();
  if (window.Edit().EditingAllowed || window.Edit().EditorShown) {
    window.Edit().SetEditing(false);
    grid->Sync();
  }
}

void SetUpMathDialog(QDialog& dialog, const QString& objectName, const QString& caption,
                     int helpContext) {
  dialog.setObjectName(objectName);
  dialog.setWindowTitle(caption);
  // A dialog border: a title and a close box, nothing to minimise or maximise.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  dialog.setModal(true);
  SetHelpContext(&dialog, helpContext);
  QFont f;
  f.setFamilies({QStringLiteral("Times New Roman Special G1"), QStringLiteral("Times New Roman")});
  f.setBold(true);
  f.setPixelSize(15);
  dialog.setFont(f);
}

SeriesMathDialog::SeriesMathDialog(TMDIMainF& mainForm, const QString& objectName,
                                   const QString& caption, int helpContext)
    : QDialog(&mainForm), main_(mainForm), helpContext_(helpContext) {
  SetUpMathDialog(*this, objectName, caption, helpContext);
}

void SeriesMathDialog::ButtonOKClick() {
  accept();
}

void SeriesMathDialog::ButtonHelpClick() {
  ShowHelp(helpContext_);
}

void SeriesMathDialog::NextBClick() {
  // Set before accept, so the flag is already up when the code that opened the dialog resumes.
  main_.ws.NextSeries = true;
  accept();
}

// QDialog's accept and reject both come through here, so one override covers OK, Next and the
// close box. window_ is cleared first, so handlers of the finished signal already find it null.
void SeriesMathDialog::done(int result) {
  window_ = nullptr;
  QDialog::done(result);
}

QLabel* SeriesMathDialog::MakeTitle(const QFont& font) {
  auto* label = new QLabel(this);
  label->setAlignment(Qt::AlignCenter);
  label->setFont(font);
  return label;
}

QPushButton* SeriesMathDialog::MakeButton(const QString& text, std::function<void()> click) {
  auto* button = new QPushButton(text, this);
  connect(button, &QPushButton::clicked, this, std::move(click));
  return button;
}

bool SeriesMathDialog::BeginShowing() {
  window_ = SeriesWindowForDialog(main_);
  // The dialog is placed even without a data window; only the edit closing and the tint are left
  // out then.
  PlaceAtLowerRight(*this, main_, 30);
  if (!window_) return false;
  EndGridEdit(*window_);
  TintForSeries(*this, window_->series()->SeriesNumber);
  return true;
}

}  // namespace zel
