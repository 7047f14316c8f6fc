#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace zel {

// How a file of the recent list opens again: by the same branch of Open as when it was opened
// or saved.
enum class RecentKind { Graph, Data, Text };

struct RecentFile {
  QString Path;  // absolute
  RecentKind Kind = RecentKind::Graph;
  bool operator==(const RecentFile&) const = default;
};

// The File menus' list of the graph, data and text files opened or saved last, newest first.
class RecentFiles {
 public:
  static constexpr int MaxFiles = 8;

  const std::vector<RecentFile>& Files() const { return files_; }
  // The file goes to the front (once only; a file opened first as text and then as a graph is
  // listed as a graph); the oldest beyond MaxFiles drop off. Empty paths are ignored.
  void Note(const QString& path, RecentKind kind);
  void Forget(const QString& path);
  // The list as the user's settings keep it, one "kind:path" a line; lines that do not read as
  // such are left out, as are paths beyond MaxFiles.
  QStringList ToStrings() const;
  void FromStrings(const QStringList& lines);

  // The Open dialog's filter index of the branch a kind opens by.
  static int FilterIndex(RecentKind kind);
  // The File menu's caption of entry `index` (0-based): "&1 " and the path, ampersands doubled.
  static QString Caption(int index, const QString& path);

 private:
  std::vector<RecentFile> files_;
};

}  // namespace zel
