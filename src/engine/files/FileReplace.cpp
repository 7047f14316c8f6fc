#include "engine/files/FileReplace.h"

#include <QCryptographicHash>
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
#include <pwd.h>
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

// The copies of files saved in place, and the records of those saves, are kept here while the
// files are written: a folder of the user's own that a kill leaves as it is.
QByteArray KeptFolderName() {
  QByteArray base = qgetenv("XDG_CACHE_HOME");
  // The cache folder must be named whole; a relative name is ignored, as the desktop does.
  if (!base.startsWith('/')) {
    QByteArray home = qgetenv("HOME");
    if (home.isEmpty()) {
      if (const passwd* pw = ::getpwuid(::geteuid())) home = pw->pw_dir;
    }
    if (home.isEmpty()) return {};
    base = home + "/.cache";
  }
  return base + "/zelvo-graphics";
}

constexpr char RecordHeading[] = "zelvo-graphics save in place under way";
constexpr const char* RecordEnd = ".saving";
constexpr const char* NewRecordEnd = ".saving-new";
constexpr const char* CopyEnd = ".old";
constexpr qint64 CopyPiece = qint64(1) << 20;

// Makes the folder and those above it that are missing; the last only its owner may enter.
bool MakeFolders(const QByteArray& folder) {
  for (qsizetype at = folder.indexOf('/', 1);; at = folder.indexOf('/', at + 1)) {
    const QByteArray part = at < 0 ? folder : folder.left(at);
    if (::mkdir(part.constData(), at < 0 ? 0700 : 0755) != 0 && errno != EEXIST) return false;
    if (at < 0) break;
  }
  struct stat st;
  if (::stat(folder.constData(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

// The name of a file from the root, so that the record names it wherever the program starts.
QByteArray AbsoluteName(const QByteArray& path) {
  if (path.startsWith('/')) return path;
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return path;
  QByteArray name = QByteArray(cwd) + '/' + path;
  std::free(cwd);
  return name;
}

// One name for the copy and the record of each file.
QByteArray KeyOf(const QByteArray& target) {
  return QCryptographicHash::hash(AbsoluteName(target), QCryptographicHash::Sha1).toHex();
}

bool IsKey(const QByteArray& key) {
  if (key.size() != 40) return false;
  for (const char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

void SyncFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int OpenQuietly(const QByteArray& path, int flags, mode_t mode = 0) {
  int fd;
  do
    fd = ::open(path.constData(), flags | O_CLOEXEC | O_NOCTTY, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// Copies the first `length` bytes of one file over the start of another; 0 or the system's error.
int CopyBytes(int from, int to, qint64 length) {
  QByteArray piece(qsizetype(std::min(length, CopyPiece)), Qt::Uninitialized);
  for (qint64 at = 0; at < length;) {
    const ssize_t n =
        ::pread(from, piece.data(), size_t(std::min<qint64>(length - at, piece.size())), off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;  // the copy is shorter than it says
    if (const int e = WriteAll(to, piece.constData(), n, at)) return e;
    at += n;
  }
  return 0;
}

// Puts the old contents back over a file written in place: its bytes, its length, on the disk.
int PutBack(int target, int copy, qint64 length) {
  if (const int e = CopyBytes(copy, target, length)) return e;
  if (::ftruncate(target, off_t(length)) != 0) return errno;
  if (::fsync(target) != 0) return errno;
  return 0;
}

// What a record says: the file (its name, device and inode) and the length of its old contents.
struct KeptRecord {
  QByteArray target;
  quint64 device = 0;
  quint64 inode = 0;
  qint64 length = -1;
};

QByteArray RecordText(const KeptRecord& r) {
  return QByteArray(RecordHeading) + "\ntarget " + r.target.toHex() + "\nfile " +
         QByteArray::number(r.device) + ' ' + QByteArray::number(r.inode) + "\nlength " +
         QByteArray::number(r.length) + '\n';
}

bool ReadRecord(int fd, KeptRecord& r) {
  QByteArray text(4096, '\0');
  qsizetype got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, size_t(text.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  const QList<QByteArray> lines = text.left(got).split('\n');
  if (lines.size() < 4 || lines[0] != RecordHeading || !lines[1].startsWith("target ") ||
      !lines[2].startsWith("file ") || !lines[3].startsWith("length "))
    return false;
  r.target = QByteArray::fromHex(lines[1].mid(7));
  const QList<QByteArray> file = lines[2].mid(5).split(' ');
  bool ok = file.size() == 2;
  if (ok) r.device = file[0].toULongLong(&ok);
  if (ok) r.inode = file[1].toULongLong(&ok);
  if (ok) r.length = lines[3].mid(7).toLongLong(&ok);
  return ok && r.target.startsWith('/') && r.length >= 0;
}

enum class Restore { Nothing, Done, Later };

// Puts back the old contents of the file whose unfinished save the record `key` names, and
// removes the record and the copy. A file that was removed or replaced since has nothing to get
// back; one that is being saved now (its lock held) or cannot be written now is tried later.
Restore RestoreKept(const QByteArray& folder, const QByteArray& key, QByteArray* restored) {
  const QByteArray recordPath = folder + '/' + key + RecordEnd;
  const QByteArray copyPath = folder + '/' + key + CopyEnd;
  const int record = OpenQuietly(recordPath, O_RDONLY | O_NOFOLLOW);
  if (record < 0) return Restore::Nothing;
  auto drop = [&] {
    ::unlink(recordPath.constData());
    ::unlink(copyPath.constData());
    SyncFolder(folder);
  };
  KeptRecord r;
  if (!ReadRecord(record, r)) {
    ::close(record);
    drop();
    return Restore::Nothing;
  }
  const int target = OpenQuietly(r.target, O_WRONLY | O_NONBLOCK);
  if (target < 0) {
    const int e = errno;
    ::close(record);
    if (e == ENOENT || e == ENOTDIR) {
      drop();
      return Restore::Nothing;
    }
    return Restore::Later;
  }
  Restore outcome = Restore::Later;
  struct stat st, held, named;
  if (::fstat(target, &st) != 0 || !S_ISREG(st.st_mode) || quint64(st.st_dev) != r.device ||
      quint64(st.st_ino) != r.inode) {
    drop();
    outcome = Restore::Nothing;
  } else if (::flock(target, LOCK_EX | LOCK_NB) == 0) {
    // The save may have finished between reading its record and taking the lock: the record
    // must still be there.
    if (::fstat(record, &held) != 0 || ::lstat(recordPath.constData(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
      outcome = Restore::Nothing;
    } else {
      const int copy = OpenQuietly(copyPath, O_RDONLY | O_NOFOLLOW);
      struct stat kept;
      if (copy < 0 || ::fstat(copy, &kept) != 0 || kept.st_size != r.length) {
        drop();
        outcome = Restore::Nothing;
      } else if (PutBack(target, copy, r.length) == 0) {
        drop();
        if (restored) *restored = r.target;
        outcome = Restore::Done;
      }
      if (copy >= 0) ::close(copy);
    }
  }
  ::close(target);
  ::close(record);
  return outcome;
}

// Removes a copy or a new record that no save holds (locked) any more and no record names.
void RemoveUnheld(const QByteArray& path) {
  const int fd = OpenQuietly(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat opened, named;
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino)
    ::unlink(path.constData());
  ::close(fd);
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
  // A save in place of this file that was ended half way gets its old contents back first.
  if (const QByteArray kept = KeptFolderName(); !kept.isEmpty())
    RestoreKept(kept, KeyOf(target_), nullptr);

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

bool FileReplacer::KeepOldContents(quint64 device, quint64 inode, qint64 length) {
  const QByteArray folder = KeptFolderName();
  auto refuse = [this, &folder](int systemError) {
    return Fail(QStringLiteral("%1 (keeping a copy of the old contents in %2)")
                    .arg(SystemReason(systemError), folder.isEmpty()
                                                        ? QStringLiteral("the cache folder")
                                                        : QFile::decodeName(folder)));
  };
  if (folder.isEmpty()) return refuse(ENOENT);
  if (!MakeFolders(folder)) return refuse(errno);
  const QByteArray key = KeyOf(target_);
  const QByteArray copyPath = folder + '/' + key + CopyEnd;
  const int source = OpenQuietly(target_, O_RDONLY);
  if (source < 0) return refuse(errno);
  // The copy is held locked while it is kept, so that nobody takes it for a leftover.
  int copy = -1;
  for (int attempt = 0; attempt < 3 && copy < 0; ++attempt) {
    copy = OpenQuietly(copyPath, O_WRONLY | O_CREAT | O_NOFOLLOW, 0600);
    if (copy < 0) break;
    struct stat opened, named;
    if (::flock(copy, LOCK_EX) != 0 || ::fstat(copy, &opened) != 0 ||
        ::lstat(copyPath.constData(), &named) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev) {
      ::close(copy);
      copy = -1;
      errno = EAGAIN;
    }
  }
  if (copy < 0) {
    const int e = errno;
    ::close(source);
    return refuse(e);
  }
  keptFd_ = copy;
  keptCopy_ = copyPath;
  int e = ::ftruncate(copy, 0) == 0 ? CopyBytes(source, copy, length) : errno;
  ::close(source);
  if (e == 0 && ::fsync(copy) != 0) e = errno;
  // The record says the save is under way; it is made whole under another name, then named.
  const QByteArray recordPath = folder + '/' + key + RecordEnd;
  const QByteArray newRecord = folder + '/' + key + NewRecordEnd;
  if (e == 0) {
    KeptRecord r;
    r.target = AbsoluteName(target_);
    r.device = device;
    r.inode = inode;
    r.length = length;
    const QByteArray text = RecordText(r);
    const int fd = OpenQuietly(newRecord, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      e = errno;
    } else {
      ::flock(fd, LOCK_EX);
      e = WriteAll(fd, text.constData(), text.size());
      if (e == 0 && ::fsync(fd) != 0) e = errno;
      if (e == 0 && ::rename(newRecord.constData(), recordPath.constData()) != 0) e = errno;
      ::close(fd);
      if (e != 0) ::unlink(newRecord.constData());
    }
  }
  if (e != 0) {
    ::unlink(copyPath.constData());
    ::close(copy);
    keptFd_ = -1;
    keptCopy_.clear();
    return refuse(e);
  }
  SyncFolder(folder);
  keptRecord_ = recordPath;
  return true;
}

void FileReplacer::DropKeptCopy() {
  if (!keptRecord_.isEmpty()) {
    // The record goes first and for good: without it nothing is put back.
    ::unlink(keptRecord_.constData());
    SyncFolder(FolderOf(keptRecord_));
  }
  if (!keptCopy_.isEmpty()) ::unlink(keptCopy_.constData());
  if (keptFd_ >= 0) ::close(keptFd_);
  keptFd_ = -1;
  keptRecord_.clear();
  keptCopy_.clear();
}

bool FileReplacer::FailInPlace(int systemError, qint64 oldLength) {
  Fail(systemError);
  // The old contents go back at once; if even that fails, the record stays for the next start.
  const int copy = keptCopy_.isEmpty() ? -1 : OpenQuietly(keptCopy_, O_RDONLY | O_NOFOLLOW);
  const bool putBack = copy >= 0 && PutBack(fd_, copy, oldLength) == 0;
  if (copy >= 0) ::close(copy);
  if (putBack) {
    DropKeptCopy();
  } else {
    if (keptFd_ >= 0) ::close(keptFd_);
    keptFd_ = -1;
    keptRecord_.clear();
    keptCopy_.clear();
  }
  return false;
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
  // Another save in place of the same file, or a restore of it, is under way: not both at once.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
    return errno == EWOULDBLOCK ? Fail(QStringLiteral("Is being saved by another program"))
                                : Fail(errno);
  if (!KeepOldContents(quint64(st.st_dev), quint64(st.st_ino), qint64(oldLength))) return false;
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
      DropKeptCopy();
      return Fail(e);
    }
  }
  for (qint64 at = 0; at < length; at += ChunkBytes) {
    if (const int e =
            WriteAll(fd_, pending_.constData() + at, std::min(ChunkBytes, length - at), at))
      return FailInPlace(e, oldLength);
    if (at == 0 && DuringInPlaceWriteForTests) DuringInPlaceWriteForTests();
  }
  // Cut last: a file that shrinks keeps its old tail until the new contents are all written.
  if (::ftruncate(fd_, off_t(length)) != 0) return FailInPlace(errno, oldLength);
  // Written in place the bytes must reach the disk before the old contents' copy goes.
  if (::fsync(fd_) != 0) return FailInPlace(errno, oldLength);
  pending_.clear();
  DropKeptCopy();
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
  // A kept copy is dropped only by a save that finished or put it back; one still open here
  // belongs to a write that could not be undone, which the next start undoes.
  if (keptFd_ >= 0) ::close(keptFd_);
  keptFd_ = -1;
  keptRecord_.clear();
  keptCopy_.clear();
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

QString KeptCopiesFolder() {
  return QFile::decodeName(KeptFolderName());
}

QStringList RestoreUnfinishedSaves() {
  QStringList restored;
  const QByteArray folder = KeptFolderName();
  if (folder.isEmpty()) return restored;
  DIR* dir = ::opendir(folder.constData());
  if (!dir) return restored;
  QList<QByteArray> records, others;
  while (const dirent* e = ::readdir(dir)) {
    const QByteArray entry(e->d_name);
    for (const char* end : {RecordEnd, NewRecordEnd, CopyEnd}) {
      if (!entry.endsWith(end) || !IsKey(entry.chopped(qsizetype(std::strlen(end))))) continue;
      (end == RecordEnd ? records : others) << entry;
    }
  }
  ::closedir(dir);
  for (const QByteArray& entry : records) {
    QByteArray target;
    if (RestoreKept(folder, entry.chopped(qsizetype(std::strlen(RecordEnd))), &target) ==
        Restore::Done)
      restored << QFile::decodeName(target);
  }
  // What a save ended before its record was made leaves, unless a record still names it.
  for (const QByteArray& entry : others) {
    const QByteArray key = entry.left(40);
    struct stat st;
    if (entry.endsWith(CopyEnd) && ::lstat((folder + '/' + key + RecordEnd).constData(), &st) == 0)
      continue;
    RemoveUnheld(folder + '/' + entry);
  }
  return restored;
}

void KeepRunningAtFileSizeLimit() {
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace zel
