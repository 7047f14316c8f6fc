/*
 * Decides what a file is opened as, by its extension first and by trial reading only when that
 * settles nothing, and makes file names absolute.
 */
#include "engine/files/FileKind.h"

#include <QDir>
#include <QFileInfo>

#include "engine/files/DataFile.h"
#include "engine/files/GraphFile.h"
#include "engine/files/ImportTable.h"

namespace zel {

FileKind FileKindOfName(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  // The folder is cut off first, so a dot in a folder's name does not count. Four characters are
  // compared: "a.prnx" is a data file too.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return FileKind::Other;
  const QString ext = name.mid(dot, 4).toUpper();
  if (ext == QLatin1String(".PRN")) return FileKind::Data;
  if (ext == QLatin1String(".GRA")) return FileKind::Graph;
  if (ext == QLatin1String(".CSV") || ext == QLatin1String(".TSV") || ext == QLatin1String(".TAB"))
    return FileKind::Table;
  return FileKind::Other;
}

FileKind FileKindToOpen(Workspace& ws, const QString& path) {
  if (const FileKind byName = FileKindOfName(path); byName != FileKind::Other) return byName;
  // The first reader that accepts the file wins, so this order decides for contents that several
  // would take.
  if (ReadsAsGraphFile(path)) return FileKind::Graph;
  if (ReadsAsDataFile(ws, path)) return FileKind::Data;
  if (ReadsAsTable(path)) return FileKind::Table;
  return FileKind::Other;
}

QString AbsoluteFileName(const QString& path) {
  if (path.isEmpty()) return path;
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace zel
