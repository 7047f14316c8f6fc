#pragma once

class QBrush;
class QPainter;
class QPen;

namespace zel {

class Workspace;
class Series;
struct GraphFrame;
struct SeriesMapping;

// The curve, markers, bars and line of a series on a raster picture are opaque pixels written
// over whatever lay beneath, so the pixels a series drew can be kept and written again when a
// later redraw would draw the same: same points, same fit, same mapping, plot, sizes and
// colours on a picture of the same size. An edit of one series then draws that series only; a
// redraw with nothing changed copies pixels. What decides the pixels is compared in full (every
// point, bit for bit), so nothing that changes the picture can leave an old copy in use.

// Puts the curve and points of `s` on the painter's picture: the kept pixels when they are
// still what drawing would give, else drawn afresh (and kept). False, with nothing drawn, when
// the painter's picture cannot take copied pixels (a printer, a document, a clipped or scaled
// painter): the caller then draws.
bool DrawSeriesPicture(QPainter& p, const Workspace& ws, Series& s, const SeriesMapping& map,
                       const GraphFrame& frame, const QPen& pen, const QBrush& background);

// Whether DrawSeriesPicture is likely to put the series on the picture itself (everything but
// its points is as when it was kept): a guess, cheap to make, for deciding on work ahead of the
// drawing; DrawSeriesPicture still decides.
bool SeriesPictureLikely(const QPainter& p, const Workspace& ws, const Series& s,
                         const SeriesMapping& map, const GraphFrame& frame, const QPen& pen,
                         const QBrush& background);

// After a redraw of `ws`: kept pixels of its series that this redraw did not use are dropped
// (the series is gone or hidden).
void EndSeriesPictures(const Workspace& ws);

// Forgets every kept picture, so that the next redraw draws every series.
void DropSeriesPictures();

// Whether this thread keeps pictures at all (it does unless told). A program that draws each
// graph once has no later redraw to copy them to: it draws every series straight.
void KeepSeriesPictures(bool keep);
bool SeriesPicturesKept();

}  // namespace zel
