#include "engine/core/RecentFiles.h"

#include <QFileInfo>
#include <algorithm>

namespace zel {

namespace {

QString Absolute(const QString& path) {
  return QFileInfo(path).absoluteFilePath();
}

const char* KindName(RecentKind kind) {
  switch (kind) {
    case RecentKind::Graph:
      return "graph";
    case RecentKind::Data:
      return "data";
    case RecentKind::Text:
      return "text";
  }
  return "text";
}

}  // namespace

void RecentFiles::Note(const QString& path, RecentKind kind) {
  if (path.isEmpty()) return;
  const QString absolute = Absolute(path);
  Forget(absolute);
  files_.insert(files_.begin(), RecentFile{absolute, kind});
  if (files_.size() > size_t(MaxFiles)) files_.resize(size_t(MaxFiles));
}

void RecentFiles::Forget(const QString& path) {
  const QString absolute = Absolute(path);
  files_.erase(std::remove_if(files_.begin(), files_.end(),
                              [&](const RecentFile& f) { return f.Path == absolute; }),
               files_.end());
}

QStringList RecentFiles::ToStrings() const {
  QStringList lines;
  for (const RecentFile& f : files_)
    lines << QLatin1String(KindName(f.Kind)) + QLatin1Char(':') + f.Path;
  return lines;
}

void RecentFiles::FromStrings(const QStringList& lines) {
  files_.clear();
  for (const QString& line : lines) {
    if (files_.size() >= size_t(MaxFiles)) break;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon <= 0) continue;
    const QString name = line.left(colon);
    const QString path = line.mid(colon + 1);
    RecentKind kind;
    if (name == QLatin1String("graph"))
      kind = RecentKind::Graph;
    else if (name == QLatin1String("data"))
      kind = RecentKind::Data;
    else if (name == QLatin1String("text"))
      kind = RecentKind::Text;
    else
      continue;
    if (!QFileInfo(path).isAbsolute()) continue;
    const bool listed = std::any_of(files_.begin(), files_.end(),
                                    [&](const RecentFile& f) { return f.Path == path; });
    if (!listed) files_.push_back({path, kind});
  }
}

int RecentFiles::FilterIndex(RecentKind kind) {
  switch (kind) {
    case RecentKind::Data:
      return 1;
    case RecentKind::Graph:
      return 2;
    case RecentKind::Text:
      return 3;
  }
  return 3;
}

QString RecentFiles::Caption(int index, const QString& path) {
  QString shown = path;
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

}  // namespace zel
