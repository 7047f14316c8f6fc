#include "engine/files/FileReplace.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace zel {

namespace {

// The reason for a failed write or flush. A write the disk takes only part of leaves Qt without a
// reason of its own ("Unknown error"); the system's, from the call that failed, names it.
QString WriteFailure(const QFileDevice& device, int systemError) {
  if (systemError != 0) return QString::fromLocal8Bit(std::strerror(systemError));
  return device.errorString();
}

}  // namespace

FileReplacer::FileReplacer(const QString& path, InPlaceWrite inPlace)
    : path_(path), mayWriteInPlace_(inPlace == InPlaceWrite::Allowed), save_(path) {}

FileReplacer::~FileReplacer() {
  if (save_.isOpen()) save_.cancelWriting();
}

bool FileReplacer::Open() {
  if (!FoldersRefuseTemporaryFiles && save_.open(QIODevice::WriteOnly)) return true;
  error_ = FoldersRefuseTemporaryFiles ? QStringLiteral("Permission denied") : save_.errorString();
  if (!mayWriteInPlace_) return false;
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
  errno = 0;
  if (device.write(data, size) == size) return true;
  error_ = WriteFailure(device, errno);
  return false;
}

bool FileReplacer::Commit() {
  if (!inPlace_) {
    // The write may only fill a buffer, and commit does not report a failure to empty it.
    errno = 0;
    if (!save_.flush()) {
      error_ = WriteFailure(save_, errno);
      return false;
    }
    if (save_.commit()) return true;
    error_ = save_.errorString();
    return false;
  }
  errno = 0;
  bool ok = direct_.flush();
  if (!ok) error_ = WriteFailure(direct_, errno);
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

bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* why,
                 FileReplacer::InPlaceWrite inPlace) {
  FileReplacer file(path, inPlace);
  if (file.Open() && file.Write(bytes) && file.Commit()) return true;
  if (why) *why = file.ErrorString();
  file.Cancel();
  return false;
}

}  // namespace zel
