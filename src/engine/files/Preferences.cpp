#include "engine/files/Preferences.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "engine/core/EditNumber.h"
#include "engine/core/Prompter.h"
#include "engine/core/Workspace.h"
#include "engine/files/FileReplace.h"
#include "engine/files/LineReader.h"
#include "engine/files/ProgramFiles.h"

namespace zel {

namespace {

// The next number: blanks and line ends before it are skipped, however many; the token runs to
// the next blank or line end. At the end of the bytes the number reads as 0. A NUL byte, which
// no text holds, refuses the file there: binary data (or a large sparse file of zeros) is not
// read to its end.
bool ReadInt(LineReader& in, int& value) {
  for (int c = in.Peek(); c >= 0 && c <= 32; c = in.Peek()) {
    if (c == 0) return false;
    if (LineReader::IsLineEnd(c))
      in.PassLineEnd(c);
    else
      in.Next();
  }
  if (in.Peek() < 0) {
    value = 0;
    return true;
  }
  std::string token;
  in.ReadToken(token, MaxPreferencesBytes);
  return ParseInteger(token, value);
}

void SetDefaults(Workspace& ws) {
  ws.MaxDataIndex = 10;
  ws.BarWidth = 1;
  ws.CfgReserved = 0;
  ws.PrinterOption = 0;
}

// The start of a file, at most MaxPreferencesBytes; `truncated` tells whether more follows.
bool ReadStart(const QString& path, QByteArray& data, bool& truncated) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // One byte more than is looked at tells a file that goes on from one that ends there.
  data.resize(MaxPreferencesBytes + 1);
  qint64 got = 0;
  while (got < data.size()) {
    const qint64 n = file.read(data.data() + got, data.size() - got);
    if (n < 0) return false;
    if (n == 0) break;
    got += n;
  }
  truncated = got > MaxPreferencesBytes;
  data.resize(std::min(got, MaxPreferencesBytes));
  return true;
}

}  // namespace

QString PreferencesPathFor(const QString& programPath) {
  const qsizetype slash = std::max(programPath.lastIndexOf(QLatin1Char('/')),
                                   programPath.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = programPath.lastIndexOf(QLatin1Char('.'));
  // A dot that starts the file name marks a hidden file, not an extension.
  const QString stem = dot > slash + 1 ? programPath.left(dot) : programPath;
  return stem + QStringLiteral(".cfg");
}

QString PreferencesPath() {
  return LocateProgramFiles().Preferences;
}

namespace {

// The four values from the reader's bytes; `values` is set only when they read.
bool ParseValues(LineReader& in, PreferenceValues& values, bool* repaired) {
  PreferenceValues v;
  int n = 0;
  if (!ReadInt(in, n)) return false;
  v.MaxDataIndex = n < 1 || n > Workspace::MaxDataIndexLimit ? 10 : n;
  bool changed = v.MaxDataIndex != n;
  in.SkipLine();
  if (!ReadInt(in, n)) return false;
  v.BarWidth = n < 1 || n > Workspace::MaxBarWidth ? 1 : n;
  changed = changed || v.BarWidth != n;
  in.SkipLine();
  if (!ReadInt(in, v.CfgReserved)) return false;
  in.SkipLine();
  // A file of three lines ends here.
  if (in.Peek() < 0)
    v.PrinterOption = 0;
  else if (!ReadInt(in, v.PrinterOption))
    return false;
  // Anything after the fourth value is ignored.
  if (in.Overrun() || in.Failed()) return false;
  values = v;
  if (repaired) *repaired = changed;
  return true;
}

// The values of the file itself, read front to back through a buffer of fixed size: blank lines
// before a value are passed over however many there are, and reading stops after the fourth.
bool ReadValues(const QString& path, PreferenceValues& values, bool* repaired) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  LineReader in(file, std::numeric_limits<qint64>::max(), false);
  return ParseValues(in, values, repaired);
}

}  // namespace

bool ParsePreferences(QByteArrayView bytes, PreferenceValues& values, bool truncated,
                      bool* repaired) {
  LineReader in(bytes, truncated);
  return ParseValues(in, values, repaired);
}

QByteArray PreferencesText(const PreferenceValues& values) {
  QByteArray out;
  for (int v : {values.MaxDataIndex, values.BarWidth, values.CfgReserved, values.PrinterOption}) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, end - digits);
    out.append("\r\n");
  }
  return out;
}

PreferenceValues CurrentPreferences(const Workspace& ws) {
  return {ws.MaxDataIndex, ws.BarWidth, ws.CfgReserved, ws.PrinterOption};
}

bool WritePreferences(const Workspace& ws, const QString& path, QString* why) {
  FileReplacer file(path);
  if (file.Open() && file.Write(PreferencesText(CurrentPreferences(ws))) && file.Commit())
    return true;
  if (why) *why = file.ErrorString();
  file.Cancel();
  return false;
}

bool SeedPreferences(const QString& shipped, const QString& user) {
  if (shipped.isEmpty() || user.isEmpty()) return false;
  const QFileInfo to(user);
  if (to.exists() || to.isSymLink()) return false;
  const QFileInfo from(shipped);
  QByteArray data;
  bool truncated = false;
  PreferenceValues values;
  // Only a file the reader takes is copied; a damaged one would greet the user with an error
  // at every start.
  if (!from.isFile() || !ReadStart(shipped, data, truncated) ||
      !ParsePreferences(data, values, truncated))
    return false;
  FileReplacer file(user);
  if (file.Open() && file.Write(data) && file.Commit()) return true;
  file.Cancel();
  return false;
}

PreferencesRead ReadPreferences(Workspace& ws, const QString& path) {
  ws.CfgReserved = 0;
  const QFileInfo info(path);
  if (!info.exists()) return PreferencesRead::NoFile;

  bool repaired = false;
  PreferenceValues values;
  // A folder, device or pipe is no preferences file: opening a pipe could wait for ever.
  const bool ok = info.isFile() && ReadValues(path, values, &repaired);
  if (ok) {
    ws.MaxDataIndex = values.MaxDataIndex;
    ws.BarWidth = values.BarWidth;
    ws.CfgReserved = values.CfgReserved;
    ws.PrinterOption = values.PrinterOption;
    // The values read are what counts. The file is rewritten only to store a repair, and only
    // when it may be written: a file kept read-only, or one the rewrite fails on, stays as it is
    // without a word, and is repaired again at the next start.
    if (repaired && info.isWritable()) WritePreferences(ws, path);
    return PreferencesRead::Read;
  }

  SetDefaults(ws);
  ws.prompter.Message(
      MsgType::Error,
      QStringLiteral("The file ") + path + QStringLiteral(" has an incompatible format."), mbOK);
  return PreferencesRead::Failed;
}

}  // namespace zel
