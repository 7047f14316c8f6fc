#pragma once

#include <QImage>
#include <QString>

namespace zel {

class Workspace;

// The saved picture: the top-left part of the graph bitmap at the window's outer size of the
// last redraw (GraphWidth x GraphHeight); rows or columns beyond the bitmap are background.
QImage BitmapPicture(const Workspace& ws);

// Writes the picture as a Windows bitmap file, replacing the file only once it is complete.
// A failure is reported to the user; false then.
bool WriteBitmap(Workspace& ws, const QString& fileName);

// The Save Bitmap command: a file name proposed from the graph file's name, the overwrite
// question, then WriteBitmap.
void SaveBitmap(Workspace& ws);

}  // namespace zel
