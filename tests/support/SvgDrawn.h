#pragma once

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace zel {

// An SVG drawn at its own size on magenta, so that what it leaves undrawn shows: the picture a
// viewer would make of it. A null image when the renderer cannot read it.
template <class Source>
QImage SvgDrawn(const Source& svg) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return QImage();
  QImage image(renderer.viewBox().size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter p(&image);
  renderer.render(&p);
  return image;
}

}  // namespace zel
