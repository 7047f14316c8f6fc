// Arbitrary bytes as a table to import: the head read, the detection, the preview under the
// detected and under every other separator, then the import itself. Nothing may crash, hang or
// allocate without bound; the preview and the import agree on the shape of the table; and what
// is read holds only values a cell can show.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/ImportTable.h"

namespace {

using namespace zel;

const QTemporaryDir& Dir() {
  static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/zel-fuzz-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/zel-fuzz-XXXXXX"));
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = Dir().filePath(QStringLiteral("in.csv"));
  {
    QFile f(path);
    Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
  }
  const ImportHead head = ReadImportHead(path);
  const ImportFormat detected = DetectImportFormat(head);
  Check(detected.headerLines >= 0 && detected.headerLines <= ImportHeaderMax);
  for (FieldSeparator sep : {detected.separator, FieldSeparator::Tab, FieldSeparator::Comma,
                             FieldSeparator::Semicolon, FieldSeparator::Blanks}) {
    ImportFormat f = detected;
    f.separator = sep;
    const ImportPreview p = PreviewImport(head, f);
    Check(p.rows.size() <= size_t(ImportPreviewRows) && p.rows.size() == p.text.size());
    for (size_t r = 0; r < p.rows.size(); ++r)
      Check(p.rows[r].size() == p.titles.size() && p.text[r].size() == p.titles.size());
  }

  CountingPrompter prompter;
  Workspace ws(prompter);
  ImportedTable table;
  QString error;
  if (!ReadImportTable(path, detected, Workspace::MaxSeries, table, error)) return 0;
  Check(table.rows > 0 && table.rows <= MaxDataFileRows);
  Check(table.yColumns > 0 && table.yColumns <= Workspace::MaxSeries);
  Check(table.values.size() == size_t(table.rows) * size_t(table.yColumns + 1));
  Check(table.titles.size() == table.yColumns);
  const std::vector<Series*> made = MakeImportedSeries(ws, path, table);
  Check(made.size() == size_t(table.yColumns));
  for (const Series* s : made) {
    Check(s->MaxIndex == table.rows);
    for (int r = 1; r <= s->MaxIndex; ++r) {
      for (int col : {ColX, ColY}) {
        Real v = 0;
        if (s->CellValue(col, r, v)) Check(std::isfinite(v) && v < DataMissingThreshold);
      }
    }
  }
  return 0;
}
