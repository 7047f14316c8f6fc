#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "FileSizeLimit.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace zel {

// A disk of its own for one test: a small memory file system mounted on a temporary folder,
// which can be filled without touching the machine's disks. Mounting needs root; Mounted() is
// false when it could not be done, and the test then skips. Unmounted when it goes.
class SmallDisk {
 public:
  explicit SmallDisk(qint64 bytes) {
#ifdef Q_OS_LINUX
    if (!dir_.isValid()) return;
    const QByteArray options = "size=" + QByteArray::number(bytes);
    mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                       MS_NOSUID | MS_NODEV, options.constData()) == 0;
#else
    Q_UNUSED(bytes);
#endif
  }
  ~SmallDisk() {
#ifdef Q_OS_LINUX
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
#endif
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const {
    return mounted_;
  }
  QString FilePath(const QString& name) const {
    return dir_.filePath(name);
  }

  // The bytes still free.
  qint64 Free() const {
#ifdef Q_OS_LINUX
    struct statvfs s;
    if (::statvfs(QFile::encodeName(dir_.path()).constData(), &s) == 0)
      return qint64(s.f_bavail) * qint64(s.f_frsize);
#endif
    return -1;
  }

  // Fills the disk with a file of its own until only `left` bytes (rounded to the disk's blocks)
  // stay free. False when that could not be done.
  bool FillLeaving(qint64 left) {
#ifdef Q_OS_LINUX
    const QByteArray path = QFile::encodeName(dir_.filePath(QStringLiteral("filler")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const QByteArray block(4096, 'f');
    qint64 size = 0;
    for (;;) {
      const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
      if (n <= 0) break;
      size += n;
    }
    const bool ok = size >= left && ::ftruncate(fd, off_t(size - left)) == 0;
    ::close(fd);
    return ok && Free() >= left;
#else
    Q_UNUSED(left);
    return false;
#endif
  }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
};

}  // namespace zel
