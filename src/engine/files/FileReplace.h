#pragma once

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

namespace zel {

// Writes a file the safe way: into a temporary file beside it that replaces it on Commit, so a
// failure leaves the old file whole. A folder that lets no file be made in it (read-only, or
// locked) cannot hold the temporary file; when the file itself exists and may be written, it is
// then written where it is instead, flushed and synced with every error checked. That is the only
// way to save it there, at the cost of a half-written file should the disk fail meanwhile.
class FileReplacer {
 public:
  // Whether a folder that refuses the temporary file may have the file written where it is.
  enum class InPlaceWrite { Allowed, Refused };

  explicit FileReplacer(const QString& path, InPlaceWrite inPlace = InPlaceWrite::Allowed);
  ~FileReplacer();
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;

  bool Open();
  // Writes all of it; false on any failure.
  bool Write(const char* data, qint64 size);
  bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
  // Flushes and puts the file in place (or closes the file written in place); false on failure.
  bool Commit();
  // After a failure: the temporary file goes and an existing file stays as it was (a file being
  // written in place is closed as it is).
  void Cancel();
  // The system's reason for the last failure ("No space left on device").
  QString ErrorString() const { return error_; }
  bool InPlace() const { return inPlace_; }

  // Tests set this to have every folder refuse temporary files.
  static inline bool FoldersRefuseTemporaryFiles = false;

 private:
  QString path_;
  bool mayWriteInPlace_ = true;
  QSaveFile save_;
  QFile direct_;
  bool inPlace_ = false;
  QString error_;
};

// Writes `bytes` as the whole new file through a FileReplacer: the old file stays whole on any
// failure. False then, with the system's reason in `why` (if given).
bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* why = nullptr,
                 FileReplacer::InPlaceWrite inPlace = FileReplacer::InPlaceWrite::Allowed);

}  // namespace zel
