// Line shapes drawn once by the painter's engine and written as runs wherever they recur.
#include "engine/graph/LineStamps.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/graph/PixelPicture.h"

namespace zel {

namespace {

// Slanted lines longer than this either way are drawn by the painter: dense data has short
// lines, and a long one costs the painter little next to its length. Lines along a row or a
// column (dense data has many, joined within a pixel column) may be longer.
constexpr int kLongest = 64;
constexpr int kSide = 2 * kLongest + 1;
constexpr int kLongestStraight = 2048;
constexpr int kStraightSide = 2 * kLongestStraight + 1;
// Pens wider than this are drawn by the painter.
constexpr qreal kWidest = 8;
// Room around a line in its shape's picture, beyond any pen end or side.
constexpr int kMargin = int(kWidest) + 2;
constexpr int kScratch = 2 * (kLongest + kMargin) + 1;
// Kept runs beyond this are all let go (about 8 MB).
constexpr size_t kMostRuns = size_t(1) << 20;

constexpr std::int32_t kUnknown = -1;
constexpr std::int32_t kRefused = -2;

struct Run {
  std::int16_t row, column, length;
};

struct Shape {
  std::uint32_t first = 0, count = 0;
  int top = 0, bottom = 0, left = 0, right = 0;  // pixel bounds from the line's start
};

// The shapes of one pen: an index by the line's step in each direction.
struct PenShapes {
  qreal width = 0;
  Qt::PenCapStyle cap = Qt::SquareCap;
  Qt::PenJoinStyle join = Qt::BevelJoin;
  std::vector<std::int32_t> index = std::vector<std::int32_t>(size_t(kSide) * kSide, kUnknown);
  std::vector<std::int32_t> across = std::vector<std::int32_t>(kStraightSide, kUnknown);
  std::vector<std::int32_t> down = std::vector<std::int32_t>(kStraightSide, kUnknown);

  // Where the shape of a line by (dx, dy) is noted; null for one the painter draws.
  std::int32_t* Slot(int dx, int dy) {
    if (std::abs(dx) <= kLongest && std::abs(dy) <= kLongest)
      return &index[size_t(dy + kLongest) * kSide + size_t(dx + kLongest)];
    if (dy == 0 && std::abs(dx) <= kLongestStraight) return &across[size_t(dx + kLongestStraight)];
    if (dx == 0 && std::abs(dy) <= kLongestStraight) return &down[size_t(dy + kLongestStraight)];
    return nullptr;
  }
};

class LineShapes {
 public:
  PenShapes& For(const QPen& pen) {
    for (PenShapes& s : pens_)
      if (s.width == pen.widthF() && s.cap == pen.capStyle() && s.join == pen.joinStyle()) return s;
    PenShapes& s = pens_.emplace_back();
    s.width = pen.widthF();
    s.cap = pen.capStyle();
    s.join = pen.joinStyle();
    return s;
  }

  // The shape of the line from (0, 0) by (dx, dy) with `pen`, drawn by the engine of `like`
  // when met for the first time; null when its pixels are not all opaque.
  const Shape* Find(PenShapes& shapes, const QPen& pen, const QPainter& like, int dx, int dy) {
    std::int32_t* slot = shapes.Slot(dx, dy);
    if (!slot) return nullptr;
    if (*slot == kUnknown) *slot = Make(pen, like, dx, dy);
    return *slot >= 0 ? &shapes_[size_t(*slot)] : nullptr;
  }

  const Run* Runs(const Shape& s) const { return runs_.data() + s.first; }

  void TrimAfterUse() {
    if (runs_.size() > kMostRuns) Drop();
  }

  void Drop() {
    pens_.clear();
    shapes_.clear();
    runs_.clear();
  }

 private:
  std::int32_t Make(const QPen& pen, const QPainter& like, int dx, int dy) {
    // Short lines share one picture, cleared after each; a long straight one gets its own.
    const bool own = std::abs(dx) > kLongest || std::abs(dy) > kLongest;
    QImage longLine;
    if (own) {
      longLine = QImage(2 * (std::abs(dx) + kMargin) + 1, 2 * (std::abs(dy) + kMargin) + 1,
                        QImage::Format_ARGB32_Premultiplied);
      if (longLine.isNull()) return kRefused;
      longLine.fill(Qt::transparent);
    } else if (scratch_.isNull()) {
      scratch_ = QImage(kScratch, kScratch, QImage::Format_ARGB32_Premultiplied);
      if (scratch_.isNull()) return kRefused;
      scratch_.fill(Qt::transparent);
    }
    QImage& picture = own ? longLine : scratch_;
    const int originX = std::abs(dx) + kMargin, originY = std::abs(dy) + kMargin;
    {
      QPainter sp(&picture);
      sp.setRenderHints(like.renderHints());
      sp.setPen(pen);
      sp.drawLine(originX, originY, originX + dx, originY + dy);
    }
    // Only the rows and columns the line and its pen can reach are looked at, then cleared.
    const int top = originY + std::min(0, dy) - kMargin;
    const int bottom = originY + std::max(0, dy) + kMargin;
    const int left = originX + std::min(0, dx) - kMargin;
    const int right = originX + std::max(0, dx) + kMargin;
    Shape shape;
    shape.first = std::uint32_t(runs_.size());
    shape.top = shape.left = INT32_MAX;
    shape.bottom = shape.right = INT32_MIN;
    bool opaque = true;
    for (int y = top; y <= bottom; ++y) {
      auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
      int x = left;
      while (x <= right) {
        if (line[x] == 0) {
          ++x;
          continue;
        }
        const int start = x;
        while (x <= right && line[x] != 0) {
          if (qAlpha(line[x]) != 255) opaque = false;
          ++x;
        }
        runs_.push_back(
            {std::int16_t(y - originY), std::int16_t(start - originX), std::int16_t(x - start)});
        shape.top = std::min(shape.top, y - originY);
        shape.bottom = std::max(shape.bottom, y - originY);
        shape.left = std::min(shape.left, start - originX);
        shape.right = std::max(shape.right, x - 1 - originX);
      }
      std::fill(line + left, line + right + 1, 0u);
    }
    shape.count = std::uint32_t(runs_.size()) - shape.first;
    if (!opaque || shape.count == 0) {
      runs_.resize(shape.first);
      return kRefused;
    }
    shapes_.push_back(shape);
    return std::int32_t(shapes_.size() - 1);
  }

  std::vector<PenShapes> pens_;
  std::vector<Shape> shapes_;
  std::vector<Run> runs_;
  QImage scratch_;  // transparent between uses
};

LineShapes& Shapes() {
  // Each thread that draws keeps its own.
  thread_local LineShapes shapes;
  return shapes;
}

// The picture a painter draws on when written runs are what drawing gives there: a picture of
// whole pixels, drawn on with an opaque solid pen, aliased.
QImage* StampablePicture(const QPainter& p) {
  const QPen& pen = p.pen();
  if (p.testRenderHint(QPainter::Antialiasing) || pen.style() != Qt::SolidLine ||
      pen.brush().style() != Qt::SolidPattern || pen.color().alpha() != 255 ||
      pen.widthF() > kWidest)
    return nullptr;
  return PixelPicture(p);
}

}  // namespace

size_t DrawLinesStamped(QPainter& p, const std::vector<QLine>& lines) {
  if (lines.empty()) return 0;
  QImage* picture = StampablePicture(p);
  if (!picture) {
    p.drawLines(lines.data(), int(lines.size()));
    return 0;
  }
  const QPen pen = p.pen();
  // An opaque colour is written as it stands, whatever the picture's 32-bit format.
  const quint32 colour = pen.color().rgba();
  LineShapes& shapes = Shapes();
  PenShapes& penShapes = shapes.For(pen);
  // The picture is the painter's own while it paints: writing into it does not detach it.
  auto* bits = const_cast<uchar*>(picture->constBits());
  const qsizetype stride = picture->bytesPerLine();
  const int width = picture->width(), height = picture->height();
  std::vector<QLine> painted;
  for (const QLine& l : lines) {
    const int dx = l.x2() - l.x1(), dy = l.y2() - l.y1();
    const Shape* shape = shapes.Find(penShapes, pen, p, dx, dy);
    const qint64 x = l.x1(), y = l.y1();
    if (!shape || x + shape->left < 0 || x + shape->right >= width || y + shape->top < 0 ||
        y + shape->bottom >= height) {
      painted.push_back(l);
      continue;
    }
    const Run* run = shapes.Runs(*shape);
    for (std::uint32_t i = 0; i < shape->count; ++i, ++run) {
      auto* row = reinterpret_cast<quint32*>(bits + (y + run->row) * stride);
      std::fill_n(row + x + run->column, run->length, colour);
    }
  }
  if (!painted.empty()) p.drawLines(painted.data(), int(painted.size()));
  shapes.TrimAfterUse();
  return lines.size() - painted.size();
}

void DropLineShapes() {
  Shapes().Drop();
}

}  // namespace zel
