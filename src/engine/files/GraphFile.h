#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zel {

class Workspace;

// A graph file (.gra) holds the whole workspace apart from the text windows: every series with
// its points and settings, then the graph settings. One value a line (a point line holds X and
// Y one blank apart), lines ended by CR LF; reading also takes a lone LF or CR as a line end.

// Files above this size are refused before anything is read.
inline constexpr qint64 MaxGraphFileBytes = qint64(512) * 1024 * 1024;
// Texts longer than this are cut when read; the rest of their line is passed over.
inline constexpr int MaxGraphTextBytes = 32767;

// The graph window's caption for the current graph file: "Graph" while it is "NoName.gra",
// else "Graph   -   " and the upper-cased file name without its folder.
QString GraphCaption(const QString& graFileName);

// Writes the workspace to the named file. GraFileName takes the name first, also when the
// writing then fails (the program then shows GraphCaption in the graph window's title). Each
// series is read back from its cells (GridToData) before it is written. The file is replaced
// atomically: a failed write leaves an existing file as it was, is reported in an error box with
// the system's reason and returns false. On success the graph is redrawn.
bool WriteGraph(Workspace& ws, const QString& fileName);

// The bytes WriteGraph would put in the file for the cells as they are; the workspace stays as
// it is.
QByteArray GraphFileBytes(const Workspace& ws);

// The "Save Graph" command: the save dialog proposing GraFileName without its extension, the
// overwrite question for another existing file, then WriteGraph. True when the file was written.
bool SaveGraphAs(Workspace& ws);

// Replaces every series and the saved settings by those of the named file. The whole file is
// read first: only then is every series closed (the graph window goes with the last one) and
// GraFileName := fileName. True when the file was read: the series are then in order, the fitted
// ones refitted, and the program shows the graph window and tiles its children vertically.
// A file that ends early is no failure (what it lacks reads as 0 and empty texts). False when
// the file cannot be read or is damaged: that is reported in an error box, GraReadError is set,
// and the workspace (series, settings, GraFileName) is as it was.
bool LoadGraph(Workspace& ws, const QString& fileName);

// Whether the named file reads as a graph file, tried on a workspace of its own: nothing is
// shown and the workspace of the program is not touched.
bool ReadsAsGraphFile(const QString& fileName);

// The same from bytes already in memory; displayName stands for the file in GraFileName and in
// the messages.
bool LoadGraphFromBytes(Workspace& ws, const QByteArray& bytes, const QString& displayName);

}  // namespace zel
