#pragma once

#include <QString>

namespace zel {

class Workspace;

// What a file is opened as.
enum class FileKind {
  Data,   // a data file: one series per Y column
  Graph,  // a graph file: the whole workspace
  Table,  // a table of another program, read through the import preview
  Other,  // none by its name (or, after FileKindToOpen, none by its contents either)
};

// The kind a file's name gives it, as the Open command tells files apart: the first four
// characters of its extension, the dot included, in any case. ".PRN" is a data file, ".GRA" a
// graph file, ".CSV", ".TSV" and ".TAB" a table; any other name, or one without an extension,
// is Other. The name alone decides, whatever the file holds.
FileKind FileKindOfName(const QString& path);

// The kind a file given on the command line or dropped on the window opens as: the kind of its
// name; a file of another name is tried as a graph file, then as a data file, then as a table,
// and is Other when it reads as none of them. Nothing is shown and the workspace's series stay
// as they are.
FileKind FileKindToOpen(Workspace& ws, const QString& path);

// A file name as the program keeps it: whole from the root, so that it names the same file
// after the working folder changes and a save dialog opens in the file's own folder. An empty
// name stays empty.
QString AbsoluteFileName(const QString& path);

}  // namespace zel
