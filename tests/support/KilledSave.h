#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cerrno>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/files/FileReplace.h"

namespace zel {

// A cache folder of its own ($XDG_CACHE_HOME) while this lives, for the copies that saves in
// place keep: tests never touch the user's.
class OwnCacheFolder {
 public:
  OwnCacheFolder()
      : old_(qgetenv("XDG_CACHE_HOME")), had_(qEnvironmentVariableIsSet("XDG_CACHE_HOME")) {
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir_.path()));
  }
  ~OwnCacheFolder() {
    if (had_)
      qputenv("XDG_CACHE_HOME", old_);
    else
      qunsetenv("XDG_CACHE_HOME");
  }
  OwnCacheFolder(const OwnCacheFolder&) = delete;
  OwnCacheFolder& operator=(const OwnCacheFolder&) = delete;
  QString Path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QByteArray old_;
  bool had_;
};

// Saves `bytes` over the file at `path` in place (its folder refusing temporary files) in a child
// process that is killed with SIGKILL once the first piece of the new contents is written, as a
// kill part way through a save leaves the file. True when the child died so.
inline bool KillSaveInPlace(const QString& path, const QByteArray& bytes) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    FileReplacer::FoldersRefuseTemporaryFiles = true;
    FileReplacer::DuringInPlaceWriteForTests = [] { ::raise(SIGKILL); };
    ReplaceFile(path, bytes);
    ::_exit(1);
  }
  int status = 0;
  pid_t waited;
  do
    waited = ::waitpid(child, &status, 0);
  while (waited < 0 && errno == EINTR);
  return waited == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace zel
