// Arbitrary bytes as a data file, through the Open command's path: the pre-scan, the new
// windows, the reader. Nothing may crash, hang or allocate without bound; what is read holds
// only values a cell can show; and writing a series and reading it back gives the same cells.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/NumText.h"
#include "engine/core/Prompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/DataFile.h"

namespace {

using namespace zel;

// In memory where there is such a folder: the writer's commit syncs to disk on every run.
const QTemporaryDir& Dir() {
  static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/zel-fuzz-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/zel-fuzz-XXXXXX"));
  return dir;
}

void WriteFile(const QString& path, const char* data, size_t size) {
  QFile f(path);
  Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  Check(f.write(data, qint64(size)) == qint64(size));
}

// The Open command: pre-scan, one window per column after the first (at most the cap), read.
std::vector<Series*> Open(Workspace& ws, const QString& path, bool& read) {
  std::vector<Series*> windows;
  read = false;
  const auto scan = PrescanDataFile(ws, path);
  if (!scan) return windows;
  Check(scan->rows >= 0 && scan->rows <= MaxDataFileRows && scan->columns >= 0);
  const int count = std::min(scan->columns - 1, Workspace::MaxSeries);
  if (count < 1) return windows;
  ws.NewRowCount = scan->rows;
  for (int k = 0; k < count; ++k)
    windows.push_back(ws.CreateSeries());
  read = ReadDataFile(ws, path, windows, scan->rows);
  return windows;
}

// The values of the X and Y cells as a file keeps them, in file form. A cell showing a value at
// or above the missing threshold (a value just below it shows rounded up, "1.00000E+4931") comes
// back empty. Values, not texts: a text may change form on the way ("2000000000", rounded from
// just below 2E9, reads back as 2E9, which shows as "2.00000E+0009").
QStringList KeptCells(const Series& s) {
  QStringList cells;
  for (int r = 1; r <= s.MaxIndex; ++r) {
    for (int col : {ColX, ColY}) {
      Real v = 0;
      const QString& c = s.Cell(col, r);
      const bool kept = !c.isEmpty() && CheckNumber(QStringView(c), v) && v < DataMissingThreshold;
      cells << (kept ? QString::fromStdString(FileReal(v)) : QString());
    }
  }
  return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = Dir().filePath(QStringLiteral("in.prn"));
  WriteFile(path, reinterpret_cast<const char*>(data), size);

  CountingPrompter prompter;
  Workspace ws(prompter);
  bool read = false;
  const std::vector<Series*> windows = Open(ws, path, read);
  if (!read) return 0;
  for (const Series* s : windows) {
    Check(size_t(s->MaxIndex) == s->DataList.size());
    for (const Tdata& p : s->DataList) {
      if (p.XValid) Check(std::isfinite(p.X) && p.X < DataMissingThreshold);
      if (p.YValid) Check(std::isfinite(p.Y) && p.Y < DataMissingThreshold);
    }
  }

  // The first series written and opened again shows the same cells.
  Series& first = *windows.front();
  const QStringList before = KeptCells(first);
  const QString out = Dir().filePath(QStringLiteral("out.prn"));
  Check(WriteDataFile(first, out));
  CountingPrompter p2;
  Workspace back(p2);
  bool readBack = false;
  const std::vector<Series*> again = Open(back, out, readBack);
  if (first.MaxIndex == 0) return 0;
  Check(readBack && again.size() == 1);
  Check(KeptCells(*again.front()) == before);
  return 0;
}
