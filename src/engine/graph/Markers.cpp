// The marker shapes of the series numbers, drawn as figures.
#include <QPaintEngine>
#include <QPainter>
#include <array>
#include <iterator>
#include <vector>

#include "engine/graph/DrawGraph.h"
#include "engine/graph/SeriesDraw.h"

namespace zel {

bool MarkerIsStrokes(int seriesNumber) {
  switch (seriesNumber) {
    case 1:
    case 6:
    case 10:
    case 15:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return true;
    default:
      return false;
  }
}

void AppendMarkerStrokes(int n, int x, int y, int s, std::vector<QLine>& out) {
  const int l = x - s, r = x + s, t = y - s, b = y + s;
  switch (n) {
    case 1:  // cross
      out.emplace_back(l, t, r, b);
      out.emplace_back(r, t, l, b);
      break;
    case 6:  // plus
      out.emplace_back(l, y, r, y);
      out.emplace_back(x, t, x, b);
      break;
    case 10:  // I-beam
      out.emplace_back(l, t, r, t);
      out.emplace_back(l, b, r, b);
      out.emplace_back(x, t, x, b);
      break;
    case 15:  // H
      out.emplace_back(l, t, l, b);
      out.emplace_back(r, t, r, b);
      out.emplace_back(l, y, r, y);
      break;
    case 17:  // U
      out.emplace_back(l, t, l, b);
      out.emplace_back(r, b, l, b);
      out.emplace_back(r, b, r, t);
      break;
    case 18:  // Z
      out.emplace_back(l, t, r, t);
      out.emplace_back(l, b, r, t);
      out.emplace_back(l, b, r, b);
      break;
    case 19:  // mirrored Z
      out.emplace_back(l, t, r, t);
      out.emplace_back(l, t, r, b);
      out.emplace_back(l, b, r, b);
      break;
    case 20:  // upside-down U
      out.emplace_back(l, b, l, t);
      out.emplace_back(r, t, l, t);
      out.emplace_back(r, t, r, b);
      break;
    case 21:  // bracket open to the left
      out.emplace_back(l, t, r, t);
      out.emplace_back(r, b, r, t);
      out.emplace_back(r, b, l, b);
      break;
    default:
      break;
  }
}

void DrawMarker(QPainter& p, int n, int x, int y, int s) {
  if (MarkerIsStrokes(n)) {
    std::vector<QLine> lines;
    lines.reserve(3);
    AppendMarkerStrokes(n, x, y, s, lines);
    p.drawLines(lines.data(), int(lines.size()));
    return;
  }
  const int l = x - s, r = x + s, t = y - s, b = y + s;
  // The inside first, then the outline as separate edges, so that every corner gets its pixel.
  // (Only pixels have corners to miss: a document page, printed or exported as PDF or SVG,
  // outlines the filled figure in one go, which keeps a page of many markers small.)
  const QPaintEngine* engine = p.paintEngine();
  const bool document =
      engine && (engine->type() == QPaintEngine::Pdf || engine->type() == QPaintEngine::SVG);
  auto polygon = [&p, document](std::initializer_list<QPoint> points) {
    if (document) {
      p.drawPolygon(std::data(points), int(points.size()));
      return;
    }
    const QPen pen = p.pen();
    p.setPen(Qt::NoPen);
    p.drawPolygon(std::data(points), int(points.size()));
    p.setPen(pen);
    std::array<QLine, 5> edges;
    const QPoint* v = std::data(points);
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
      edges[i] = QLine(v[i], v[(i + 1) % n]);
    p.drawLines(edges.data(), int(n));
  };
  // A rectangle from corner to corner, outlined through both.
  auto rectangle = [&p](int x1, int y1, int x2, int y2) {
    p.drawRect(QRect(x1, y1, x2 - x1, y2 - y1));
  };
  switch (n) {
    case 3:  // triangle pointing up
      polygon({{l, b}, {r, b}, {x, t}});
      break;
    case 4:  // square
      rectangle(l, t, r, b);
      break;
    case 5:  // diamond
      polygon({{l, y}, {x, t}, {r, y}, {x, b}});
      break;
    case 7:  // two squares, top-left and bottom-right
      rectangle(l, t, x, y);
      rectangle(x, y, r, b);
      break;
    case 8:  // triangle pointing down
      polygon({{l, t}, {r, t}, {x, b}});
      break;
    case 9:  // house
      polygon({{l, y}, {x, t}, {r, y}, {r, b}, {l, b}});
      break;
    case 11:  // bow tie
      polygon({{l, b}, {l, t}, {r, b}, {r, t}});
      break;
    case 12:  // hourglass
      polygon({{l, b}, {r, b}, {l, t}, {r, t}});
      break;
    case 13:  // crossed kite, lower
      polygon({{l, y}, {r, y}, {x, b}, {x, t}});
      break;
    case 14:  // crossed kite, upper
      polygon({{l, y}, {r, y}, {x, t}, {x, b}});
      break;
    case 16:  // two squares, top-right and bottom-left
      rectangle(x, t, r, y);
      rectangle(l, y, x, b);
      break;
    default:  // 2 and anything unknown: circle
      p.drawEllipse(QRect(l, t, 2 * s, 2 * s));
      break;
  }
}

}  // namespace zel
