// Kept pixels of the series: what decides them, how they are taken from a drawing and written
// back.
#include "engine/graph/SeriesPictures.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/PixelPicture.h"
#include "engine/graph/SeriesParts.h"

namespace zel {

namespace {

// The significant bytes of an extended real; the rest of its storage is padding that nothing
// writes in a defined way.
constexpr size_t kRealBytes = 10;
// X and Y of a point as compared.
constexpr size_t kPointBytes = 2 * kRealBytes;
// Kept pixels beyond this are dropped, those used longest ago first.
constexpr size_t kKeepBytes = size_t(192) << 20;
// Series are drawn on a layer the size of the picture before their pixels are kept; on a larger
// picture (an exported bitmap of any size) they are only ever drawn.
constexpr qint64 kMostLayerPixels = qint64(4096) * 4096;

// Everything besides the points that decides the pixels of a series, as bytes.
class KeyWriter {
 public:
  template <typename T>
  void Add(const T& value) {
    const auto* b = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), b, b + sizeof(T));
  }
  void AddReal(Real value) {
    const auto* b = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), b, b + kRealBytes);
  }
  std::vector<unsigned char> bytes;
};

struct Run {
  int row, column, length;
};

struct Kept {
  const Workspace* ws = nullptr;
  std::vector<unsigned char> key;
  std::vector<unsigned char> points;
  std::vector<Run> runs;
  std::vector<quint32> pixels;
  std::uint64_t lastUse = 0;
  bool taken = false;    // runs and pixels hold what the series draws
  bool refused = false;  // it draws partly transparent pixels: never kept

  size_t Bytes() const {
    return key.capacity() + points.capacity() + runs.capacity() * sizeof(Run) +
           pixels.capacity() * 4;
  }
};

// The picture a painter draws on when copied pixels are what drawing gives there: a 32-bit
// raster picture, drawn on without clipping, scaling or blending modes.
QImage* CopyablePicture(const QPainter& p, const GraphFrame& frame, const QPen& pen,
                        const QBrush& background) {
  // Opaque colours overwrite what lies beneath; anything else would blend with it.
  if (pen.color().alpha() != 255 || background.color().alpha() != 255 ||
      pen.style() != Qt::SolidLine)
    return nullptr;
  QImage* picture = PixelPicture(p);
  // Kept pixels are taken from a premultiplied layer.
  if (!picture || picture->format() == QImage::Format_ARGB32 ||
      qint64(picture->width()) * picture->height() > kMostLayerPixels)
    return nullptr;
  // A page larger than its picture draws mostly beside it: that is left to the painter.
  if (frame.PageWidth > picture->width() || frame.PageHeight > picture->height()) return nullptr;
  return picture;
}

std::vector<unsigned char> KeyOf(const QPainter& p, const QImage& picture, const Workspace& ws,
                                 const Series& s, const SeriesMapping& map, const GraphFrame& frame,
                                 const QPen& pen, const QBrush& background) {
  KeyWriter k;
  k.Add(picture.width());
  k.Add(picture.height());
  k.Add(int(p.renderHints()));
  k.Add(frame.PlotLeft);
  k.Add(frame.PlotWidth);
  k.Add(frame.PlotBottom);
  k.Add(frame.PlotHeight);
  k.Add(frame.MarkSize);
  k.Add(frame.BarHalf);
  k.AddReal(map.X.Origin);
  k.AddReal(map.X.Span);
  k.AddReal(map.Y.Origin);
  k.AddReal(map.Y.Span);
  k.Add(ws.LogX);
  k.Add(ws.LogY);
  k.Add(s.SeriesNumber);
  k.Add(s.GraphType);
  k.Add(s.ShowPoints);
  k.Add(pen.color().rgba());
  k.Add(pen.widthF());
  k.Add(int(pen.capStyle()));
  k.Add(int(pen.joinStyle()));
  k.Add(background.color().rgba());
  if (DrawsCurve(s.GraphType)) {
    // The curve of a fit is that of its kind and coefficients: they are either set from outside
    // (the curve is then theirs) or the rounded solution of the points, which are compared too.
    k.Add(s.FitObj.FitKind);
    for (Real c : s.FitObj.Coef)
      k.AddReal(c);
  }
  return std::move(k.bytes);
}

int PointCount(const Series& s) {
  return std::max(0, std::min(s.NumPoints, int(s.DataList.size())));
}

bool SamePoints(const std::vector<unsigned char>& kept, const Series& s) {
  const int count = PointCount(s);
  if (kept.size() != size_t(count) * kPointBytes) return false;
  const unsigned char* k = kept.data();
  for (int i = 0; i < count; ++i, k += kPointBytes) {
    const Tdata& d = s.DataList[size_t(i)];
    if (std::memcmp(k, &d.X, kRealBytes) != 0 || std::memcmp(k + kRealBytes, &d.Y, kRealBytes) != 0)
      return false;
  }
  return true;
}

std::vector<unsigned char> PointsOf(const Series& s) {
  const int count = PointCount(s);
  std::vector<unsigned char> out(size_t(count) * kPointBytes);
  unsigned char* k = out.data();
  for (int i = 0; i < count; ++i, k += kPointBytes) {
    const Tdata& d = s.DataList[size_t(i)];
    std::memcpy(k, &d.X, kRealBytes);
    std::memcpy(k + kRealBytes, &d.Y, kRealBytes);
  }
  return out;
}

// The tiles within `radius` tiles of a marked one (in both directions).
std::vector<unsigned char> NearTiles(const DrawnTiles& drawn, int radius) {
  const int w = drawn.Columns(), h = drawn.Rows();
  std::vector<unsigned char> across(size_t(w) * size_t(h)), near(size_t(w) * size_t(h));
  for (int ty = 0; ty < h; ++ty)
    for (int tx = 0; tx < w; ++tx)
      if (drawn.Marked(tx, ty))
        for (int x = std::max(0, tx - radius); x <= std::min(w - 1, tx + radius); ++x)
          across[size_t(ty) * size_t(w) + size_t(x)] = 1;
  for (int ty = 0; ty < h; ++ty)
    for (int tx = 0; tx < w; ++tx)
      if (across[size_t(ty) * size_t(w) + size_t(tx)])
        for (int y = std::max(0, ty - radius); y <= std::min(h - 1, ty + radius); ++y)
          near[size_t(y) * size_t(w) + size_t(tx)] = 1;
  return near;
}

class SeriesPictures {
 public:
  bool Draw(QPainter& p, const Workspace& ws, Series& s, const SeriesMapping& map,
            const GraphFrame& frame, const QPen& pen, const QBrush& background) {
    QImage* picture = CopyablePicture(p, frame, pen, background);
    if (!picture) return false;
    std::vector<unsigned char> key = KeyOf(p, *picture, ws, s, map, frame, pen, background);
    used_ = true;
    auto found = kept_.find(&s);
    if (found != kept_.end() && found->second.key == key && SamePoints(found->second.points, s)) {
      Kept& kept = found->second;
      kept.ws = &ws;
      kept.lastUse = generation_;
      if (kept.taken) {
        Put(*picture, kept);
        return true;
      }
      if (kept.refused) return false;
      // The second redraw that draws the series the same: its pixels are worth keeping.
      bytes_ -= kept.Bytes();
      kept.taken = Take(p, ws, s, map, frame, pen, background, *picture, kept);
      if (!kept.taken) {
        kept.refused = true;
        kept.runs = {};
        kept.pixels = {};
      }
      bytes_ += kept.Bytes();
      const bool taken = kept.taken;
      if (taken) Put(*picture, kept);
      Trim();  // may drop this one
      return taken;
    }
    // A series drawn for the first time as it is now is drawn straight on the picture, as one
    // that changes at every redraw (being edited, the picture being resized) would be again:
    // only what decides its pixels is noted.
    if (found != kept_.end()) {
      bytes_ -= found->second.Bytes();
      kept_.erase(found);
    }
    Kept fresh;
    fresh.ws = &ws;
    fresh.key = std::move(key);
    fresh.points = PointsOf(s);
    fresh.lastUse = generation_;
    bytes_ += fresh.Bytes();
    kept_.emplace(&s, std::move(fresh));
    Trim();
    return false;
  }

  bool Likely(const QPainter& p, const Workspace& ws, const Series& s, const SeriesMapping& map,
              const GraphFrame& frame, const QPen& pen, const QBrush& background) const {
    const QImage* picture = CopyablePicture(p, frame, pen, background);
    if (!picture) return false;
    const auto found = kept_.find(&s);
    return found != kept_.end() && !found->second.refused &&
           found->second.key == KeyOf(p, *picture, ws, s, map, frame, pen, background);
  }

  void End(const Workspace& ws) {
    if (used_) {
      for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->second.ws == &ws && it->second.lastUse != generation_) {
          bytes_ -= it->second.Bytes();
          it = kept_.erase(it);
        } else {
          ++it;
        }
      }
    }
    used_ = false;
    ++generation_;
  }

  void Drop() {
    kept_.clear();
    bytes_ = 0;
    layer_ = QImage();
  }

 private:
  // Draws the series on the (transparent) layer and takes the pixels it drew from there. False
  // when a pixel came out partly transparent, which copying could not give back.
  bool Take(const QPainter& p, const Workspace& ws, Series& s, const SeriesMapping& map,
            const GraphFrame& frame, const QPen& pen, const QBrush& background,
            const QImage& picture, Kept& out) {
    if (layer_.size() != picture.size()) {
      layer_ = QImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
      if (layer_.isNull()) return false;
      layer_.fill(Qt::transparent);
    }
    DrawnTiles drawn(layer_.width(), layer_.height());
    {
      QPainter lp(&layer_);
      lp.setRenderHints(p.renderHints());
      lp.setPen(pen);
      lp.setBrush(background);
      if (DrawsCurve(s.GraphType)) DrawCurve(lp, ws, s, map, frame, &drawn);
      DrawPoints(lp, ws, s, map, frame, pen, background, &drawn);
    }
    // Markers, bar halves, the pen and its square caps reach no further than this beyond the
    // points marked, and the points marked along a line lie Step / 2 from any of its pixels.
    const int tile = 1 << DrawnTiles::Shift;
    const int penWidth = int(std::ceil(pen.widthF()));
    const int reach = std::max(frame.MarkSize, frame.BarHalf) + penWidth + DrawnTiles::Step / 2 + 2;
    const std::vector<unsigned char> near = NearTiles(drawn, (reach + tile - 1) / tile);
    bool whole = true;
    for (int y = 0; y < layer_.height(); ++y) {
      auto* line = reinterpret_cast<quint32*>(layer_.scanLine(y));
      const unsigned char* tiles =
          near.data() + size_t(y >> DrawnTiles::Shift) * size_t(drawn.Columns());
      for (int tx = 0; tx < drawn.Columns();) {
        if (!tiles[tx]) {
          ++tx;
          continue;
        }
        int end = tx;
        while (end < drawn.Columns() && tiles[end])
          ++end;
        const int right = std::min(layer_.width(), end * tile);
        int x = tx * tile;
        tx = end;
        while (x < right) {
          // Most of a tile is untouched: step over it four pixels at a time.
          while (x + 4 <= right) {
            std::uint64_t a, b;
            std::memcpy(&a, line + x, 8);
            std::memcpy(&b, line + x + 2, 8);
            if ((a | b) != 0) break;
            x += 4;
          }
          if (x < right && line[x] == 0) {
            ++x;
            continue;
          }
          const int start = x;
          while (x < right && line[x] != 0) {
            if (qAlpha(line[x]) != 255) whole = false;
            out.pixels.push_back(line[x]);
            ++x;
          }
          if (x > start) {
            out.runs.push_back({y, start, x - start});
            std::memset(line + start, 0, size_t(x - start) * 4);
          }
        }
      }
    }
    return whole;
  }

  // Writes kept pixels into the picture, as drawing them would.
  static void Put(QImage& picture, const Kept& kept) {
    // The picture is the painter's own while it paints: writing into it does not detach it.
    auto* bits = const_cast<uchar*>(picture.constBits());
    const qsizetype stride = picture.bytesPerLine();
    const quint32* source = kept.pixels.data();
    for (const Run& r : kept.runs) {
      std::memcpy(bits + qsizetype(r.row) * stride + qsizetype(r.column) * 4, source,
                  size_t(r.length) * 4);
      source += r.length;
    }
  }

  void Trim() {
    while (bytes_ > kKeepBytes && kept_.size() > 1) {
      auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
      });
      bytes_ -= oldest->second.Bytes();
      kept_.erase(oldest);
    }
  }

  std::unordered_map<const Series*, Kept> kept_;
  size_t bytes_ = 0;
  std::uint64_t generation_ = 1;
  bool used_ = false;
  QImage layer_;  // transparent between uses
};

SeriesPictures& Pictures() {
  // Each thread that draws keeps its own.
  thread_local SeriesPictures pictures;
  return pictures;
}

thread_local bool keeping = true;

}  // namespace

bool DrawSeriesPicture(QPainter& p, const Workspace& ws, Series& s, const SeriesMapping& map,
                       const GraphFrame& frame, const QPen& pen, const QBrush& background) {
  return keeping && Pictures().Draw(p, ws, s, map, frame, pen, background);
}

bool SeriesPictureLikely(const QPainter& p, const Workspace& ws, const Series& s,
                         const SeriesMapping& map, const GraphFrame& frame, const QPen& pen,
                         const QBrush& background) {
  return keeping && Pictures().Likely(p, ws, s, map, frame, pen, background);
}

void EndSeriesPictures(const Workspace& ws) {
  Pictures().End(ws);
}

void DropSeriesPictures() {
  Pictures().Drop();
}

void KeepSeriesPictures(bool keep) {
  keeping = keep;
  if (!keep) Pictures().Drop();
}

bool SeriesPicturesKept() {
  return keeping;
}

}  // namespace zel
