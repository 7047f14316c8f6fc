#include "engine/files/FileReplace.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace zel {

FileReplacer::FileReplacer(const QString& path) : path_(path), save_(path) {}

FileReplacer::~FileReplacer() {
  if (save_.isOpen()) save_.cancelWriting();
}

bool FileReplacer::Open() {
  if (!FoldersRefuseTemporaryFiles && save_.open(QIODevice::WriteOnly)) return true;
  error_ = FoldersRefuseTemporaryFiles ? QStringLiteral("Permission denied") : save_.errorString();
  // Only a folder that refuses new files sends the write to the file itself: any other failure
  // (a full disk among them) must not cost the old file.
  const QFileInfo info(path_);
  const bool folderRefuses =
      FoldersRefuseTemporaryFiles || !QFileInfo(info.absolutePath()).isWritable();
  if (!folderRefuses || !info.isFile() || !info.isWritable()) return false;
  direct_.setFileName(path_);
  if (!direct_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    error_ = direct_.errorString();
    return false;
  }
  inPlace_ = true;
  return true;
}

bool FileReplacer::Write(const char* data, qint64 size) {
  QFileDevice& device = inPlace_ ? static_cast<QFileDevice&>(direct_) : save_;
  if (device.write(data, size) == size) return true;
  error_ = device.errorString();
  return false;
}

bool FileReplacer::Commit() {
  if (!inPlace_) {
    // The write may only fill a buffer, and commit does not report a failure to empty it.
    if (save_.flush() && save_.commit()) return true;
    error_ = save_.errorString();
    return false;
  }
  bool ok = direct_.flush();
  if (!ok) error_ = direct_.errorString();
#ifdef Q_OS_UNIX
  // Written in place there is no older copy to fall back on: the bytes must reach the disk.
  if (ok && ::fsync(direct_.handle()) != 0) {
    ok = false;
    error_ = QString::fromLocal8Bit(std::strerror(errno));
  }
#endif
  direct_.close();
  if (ok && direct_.error() != QFileDevice::NoError) {
    ok = false;
    error_ = direct_.errorString();
  }
  return ok;
}

void FileReplacer::Cancel() {
  if (save_.isOpen()) save_.cancelWriting();
  if (direct_.isOpen()) direct_.close();
}

}  // namespace zel
