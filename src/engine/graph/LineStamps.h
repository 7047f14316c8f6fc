#pragma once

#include <QLine>
#include <cstddef>
#include <vector>

class QPainter;

namespace zel {

// Draws `lines` as QPainter::drawLines draws them with the painter's pen, faster on a raster
// picture.
//
// Aliased lines between whole pixels cover the same pixels wherever they stand, as the marker
// stamps do: a line's pixels follow from its direction and length alone. Each line shape met is
// drawn once by the painter's own engine into a small picture and then written as runs of the
// pen's colour at every line of that shape. The pen is opaque, so the pixels of the lines are the
// pen's colour whatever lay beneath and in whatever order they come. Long lines, lines reaching
// beyond the picture and any painter that does not draw whole opaque pixels of a 32-bit picture
// (a printer, a document, a clipped, scaled, smoothed or see-through drawing) are drawn by the
// painter. Returns how many lines were written from shapes.
size_t DrawLinesStamped(QPainter& p, const std::vector<QLine>& lines);

// Forgets the line shapes this thread keeps between drawings.
void DropLineShapes();

}  // namespace zel
