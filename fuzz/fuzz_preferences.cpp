// Arbitrary bytes as a preferences file: the reader must never crash, hang or grow without bound,
// and whatever it accepts must come out repaired and read back the same; the file is rewritten
// only to store a repair.

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/files/Preferences.h"

namespace {

using namespace zel;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Counts the boxes; a reader never beeps nor asks for a file name, which the prompter checks
// when it goes.
class CountingPrompter : public SilentPrompter {
 public:
  ~CountingPrompter() override { Check(beeps == 0 && fileRequests == 0); }
};

bool Same(const PreferenceValues& a, const PreferenceValues& b) {
  return a.MaxDataIndex == b.MaxDataIndex && a.BarWidth == b.BarWidth &&
         a.CfgReserved == b.CfgReserved && a.PrinterOption == b.PrinterOption;
}

bool InRange(const PreferenceValues& v) {
  return v.MaxDataIndex >= 1 && v.MaxDataIndex <= Workspace::MaxDataIndexLimit && v.BarWidth >= 1 &&
         v.BarWidth <= Workspace::MaxBarWidth;
}

const QString& FilePath() {
  static QTemporaryDir dir;
  static const QString path = dir.filePath(QStringLiteral("zel32.cfg"));
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

  // In memory.
  PreferenceValues whole;
  bool repaired = false;
  const bool ok = ParsePreferences(bytes, whole, false, &repaired);
  if (ok) {
    Check(InRange(whole));
    // What is written reads back as itself.
    PreferenceValues back;
    Check(ParsePreferences(PreferencesText(whole), back));
    Check(Same(back, whole));
  }
  // A reader that sees only the start of the file either answers as it would on the whole
  // file, or declines.
  for (qsizetype cut : {bytes.size() / 2, bytes.size() - 1}) {
    if (cut < 0) continue;
    PreferenceValues part;
    if (ParsePreferences(bytes.first(cut), part, true)) Check(ok && Same(part, whole));
  }
  // Unchanged when declining.
  PreferenceValues untouched{-1, -2, -3, -4};
  if (!ParsePreferences(bytes, untouched)) Check(Same(untouched, PreferenceValues{-1, -2, -3, -4}));

  // Through a real file, as at start-up.
  const QString& path = FilePath();
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    if (f.write(bytes.data(), bytes.size()) != bytes.size()) return 0;
  }
  CountingPrompter prompter;
  Workspace ws(prompter);
  ws.MaxDataIndex = 321;
  ws.BarWidth = 7;
  ws.CfgReserved = 44;
  ws.PrinterOption = 5;
  const PreferencesRead result = ReadPreferences(ws, path);
  const PreferenceValues now = CurrentPreferences(ws);
  // The file is read front to back as far as its values go, whatever its size: it answers as
  // the bytes in memory do.
  if (result == PreferencesRead::Read) {
    Check(prompter.messages == 0);
    Check(ok && Same(now, whole));
    // Rewritten only to store a repair; otherwise the file keeps its bytes.
    QFile f(path);
    Check(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    const QByteArray before(bytes.data(), bytes.size());
    Check(after == PreferencesText(now) || after == before);
    Check(after == (repaired ? PreferencesText(now) : before));
  } else {
    Check(result == PreferencesRead::Failed);
    Check(!ok);
    Check(prompter.messages == 1);
    Check(Same(now, PreferenceValues{10, 1, 0, 0}));
  }
  return 0;
}
