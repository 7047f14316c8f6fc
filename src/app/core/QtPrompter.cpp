#include "app/core/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "engine/files/FileKind.h"
#include "platform/Help.h"

namespace zel {

QStringList QtFilters(const QString& pipeFilter) {
  const QStringList parts = pipeFilter.split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // "*.*" is the old way of saying any file; here it would hide every name without a dot.
    QStringList each = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& p : each)
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    patterns = each.join(QLatin1Char(' '));
    filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
  }
  return filters;
}

void QtPrompter::Beep() {
  QApplication::beep();
}

MsgButton QtPrompter::Message(MsgType type, const QString& text, MsgButtons buttons,
                              int helpContext) {
  QMessageBox box(parent_);
  switch (type) {
    case MsgType::Warning:
      box.setIcon(QMessageBox::Warning);
      box.setWindowTitle(QStringLiteral("Warning"));
      break;
    case MsgType::Error:
      box.setIcon(QMessageBox::Critical);
      box.setWindowTitle(QStringLiteral("Error"));
      break;
    case MsgType::Information:
      box.setIcon(QMessageBox::Information);
      box.setWindowTitle(QStringLiteral("Information"));
      break;
    case MsgType::Confirmation:
      box.setIcon(QMessageBox::Question);
      box.setWindowTitle(QStringLiteral("Confirm"));
      break;
  }
  box.setText(text);
  struct Pair {
    MsgButton ours;
    QMessageBox::StandardButton qt;
  };
  static constexpr Pair pairs[] = {{mbYes, QMessageBox::Yes},      {mbNo, QMessageBox::No},
                                   {mbOK, QMessageBox::Ok},        {mbCancel, QMessageBox::Cancel},
                                   {mbAbort, QMessageBox::Abort},  {mbRetry, QMessageBox::Retry},
                                   {mbIgnore, QMessageBox::Ignore}};
  QMessageBox::StandardButtons qtButtons;
  for (const Pair& p : pairs)
    if (buttons & p.ours) qtButtons |= p.qt;
  if (!qtButtons) qtButtons = QMessageBox::Ok;
  box.setStandardButtons(qtButtons);
  if (helpContext) SetHelpContext(&box, helpContext);
  const auto answer = QMessageBox::StandardButton(box.exec());
  for (const Pair& p : pairs)
    if (p.qt == answer) return p.ours;
  return mbCancel;
}

bool QtPrompter::Run(FileDialogRequest& r, bool save) {
  QFileDialog dialog(parent_, r.Title);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile
                          : (r.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
  // Overwrite questions are the commands' own.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  const QStringList filters = QtFilters(r.Filter);
  dialog.setNameFilters(filters);
  if (r.FilterIndex >= 1 && r.FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[r.FilterIndex - 1]);
  if (!r.DefaultExt.isEmpty()) dialog.setDefaultSuffix(r.DefaultExt);
  if (!r.InitialDir.isEmpty()) {
    dialog.setDirectory(r.InitialDir);
  } else if (const QString last = folders_.Folder(r); !last.isEmpty()) {
    dialog.setDirectory(last);
  }
  if (!r.FileName.isEmpty()) {
    // A name with a folder opens the dialog in that folder, also when the folder is relative to
    // the working one; a bare name (the workspace never saved) in the folder used last.
    const QFileInfo info(r.FileName);
    if (info.isAbsolute() || r.FileName.contains(QLatin1Char('/')))
      dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  if (r.HelpContext) SetHelpContext(&dialog, r.HelpContext);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  r.FileName = AbsoluteFileName(dialog.selectedFiles().constFirst());
  folders_.Remember(r, r.FileName);
  const int index = filters.indexOf(dialog.selectedNameFilter());
  if (index >= 0) r.FilterIndex = index + 1;
  return true;
}

bool QtPrompter::OpenFileName(FileDialogRequest& r) {
  return Run(r, false);
}
bool QtPrompter::SaveFileName(FileDialogRequest& r) {
  return Run(r, true);
}

}  // namespace zel
