#pragma once

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/graph/DrawGraph.h"
#include "engine/graph/PixelPicture.h"

namespace zel {

// The marker of a series is drawn once into a small transparent picture and copied to every
// point. Aliased drawing at whole-pixel positions gives the same pixels wherever the figure
// stands, so the copies are exactly what drawing the figure at each point would give, for a
// fraction of the cost of filling and outlining a polygon per point.
class MarkerStamp {
 public:
  MarkerStamp(QPainter& target, int seriesNumber, int s, const QPen& pen, const QBrush& brush) {
    margin_ = s + int(std::ceil(pen.widthF())) + 2;
    image_ = QImage(2 * margin_ + 1, 2 * margin_ + 1, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    {
      QPainter sp(&image_);
      sp.setRenderHint(QPainter::Antialiasing, false);
      sp.setPen(pen);
      sp.setBrush(brush);
      DrawMarker(sp, seriesNumber, margin_, margin_, s);
    }
    if (WritablePicture(target)) CollectRuns();
  }

  void Draw(QPainter& p, int x, int y) const {
    const int left = x - margin_, top = y - margin_;
    if (direct_ && left >= 0 && top >= 0 && left + image_.width() <= width_ &&
        top + image_.height() <= height_) {
      const quint32* source = pixels_.data();
      for (const Run& r : runs_) {
        std::memcpy(bits_ + qsizetype(top + r.row) * bytesPerLine_ + (left + r.column) * 4, source,
                    size_t(r.length) * 4);
        source += r.length;
      }
      return;
    }
    p.drawImage(QPoint(left, top), image_);
  }

  // Copying pixels is only the same as drawing when the painter draws whole pixels of a raster
  // picture unchanged: a printer or a scaled painter gets the figures themselves.
  static bool Usable(const QPainter& p, int s) {
    const QPaintEngine* engine = p.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster &&
           p.deviceTransform().type() == QTransform::TxNone && p.opacity() == 1.0 &&
           p.compositionMode() == QPainter::CompositionMode_SourceOver && s >= 0 && s <= 200;
  }

 private:
  struct Run {
    int row, column, length;
  };

  // A 32-bit picture that the painter draws on without clipping: the stamp's opaque pixels can be
  // written straight into it, which is what drawing the stamp would do, only several times
  // faster. (The picture is the painter's own while it paints: a copy taken meanwhile is deep.)
  bool WritablePicture(QPainter& p) {
    QImage* picture = PixelPicture(p);
    if (!picture) return false;
    bits_ = const_cast<uchar*>(picture->constBits());
    bytesPerLine_ = picture->bytesPerLine();
    width_ = picture->width();
    height_ = picture->height();
    return bits_ != nullptr;
  }

  // The stamp as runs of opaque pixels per row. Any partly transparent pixel (which aliased
  // drawing does not make) would need blending: then the stamp is always drawn.
  void CollectRuns() {
    for (int row = 0; row < image_.height(); ++row) {
      const auto* line = reinterpret_cast<const quint32*>(image_.constScanLine(row));
      int column = 0;
      while (column < image_.width()) {
        const int alpha = qAlpha(line[column]);
        if (alpha == 0) {
          ++column;
          continue;
        }
        if (alpha != 255) {
          runs_.clear();
          pixels_.clear();
          return;
        }
        const int start = column;
        while (column < image_.width() && qAlpha(line[column]) == 255)
          pixels_.push_back(line[column++]);
        runs_.push_back({row, start, column - start});
      }
    }
    direct_ = true;
  }

  QImage image_;
  int margin_ = 0;
  bool direct_ = false;
  std::vector<Run> runs_;
  std::vector<quint32> pixels_;
  uchar* bits_ = nullptr;
  qsizetype bytesPerLine_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace zel
