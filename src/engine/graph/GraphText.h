#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

namespace zel {

// A text of the graph at a point: one line, vertically centred on y, not clipped, and centred on
// x (Workspace::TextCenter), starting at x (TextLeft) or ending at x (TextRight). The cell
// behind the characters is filled with `background`, so lines under a number are hidden.
// Draws in the painter's pen colour and font.
void DrawLabel(QPainter& p, int x, int y, const QString& text, quint16 format,
               const QColor& background);

// The font of a graph text by the face name the drawing asks for. "Times New Roman Bold" names a
// face, not a family: it becomes the bold weight of "Times New Roman". Other names are families.
QFont GraphFont(const QString& name, int pointSize);

}  // namespace zel
