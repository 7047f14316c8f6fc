#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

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

// Saves the painter's state and restores it when the scope ends, also when the drawing fails,
// so that the painter can always be ended.
class PainterSave {
 public:
  explicit PainterSave(QPainter& p) : p_(p) { p_.save(); }
  ~PainterSave() { p_.restore(); }
  PainterSave(const PainterSave&) = delete;
  PainterSave& operator=(const PainterSave&) = delete;

 private:
  QPainter& p_;
};

}  // namespace zel
