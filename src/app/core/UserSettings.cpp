#include "app/core/UserSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <mutex>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Prompter.h"
#include "engine/files/FileReplace.h"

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

// Folders chosen in a save dialog wait here until a save into them succeeds; the last one chosen
// in each dialog counts.
struct PendingFolder {
  QString settingsFile;
  QString key;
  QString folder;
};
std::mutex pendingLock;
std::vector<PendingFolder> pendingFolders;

// Every finished save: the folders waiting for a save into this one are remembered now.
void NoteSaved(const QString& fileName) {
  const QString folder = QFileInfo(fileName).absolutePath();
  std::vector<PendingFolder> saved;
  {
    const std::lock_guard<std::mutex> lock(pendingLock);
    for (auto it = pendingFolders.begin(); it != pendingFolders.end();) {
      if (it->folder == folder) {
        saved.push_back(std::move(*it));
        it = pendingFolders.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const PendingFolder& f : saved) {
    QSettings settings(f.settingsFile, QSettings::IniFormat);
    settings.setValue(f.key, f.folder);
  }
}

}  // namespace

bool UsableDialogFolder(const QString& folder) {
  if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) return false;
  // Links are followed: a link to /proc is /proc.
  const QString real = QFileInfo(folder).canonicalFilePath();
  if (real.isEmpty()) return false;
  for (const QLatin1String system :
       {QLatin1String("/proc"), QLatin1String("/sys"), QLatin1String("/dev")})
    if (real == system || real.startsWith(system + QLatin1Char('/'))) return false;
  const QByteArray name = QFile::encodeName(real);
  struct stat st;
  return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(name.constData(), R_OK | X_OK) == 0;
}

QString DialogFolders::Folder(const FileDialogRequest& request) const {
  if (file_.isEmpty()) return {};
  const QSettings settings(file_, QSettings::IniFormat);
  const QString folder = settings.value(FolderKey(request)).toString();
  return UsableDialogFolder(folder) ? folder : QString();
}

void DialogFolders::Remember(const FileDialogRequest& request, const QString& chosenFile) const {
  if (file_.isEmpty() || chosenFile.isEmpty()) return;
  const QString folder = QFileInfo(chosenFile).absolutePath();
  if (!UsableDialogFolder(folder)) return;
  const QString key = FolderKey(request);
  // A file chosen to be opened is there: its folder is one the user reads from.
  if (request.MustExist) {
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(key, folder);
    return;
  }
  const std::lock_guard<std::mutex> lock(pendingLock);
  FileReplacer::AfterSave = NoteSaved;
  std::erase_if(pendingFolders,
                [&](const PendingFolder& f) { return f.settingsFile == file_ && f.key == key; });
  pendingFolders.push_back({file_, key, folder});
}

}  // namespace zel
