#pragma once

#include <QFile>
#include <QString>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace zel {

// Makes a file or folder refuse every change while it lives, also for root, who passes over
// permission bits: root sets the immutable attribute (where the filesystem supports it), any
// other user takes the write permissions away. Locked() is false when neither could be done;
// the test then skips.
class FileLock {
 public:
  explicit FileLock(const QString& path) : path_(path) {
#ifdef Q_OS_LINUX
    if (::geteuid() == 0) {
      immutable_ = SetImmutable(true);
      return;
    }
    permissions_ = QFile::permissions(path_);
    const QFileDevice::Permissions writable = QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                              QFileDevice::WriteGroup | QFileDevice::WriteOther;
    chmodded_ = QFile::setPermissions(path_, permissions_ & ~writable);
#endif
  }
  ~FileLock() {
#ifdef Q_OS_LINUX
    if (immutable_) SetImmutable(false);
    if (chmodded_) QFile::setPermissions(path_, permissions_);
#endif
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Locked() const {
    return immutable_ || chmodded_;
  }

 private:
#ifdef Q_OS_LINUX
  bool SetImmutable(bool on) {
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
  }
#endif

  QString path_;
  bool immutable_ = false;
  bool chmodded_ = false;
  QFileDevice::Permissions permissions_;
};

}  // namespace zel
