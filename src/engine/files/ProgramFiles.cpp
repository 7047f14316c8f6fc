#include "engine/files/ProgramFiles.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "engine/files/Preferences.h"

#ifndef ZEL_DATA_FROM_BIN
#define ZEL_DATA_FROM_BIN "../share/zelvo-graphics"
#endif

namespace zel {

namespace {

// The folder name the program keeps its preferences under in the configuration folder.
const QString kConfigFolder = QStringLiteral("zelvo-graphics");

bool FolderWritable(const QString& dir) {
  return access(QFile::encodeName(dir.isEmpty() ? QStringLiteral(".") : dir).constData(), W_OK) ==
         0;
}

}  // namespace

QString SharedDataFolderFor(const QString& programPath) {
  return QDir::cleanPath(QFileInfo(programPath).absolutePath() + QLatin1Char('/') +
                         QStringLiteral(ZEL_DATA_FROM_BIN));
}

ProgramFiles LocateProgramFiles(const QString& programPath, const QString& configHome,
                                const QString& home) {
  ProgramFiles files;
  // The program's path without its extension: the stem of its help and preferences files.
  const QString beside = PreferencesPathFor(programPath);
  const QString stem = beside.left(beside.size() - 4);
  const QString stemName = QFileInfo(stem).fileName();
  const QString programDir = QFileInfo(programPath).path();

  const QString besideHelp = stem + QStringLiteral(".hlp");
  const QString shared = SharedDataFolderFor(programPath);
  const QString sharedHelp = shared + QLatin1Char('/') + stemName + QStringLiteral(".hlp");
  // A help file beside the program wins: a folder of its own is complete in itself.
  files.SystemWide = !QFileInfo(besideHelp).isFile() && QFileInfo(sharedHelp).isFile();
  files.Help = files.SystemWide ? sharedHelp : besideHelp;
  files.Samples = files.SystemWide ? shared : programDir;

  files.PreferencesBeside = !files.SystemWide && FolderWritable(programDir);
  if (files.PreferencesBeside) {
    files.Preferences = beside;
  } else {
    const QString base =
        QDir::isAbsolutePath(configHome)
            ? configHome
            : (QDir::isAbsolutePath(home) ? home : QDir::homePath()) + QStringLiteral("/.config");
    files.Preferences = QDir::cleanPath(base + QLatin1Char('/') + kConfigFolder) +
                        QLatin1Char('/') + stemName + QStringLiteral(".cfg");
    files.Shipped =
        files.SystemWide ? shared + QLatin1Char('/') + stemName + QStringLiteral(".cfg") : beside;
  }
  return files;
}

ProgramFiles LocateProgramFiles() {
  ProgramFiles files =
      LocateProgramFiles(QCoreApplication::applicationFilePath(),
                         qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("HOME"));
  if (!files.PreferencesBeside) {
    QDir().mkpath(QFileInfo(files.Preferences).path());
    SeedPreferences(files.Shipped, files.Preferences);
  }
  return files;
}

}  // namespace zel
