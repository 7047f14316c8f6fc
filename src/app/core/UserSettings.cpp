#include "app/core/UserSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "engine/core/Prompter.h"

namespace zel {

QString UserSettingsPath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("zelvo-graphics/zel32-session.conf"));
}

namespace {

// A settings key of the chooser: its title and filter with every character that a key cannot
// hold as it is made a letter-safe one.
QString FolderKey(const FileDialogRequest& r) {
  QString key = r.Title + QLatin1Char('_') + r.Filter;
  for (QChar& c : key)
    if (!c.isLetterOrNumber()) c = QLatin1Char('_');
  return QStringLiteral("DialogFolders/") + key;
}

}  // namespace

QString DialogFolders::Folder(const FileDialogRequest& request) const {
  if (file_.isEmpty()) return {};
  const QSettings settings(file_, QSettings::IniFormat);
  const QString folder = settings.value(FolderKey(request)).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void DialogFolders::Remember(const FileDialogRequest& request, const QString& chosenFile) const {
  if (file_.isEmpty() || chosenFile.isEmpty()) return;
  QSettings settings(file_, QSettings::IniFormat);
  settings.setValue(FolderKey(request), QFileInfo(chosenFile).absolutePath());
}

}  // namespace zel
