#include "engine/files/FileReplace.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

namespace {

// Written pieces are gathered to this size before they go to the file.
constexpr qint64 ChunkBytes = qint64(1) << 18;
constexpr int TemporaryLetters = 6;

QString SystemReason(int systemError) {
  return QString::fromLocal8Bit(std::strerror(systemError));
}

// What a name that is not a file names, in the words of the system's own reasons.
QString NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return SystemReason(EISDIR);
  if (S_ISFIFO(mode)) return QStringLiteral("Is a named pipe (FIFO), not a file");
  if (S_ISCHR(mode)) return QStringLiteral("Is a character device, not a file");
  if (S_ISBLK(mode)) return QStringLiteral("Is a block device, not a file");
  if (S_ISSOCK(mode)) return QStringLiteral("Is a socket, not a file");
  return QStringLiteral("Is not a file");
}

// Writes all of it, at `offset` (or where the file stands when it is negative); 0 or the system's
// error.
int WriteAll(int fd, const char* data, qint64 size, qint64 offset = -1) {
  while (size > 0) {
    const size_t piece = size_t(std::min<qint64>(size, qint64(1) << 30));
    const ssize_t n =
        offset < 0 ? ::write(fd, data, piece) : ::pwrite(fd, data, piece, off_t(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data += n;
    size -= n;
    if (offset >= 0) offset += n;
  }
  return 0;
}

// The file a name stands for: its symbolic links followed, also to a file that does not exist
// yet, so that a link is kept and the file it points to is replaced.
QByteArray FollowLinks(QByteArray path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    QByteArray link(qsizetype(std::max<off_t>(st.st_size, 0)) + 256, '\0');
    const ssize_t n = ::readlink(path.constData(), link.data(), size_t(link.size()));
    if (n <= 0 || n >= link.size()) break;
    link.truncate(n);
    if (link.startsWith('/')) {
      path = link;
    } else {
      const qsizetype slash = path.lastIndexOf('/');
      path = slash < 0 ? link : path.left(slash + 1) + link;
    }
  }
  return path;
}

// The folder a name stands in.
QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// The first link on the way from `path` to its file that another user planted in a shared
// folder (sticky and writable by all, as /tmp is), or empty. Such a link is followed neither by
// the system's own protection (protected_symlinks) nor here: whoever made it chose what a save
// would overwrite. A link of the folder's owner or of the user saving is theirs to follow.
QByteArray PlantedLink(QByteArray path) {
  const uid_t self = ::geteuid();
  for (int depth = 0; depth < 40; ++depth) {
    struct stat link;
    if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    struct stat dir;
    if (::stat(FolderOf(path).constData(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
        (dir.st_mode & S_IWOTH) && link.st_uid != dir.st_uid && link.st_uid != self)
      return path;
    QByteArray target(qsizetype(std::max<off_t>(link.st_size, 0)) + 256, '\0');
    const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size()) break;
    target.truncate(n);
    path = target.startsWith('/') ? target : path.left(path.lastIndexOf('/') + 1) + target;
  }
  return {};
}

// A fresh name for the temporary file of `target`.
QByteArray TemporaryName(const QByteArray& target) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray name = target + FileReplacer::TemporaryMark;
  for (int i = 0; i < TemporaryLetters; ++i)
    name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
  return name;
}

bool IsTemporaryName(const QByteArray& entry, const QByteArray& prefix) {
  if (entry.size() != prefix.size() + TemporaryLetters || !entry.startsWith(prefix)) return false;
  for (qsizetype i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Removes the temporary files an ended save of this file left behind. A save still at work holds
// a lock on its file from the moment it makes it; one that nobody holds is left over.
void RemoveLeftovers(const QByteArray& folder, const QByteArray& name) {
  const QByteArray prefix = name + FileReplacer::TemporaryMark;
  DIR* dir = ::opendir(folder.constData());
  if (!dir) return;
  QList<QByteArray> found;
  while (const dirent* e = ::readdir(dir)) {
    const QByteArray entry(e->d_name);
    if (IsTemporaryName(entry, prefix)) found << folder + '/' + entry;
  }
  ::closedir(dir);
  for (const QByteArray& path : found) {
    const int fd =
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened, named;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
      ::unlink(path.constData());
    ::close(fd);
  }
}

}  // namespace

FileReplacer::FileReplacer(const QString& path, InPlaceWrite inPlace)
    : path_(path), mayWriteInPlace_(inPlace == InPlaceWrite::Allowed) {}

FileReplacer::~FileReplacer() {
  Cancel();
}

bool FileReplacer::Fail(int systemError) {
  error_ = SystemReason(systemError);
  return false;
}

bool FileReplacer::Fail(const QString& reason) {
  error_ = reason;
  return false;
}

void FileReplacer::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool FileReplacer::Open() {
  Cancel();
  error_.clear();
  const QByteArray name = QFile::encodeName(path_);
  if (name.isEmpty()) return Fail(ENOENT);
  if (const QByteArray planted = PlantedLink(name); !planted.isEmpty())
    return Fail(QStringLiteral("Is a link that another user made in the shared folder %1; it is "
                               "not followed")
                    .arg(QFile::decodeName(FolderOf(planted))));
  struct stat st;
  existed_ = ::stat(name.constData(), &st) == 0;
  if (!existed_ && errno != ENOENT) return Fail(errno);
  if (existed_ && !S_ISREG(st.st_mode)) {
    if (!WriteIntoPipesAndDevices || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)))
      return Fail(NotAFile(st.st_mode));
    // A pipe waits here for its reader, as it does for any program writing into it.
    do
      fd_ = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return Fail(errno);
    mode_ = Mode::Through;
    return true;
  }
  // A file that may not be changed is not replaced either.
  if (existed_ && ::access(name.constData(), W_OK) != 0) return Fail(errno);

  target_ = FollowLinks(name);
  const qsizetype slash = target_.lastIndexOf('/');
  folder_ = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target_.left(slash);
  if (slash == target_.size() - 1) return Fail(EISDIR);

  int temporaryError = 0;
  if (OpenTemporary(temporaryError)) {
    // The new file keeps the old one's permissions and, where that may be done, its owner.
    if (existed_) {
      if (::fchown(fd_, st.st_uid, st.st_gid) != 0) {
        // Only root may hand a file to another user; anyone else's copy is their own.
      }
      ::fchmod(fd_, st.st_mode & 07777);
    }
    mode_ = Mode::Temporary;
    return true;
  }
  Fail(temporaryError);
  // Only a folder that refuses new files sends the write to the file itself: any other failure
  // (a full disk among them) must not cost the old file.
  const bool folderRefuses = temporaryError == EACCES || temporaryError == EPERM;
  if (!mayWriteInPlace_ || !folderRefuses || !existed_) return false;
  return OpenInPlace();
}

bool FileReplacer::OpenTemporary(int& systemError) {
  if (FoldersRefuseTemporaryFiles) {
    systemError = EACCES;
    return false;
  }
  RemoveLeftovers(folder_, target_.mid(target_.lastIndexOf('/') + 1));
  // Until its contents are complete the file has no name, so that nothing can be left behind.
  const mode_t permissions = existed_ ? 0600 : 0666;
#ifdef O_TMPFILE
  if (UnnamedTemporaryFiles) {
    fd_ = ::open(folder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_EX | LOCK_NB);
      return true;
    }
    // Filesystems that cannot make such a file say so in one of these ways; it is then named
    // all along.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      systemError = errno;
      return false;
    }
  }
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray name = TemporaryName(target_);
    fd_ = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOCTTY | O_CLOEXEC, permissions);
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_EX | LOCK_NB);
      temporary_ = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  systemError = errno;
  return false;
}

bool FileReplacer::OpenInPlace() {
  fd_ = ::open(target_.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) return Fail(errno);
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int e = errno;
    CloseFile();
    return Fail(e);
  }
  mode_ = Mode::InPlace;
  return true;
}

bool FileReplacer::Write(const char* data, qint64 size) {
  if (mode_ == Mode::Closed) return Fail(EBADF);
  if (size <= 0) return true;
  // Written in place, the whole new length must be known before the first byte changes.
  if (mode_ == Mode::InPlace || pending_.size() + size <= ChunkBytes) {
    pending_.append(data, size);
    return true;
  }
  if (!Flush()) return false;
  if (size < ChunkBytes) {
    pending_.append(data, size);
    return true;
  }
  if (const int e = WriteAll(fd_, data, size)) return Fail(e);
  return true;
}

bool FileReplacer::Flush() {
  const int e = WriteAll(fd_, pending_.constData(), pending_.size());
  pending_.clear();
  return e == 0 || Fail(e);
}

bool FileReplacer::Commit() {
  bool ok = false;
  switch (mode_) {
    case Mode::Closed:
      return Fail(EBADF);
    case Mode::Temporary:
      ok = CommitTemporary();
      break;
    case Mode::InPlace:
      ok = CommitInPlace();
      break;
    case Mode::Through:
      ok = CommitThrough();
      break;
  }
  if (!ok) return false;
  mode_ = Mode::Closed;
  if (const SaveNote note = AfterSave.load()) note(path_);
  return true;
}

bool FileReplacer::CommitTemporary() {
  if (!Flush()) return false;
  // The new file is on the disk before it takes the old one's place (where the filesystem
  // syncs at all).
  if (::fsync(fd_) != 0 && errno != EINVAL) return Fail(errno);
  for (int attempt = 0; temporary_.isEmpty(); ++attempt) {
    const QByteArray name = TemporaryName(target_);
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = name;
      break;
    }
    const int e = errno;
    if (e == EEXIST && attempt < 100) continue;
#ifdef AT_EMPTY_PATH
    // Without /proc a file without a name is named through its descriptor (a privilege).
    if (e != EEXIST && ::linkat(fd_, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0) {
      temporary_ = name;
      break;
    }
#endif
    return Fail(e);
  }
  if (AfterNamingForTests) AfterNamingForTests();
  if (::rename(temporary_.constData(), target_.constData()) != 0) return Fail(errno);
  temporary_.clear();
  CloseFile();
  return true;
}

bool FileReplacer::CommitInPlace() {
  const qint64 length = pending_.size();
  struct stat st;
  if (::fstat(fd_, &st) != 0) return Fail(errno);
  const off_t oldLength = st.st_size;
  // A file-size limit is checked here rather than met half way through the write.
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      rlim_t(length) > limit.rlim_cur)
    return Fail(EFBIG);
  // The disk space of the whole new file is had before the old contents change: on a full disk
  // the save is refused while the old file is still whole.
  if (length > 0) {
    int e;
    do
      e = ::posix_fallocate(fd_, 0, off_t(length));
    while (e == EINTR);
    if (e != 0) {
      // A reservation that failed part way may have lengthened the file.
      if (::fstat(fd_, &st) == 0 && st.st_size != oldLength) {
        if (::ftruncate(fd_, oldLength) != 0) {
          // The failure reported is the reservation's.
        }
      }
      return Fail(e);
    }
  }
  if (const int e = WriteAll(fd_, pending_.constData(), length, 0)) return Fail(e);
  pending_.clear();
  // Cut last: a file that shrinks keeps its old tail until the new contents are all written.
  if (::ftruncate(fd_, off_t(length)) != 0) return Fail(errno);
  // Written in place there is no older copy to fall back on: the bytes must reach the disk.
  if (::fsync(fd_) != 0) return Fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  return closed == 0 || Fail(errno);
}

bool FileReplacer::CommitThrough() {
  if (!Flush()) return false;
  // A pipe or a terminal cannot be synced; a device that can is.
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
    return Fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  return closed == 0 || Fail(errno);
}

void FileReplacer::Cancel() {
  if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
  temporary_.clear();
  CloseFile();
  pending_ = QByteArray();
  mode_ = Mode::Closed;
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* why,
                 FileReplacer::InPlaceWrite inPlace) {
  FileReplacer file(path, inPlace);
  if (file.Open() && file.Write(bytes) && file.Commit()) return true;
  if (why) *why = file.ErrorString();
  file.Cancel();
  return false;
}

void KeepRunningAtFileSizeLimit() {
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace zel
