#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>

namespace zel {

// Writes a file the safe way: into a temporary file beside it that replaces it on Commit, so a
// failure leaves the old file whole. The caller may write in as many pieces as it likes between
// Open and Commit.
//
// The temporary file has no name while it is written; it is named "<file>.zelvo-saving-XXXXXX"
// (six letters or digits) only for the instant between being finished and replacing the file,
// or for the whole write where the filesystem cannot make files without a name. A program
// ended meanwhile leaves it behind: the next save of the same file removes it, unless a save
// still writes it.
//
// A folder that lets no file be made in it (read-only, or locked) cannot hold the temporary file;
// when the file itself exists and may be written, it is then written where it is instead. The new
// contents are held in memory until Commit, which first keeps a copy of the old contents in the
// user's cache folder ($XDG_CACHE_HOME/zelvo-graphics, ~/.cache by default) with a small record
// of the save under way, both synced to the disk; a copy that cannot be kept refuses the save.
// Commit then reserves the disk space of the whole new file before the first byte changes (a full
// disk or a file-size limit refuses the save and leaves the old file as it was), writes, cuts the
// file to its new length, syncs it and removes the copy and the record. A write that fails puts
// the old contents back at once; a program ended during the write leaves the record, and the
// next save of the same file, or the next start of a program (RestoreUnfinishedSaves), puts the
// old contents back. While it writes, a save holds a lock on the file, so that neither another
// save in place nor a restore meddles with it.
//
// A name that is not a file (a named pipe, a device, a folder) is never replaced: Open refuses
// it, naming what it is ("Is a named pipe (FIFO), not a file", "Is a directory"), unless
// WriteIntoPipesAndDevices is set, when a named pipe or a character device is written straight
// into.
//
// A link that another user made in a shared folder (sticky and writable by all, as /tmp is) is
// not followed, as the system's protected_symlinks does not follow it: Open refuses it, naming
// the folder. Links of the folder's owner or of the user saving are followed.
class FileReplacer {
 public:
  // Whether a folder that refuses the temporary file may have the file written where it is.
  enum class InPlaceWrite { Allowed, Refused };

  explicit FileReplacer(const QString& path, InPlaceWrite inPlace = InPlaceWrite::Allowed);
  // Cancels what is not committed.
  ~FileReplacer();
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;

  bool Open();
  // Writes all of it (or, written in place, keeps it for Commit); false on any failure.
  bool Write(const char* data, qint64 size);
  bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
  // Puts the file in place (or writes it where it is, or ends the write into a pipe or device);
  // false on failure.
  bool Commit();
  // After a failure: the temporary file goes and an existing file stays as it was.
  void Cancel();
  // The system's reason for the last failure ("No space left on device").
  QString ErrorString() const { return error_; }
  // Whether the file is written where it is, the folder refusing the temporary file.
  bool InPlace() const { return mode_ == Mode::InPlace; }
  // Whether the output goes straight into a named pipe or a character device.
  bool WritesThrough() const { return mode_ == Mode::Through; }

  // The mark between a file's name and the six characters of its temporary file's name.
  static constexpr const char* TemporaryMark = ".zelvo-saving-";

  // A command-line program sets this: an output named by a named pipe or a character device
  // (after following links) is then written straight into it, as other command-line tools do.
  static inline bool WriteIntoPipesAndDevices = false;

  // Called after every save that succeeded, with the file's name as it was given, on the thread
  // that saved: the program keeps the folder of a save dialog only once a save into it worked.
  using SaveNote = void (*)(const QString& fileName);
  static inline std::atomic<SaveNote> AfterSave{nullptr};

  // Tests set this to have every folder refuse temporary files.
  static inline bool FoldersRefuseTemporaryFiles = false;
  // Tests clear this to have the temporary file named for the whole write, as on filesystems
  // that cannot make a file without a name.
  static inline bool UnnamedTemporaryFiles = true;
  // Tests set this to end the process where a kill leaves a temporary file behind: after the
  // finished file is named, before it replaces the old one.
  static inline void (*AfterNamingForTests)() = nullptr;
  // Tests set this to end the process half way through a write in place: it is called after the
  // first piece of the new contents is written over the old.
  static inline void (*DuringInPlaceWriteForTests)() = nullptr;

 private:
  enum class Mode { Closed, Temporary, InPlace, Through };

  bool OpenTemporary(int& systemError);
  bool OpenInPlace();
  bool Fail(int systemError);
  bool Fail(const QString& reason);
  bool Flush();
  bool CommitTemporary();
  bool CommitInPlace();
  bool KeepOldContents(quint64 device, quint64 inode, qint64 length);
  void DropKeptCopy();
  bool FailInPlace(int systemError, qint64 oldLength);
  bool CommitThrough();
  void CloseFile();

  QString path_;
  bool mayWriteInPlace_ = true;
  Mode mode_ = Mode::Closed;
  int fd_ = -1;
  QByteArray target_;  // the file replaced: the path with its links followed
  QByteArray folder_;
  QByteArray temporary_;  // the temporary file's name while it has one
  bool existed_ = false;
  QByteArray pending_;  // written but not yet passed on (all of it, written in place)
  // Written in place: the record of the save under way and the copy of the old contents, while
  // they are kept, and the copy held open (and locked) meanwhile.
  QByteArray keptRecord_;
  QByteArray keptCopy_;
  int keptFd_ = -1;
  QString error_;
};

// Writes `bytes` as the whole new file through a FileReplacer: the old file stays whole on any
// failure. False then, with the system's reason in `why` (if given).
bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* why = nullptr,
                 FileReplacer::InPlaceWrite inPlace = FileReplacer::InPlaceWrite::Allowed);

// Puts back the old contents of every file whose save in place was ended before it finished
// (the program killed, the machine stopped), from the copies kept in the user's cache folder.
// A file that is being saved now, or that was replaced or removed since, is left as it is.
// Programs call this at start. Returns the files put back.
QStringList RestoreUnfinishedSaves();

// The folder the copies of files saved in place are kept in while they are written.
QString KeptCopiesFolder();

// A write beyond the file-size limit (ulimit -f) would end the program with SIGXFSZ; ignored, it
// fails with "File too large" instead, which the save reports. Programs call this at start.
void KeepRunningAtFileSizeLimit();

}  // namespace zel
