#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace zel {

class Workspace;

// The preferences file beside the program: four lines, each a decimal integer ended by CR LF:
// MaxDataIndex, BarWidth, CfgReserved, PrinterOption. A file of three lines is valid and gives
// PrinterOption 0.

// Only the first few lines mean anything: a token longer than this is no number, and the file
// shipped with the program is copied for a user only when its values lie within this many bytes.
// The reader of ReadPreferences passes over any number of blank lines before a value.
inline constexpr qint64 MaxPreferencesBytes = 64 * 1024;

// The preferences file that belongs to a program: its path with the extension replaced by
// ".cfg", or ".cfg" appended when the file name has none ("/opt/zel/zel32" ->
// "/opt/zel/zel32.cfg", "C:/Zelvo/zel32.exe" -> "C:/Zelvo/zel32.cfg").
QString PreferencesPathFor(const QString& programPath);
// The preferences file of the running program: beside it, or in the user's configuration
// folder when it is installed system-wide or its folder cannot be written (ProgramFiles.h).
QString PreferencesPath();

// The four values as the file holds them.
struct PreferenceValues {
  int MaxDataIndex = 10;
  int BarWidth = 1;
  int CfgReserved = 0;
  int PrinterOption = 0;
};

// Reads the values from the bytes of a preferences file, repairing MaxDataIndex (1..10000, else
// 10) and BarWidth (1..10, else 1). Blanks and line ends before a number are skipped, the rest of
// a number's line is ignored, and a number missing at the end reads as 0. False when a value is
// not a 32-bit decimal integer, when a NUL byte comes before a value (binary data, not text),
// or when the answer would depend on bytes past the end of
// `bytes` while `truncated` says the file goes on. `repaired` (if given) tells whether a value
// was out of its range.
bool ParsePreferences(QByteArrayView bytes, PreferenceValues& values, bool truncated = false,
                      bool* repaired = nullptr);

// The bytes of a preferences file holding these values.
QByteArray PreferencesText(const PreferenceValues& values);
// The workspace's current preferences.
PreferenceValues CurrentPreferences(const Workspace& ws);

// Replaces the file atomically with the workspace's four values (written in place when its
// folder lets no temporary file be made). On failure the file is left as it was, `why` (if
// given) holds the system's reason and false is returned; nothing is shown.
bool WritePreferences(const Workspace& ws, const QString& path, QString* why = nullptr);

// The user's preferences file made from the one shipped with the program, the first time only:
// when `user` does not exist yet and `shipped` is a preferences file that reads, its bytes are
// copied to `user` (atomically, the folder already made). An existing user's file is never
// touched. True when the copy was made.
bool SeedPreferences(const QString& shipped, const QString& user);

enum class PreferencesRead {
  NoFile,  // nothing at the path: the values in memory stay as they are
  Read,    // read and repaired
  Failed,  // reported to the user; the defaults are in place and the file is as it was
};

// Reads the preferences file at start-up and on Clear All: CfgReserved := 0; a missing file
// leaves everything else as it is; otherwise the values are read and repaired. The file is
// rewritten only when a value had to be repaired and the file may be written; a file that
// cannot be rewritten (read-only, in a read-only folder) keeps its bytes and the values read
// stand, without a message. A file that cannot be read (not a regular file, unreadable, a value
// that is not a number) shows "The file <path> has an incompatible format." in an error box and
// puts the defaults 10, 1, 0, 0 in place.
PreferencesRead ReadPreferences(Workspace& ws, const QString& path);

}  // namespace zel
