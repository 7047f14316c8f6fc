/*
 * Measures a label in the painter's current font, blanks its cell and writes the text there; also
 * builds the fonts set on the painter beforehand.
 */
#include "engine/graph/GraphText.h"

#include <QFontMetrics>
#include <QPainter>

#include "engine/core/Workspace.h"
#include "engine/data/Appearance.h"

namespace zel {

void DrawLabel(QPainter& p, int x, int y, const QString& label, quint16 format,
               const QColor& background) {
  if (label.isEmpty()) return;
  // A pasted line break stays in the text but never makes a second line.
  const QString text = OneLineText(label);
  // Measured for the painter's own device, as one point size covers different pixel counts at
  // different resolutions.
  const QFontMetrics fm(p.font(), p.device());
  const int w = fm.horizontalAdvance(text);
  const int h = fm.height();
  // Any other format is centred: width 31 at x = 100 starts at 85.
  int left = x - w / 2;
  if (format == Workspace::TextLeft)
    left = x;
  else if (format == Workspace::TextRight)
    left = x - w;
  const QRect cell(left, y - h / 2, w, h);
  p.fillRect(cell, background);
  p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
}

QFont GraphFont(const QString& name, int pointSize) {
  QFont font;
  if (name == QLatin1String("Times New Roman Bold")) {
    font.setFamily(QStringLiteral("Times New Roman"));
    font.setWeight(QFont::Bold);
  } else {
    font.setFamily(name);
    font.setWeight(QFont::Normal);
  }
  // QFont rejects point sizes of zero or less, so these become 1.
  font.setPointSize(pointSize > 0 ? pointSize : 1);
  return font;
}

}  // namespace zel
