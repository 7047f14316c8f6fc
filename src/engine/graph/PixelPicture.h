#pragma once

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

namespace zel {

// The 32-bit raster picture a painter draws on when it draws whole pixels as they are: no
// clipping, scaling or blending mode and full opacity. Pixels written straight into it are then
// what drawing the same opaque pixels gives. Null for a printer, a document or any other painter.
inline QImage* PixelPicture(const QPainter& p) {
  const QPaintEngine* engine = p.paintEngine();
  QPaintDevice* device = p.device();
  if (!engine || engine->type() != QPaintEngine::Raster || !device ||
      device->devType() != QInternal::Image || p.hasClipping() ||
      p.deviceTransform().type() != QTransform::TxNone || p.opacity() != 1.0 ||
      p.compositionMode() != QPainter::CompositionMode_SourceOver)
    return nullptr;
  auto* picture = static_cast<QImage*>(device);
  const QImage::Format f = picture->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
      f != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  return picture->constBits() ? picture : nullptr;
}

}  // namespace zel
