/*
 * Turns a graph page into a PNG, BMP, SVG or PDF file. Page geometry is worked out first, then one
 * shared drawing routine paints the page onto an image, an SVG generator or a PDF writer. Raster
 * pictures are encoded straight into a save file, while vector pictures are built in memory and
 * copied there once complete. The target is replaced only by the final commit, so a failure before
 * it leaves an earlier file of that name as it was.
 */
#include "batch/GraphExport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "engine/core/Workspace.h"
#include "engine/graph/DrawGraph.h"

namespace zel {

namespace {

// The graph's point sizes are those of a 96-dpi screen on every device.
constexpr int Dpi = 96;
// 96 dots an inch over 0.0254 m is 3779.5 dots a metre, rounded to a whole number because QImage
// stores one.
constexpr int DotsPerMeter = 3780;

// The smallest window the graph draws in.
constexpr int MinWindowWidth = 160;
constexpr int MinWindowHeight = 120;

// The graph gets the page's area, not the picture's: the strip left for the menu bar lies below
// PageHeight.
void DrawPage(QPainter& p, Workspace& ws, const GraphPage& page) {
  DrawGraph(p, ws, page.PageWidth, page.PageHeight, page.ScreenClass);
}

// One PNG chunk: length, type, data, CRC of type and data.
bool WriteChunk(QIODevice& out, const char type[4], const unsigned char* data, size_t size) {
  // PNG stores its integers with the high byte first; the shifts give that on a host of either
  // byte order.
  auto be32 = [](quint32 v, unsigned char* b) {
    b[0] = uchar(v >> 24);
    b[1] = uchar(v >> 16);
    b[2] = uchar(v >> 8);
    b[3] = uchar(v);
  };
  unsigned char head[8], tail[4];
  be32(quint32(size), head);
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, head + 4, 4);
  // IEND has no data, and crc32 given a null buffer returns its initial value, which would lose
  // the sum over the type.
  if (size) crc = crc32(crc, data, uInt(size));
  be32(quint32(crc), tail);
  return out.write(reinterpret_cast<const char*>(head), 8) == 8 &&
         (size == 0 ||
          out.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size)) &&
         out.write(reinterpret_cast<const char*>(tail), 4) == 4;
}

// The picture as an 8-bit RGB PNG, streamed row by row. The picture is large fields of one
// colour: rows without a filter at a low zlib level pack it as small as the adaptive filters
// and the default level do, in a quarter of the time.
bool WritePng(QIODevice& out, const QImage& source) {
  // The row loop reads pixels as QRgb, so other formats are converted to 32 bits first. Alpha is
  // not written.
  const QImage picture =
      source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
          ? source
          : source.convertToFormat(QImage::Format_RGB32);
  if (picture.isNull()) return false;
  const int w = picture.width(), h = picture.height();
  static const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (out.write(reinterpret_cast<const char*>(signature), 8) != 8) return false;

  // The last three bytes stay zero: deflate compression, the standard filter method and no
  // interlacing.
  unsigned char header[13] = {};
  auto be32 = [](quint32 v, unsigned char* b) {
    b[0] = uchar(v >> 24);
    b[1] = uchar(v >> 16);
    b[2] = uchar(v >> 8);
    b[3] = uchar(v);
  };
  be32(quint32(w), header);
  be32(quint32(h), header + 4);
  header[8] = 8;  // bits per sample
  header[9] = 2;  // RGB
  if (!WriteChunk(out, "IHDR", header, sizeof header)) return false;
  unsigned char phys[9] = {};
  be32(quint32(picture.dotsPerMeterX()), phys);
  be32(quint32(picture.dotsPerMeterY()), phys + 4);
  phys[8] = 1;  // per metre
  // The resolution is optional and is left out unless both values are positive. PNG wants this
  // chunk ahead of the first IDAT.
  if (picture.dotsPerMeterX() > 0 && picture.dotsPerMeterY() > 0 &&
      !WriteChunk(out, "pHYs", phys, sizeof phys))
    return false;

  z_stream z{};
  if (deflateInit(&z, 2) != Z_OK) return false;
  // One filter byte and three bytes a pixel: a picture 1600 wide needs 4801 bytes a row.
  std::vector<unsigned char> row(1 + 3 * size_t(w));
  std::vector<unsigned char> packed(size_t(1) << 16);
  bool ok = true;
  // Runs deflate until it leaves room in the buffer, which means the row is used up; with
  // Z_FINISH, until the stream ends. Each filling becomes one IDAT chunk of at most 64 KiB. zlib
  // often holds a row back, and then no chunk is written. Z_BUF_ERROR only says there was nothing
  // left to do, so it is not a failure.
  auto drain = [&](int flush) {
    int status = Z_OK;
    do {
      z.next_out = packed.data();
      z.avail_out = uInt(packed.size());
      status = deflate(&z, flush);
      const size_t n = packed.size() - z.avail_out;
      if (status == Z_STREAM_ERROR || (n && !WriteChunk(out, "IDAT", packed.data(), n))) {
        ok = false;
        return;
      }
    } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
  };
  for (int y = 0; y < h && ok; ++y) {
    const QRgb* px = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    unsigned char* d = row.data();
    *d++ = 0;  // no filter
    for (int x = 0; x < w; ++x) {
      *d++ = uchar(qRed(px[x]));
      *d++ = uchar(qGreen(px[x]));
      *d++ = uchar(qBlue(px[x]));
    }
    z.next_in = row.data();
    z.avail_in = uInt(row.size());
    drain(Z_NO_FLUSH);
  }
  if (ok) drain(Z_FINISH);
  // Runs after a failed write too, since it frees zlib's state.
  deflateEnd(&z);
  return ok && WriteChunk(out, "IEND", nullptr, 0);
}

bool WriteRaster(QSaveFile& file, const QImage& picture, PictureFormat format) {
  return format == PictureFormat::Png ? WritePng(file, picture) : picture.save(&file, "BMP");
}

// The vector writers draw into memory first: they may close the device they write to, which a
// file that is only replaced on success must not see.
bool WriteSvg(QBuffer& out, Workspace& ws, const GraphPage& page) {
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  // Size and view box are equal, so one drawing unit is one pixel.
  svg.setSize(QSize(page.Width, page.Height));
  svg.setViewBox(QRect(0, 0, page.Width, page.Height));
  svg.setResolution(Dpi);
  svg.setTitle(QStringLiteral("Graph"));
  svg.setDescription(QStringLiteral("Zelvo Graphics"));
  QPainter p;
  if (!p.begin(&svg)) return false;
  DrawPage(p, ws, page);
  // Ending the painter completes the document; the caller may use the bytes only after that.
  return p.end();
}

bool WritePdf(QBuffer& out, Workspace& ws, const GraphPage& page) {
  QPdfWriter pdf(&out);
  pdf.setCreator(QStringLiteral("Zelvo Graphics"));
  pdf.setTitle(QStringLiteral("Graph"));
  pdf.setResolution(Dpi);
  // One page exactly the size of the picture, in points at 96 pixels an inch.
  const QSizeF points(page.Width * 72.0 / Dpi, page.Height * 72.0 / Dpi);
  // 1600 x 1200 pixels become 1200 x 900 points. ExactMatch keeps Qt from taking a standard paper
  // size that is merely close.
  if (!pdf.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch)))
    return false;
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p;
  if (!p.begin(&pdf)) return false;
  DrawPage(p, ws, page);
  return p.end();
}

}  // namespace

// A 1600 x 1200 window with a bar of 20 gives a page of 1600 x 1160. Small sizes are raised to the
// minimum first, so the screen class follows the raised width.
GraphPage GraphWindowPage(int width, int height, int menuBarHeight) {
  GraphPage page;
  page.Width = std::max(width, MinWindowWidth);
  page.Height = std::max(height, MinWindowHeight);
  page.PageWidth = page.Width;
  page.PageHeight = page.Height - 2 * std::max(menuBarHeight, 0);
  page.ScreenClass = ScreenSizeClass(page.Width);
  return page;
}

// Only the part after the last dot counts, in any case: "plot.v2.PNG" is Png, and a name without a
// dot is Unknown.
PictureFormat PictureFormatOf(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == QLatin1String("png")) return PictureFormat::Png;
  if (ext == QLatin1String("bmp")) return PictureFormat::Bmp;
  if (ext == QLatin1String("svg")) return PictureFormat::Svg;
  if (ext == QLatin1String("pdf")) return PictureFormat::Pdf;
  return PictureFormat::Unknown;
}

QString PictureExtension(PictureFormat format) {
  switch (format) {
    case PictureFormat::Png:
      return QStringLiteral("png");
    case PictureFormat::Bmp:
      return QStringLiteral("bmp");
    case PictureFormat::Svg:
      return QStringLiteral("svg");
    case PictureFormat::Pdf:
      return QStringLiteral("pdf");
    case PictureFormat::Unknown:
      break;
  }
  return QString();
}

QImage RenderGraphPicture(Workspace& ws, const GraphPage& page) {
  QImage picture(std::max(page.Width, 1), std::max(page.Height, 1), QImage::Format_RGB32);
  // A null image means it could not be allocated; the caller tests for it.
  if (picture.isNull()) return picture;
  // Set before painting, because the painter turns point sizes into pixels by the image's
  // resolution. WritePng stores the same values in the file.
  picture.setDotsPerMeterX(DotsPerMeter);
  picture.setDotsPerMeterY(DotsPerMeter);
  QPainter p(&picture);
  DrawPage(p, ws, page);
  return picture;
}

// A given screenPicture is written as it is, for PNG and BMP only; the vector formats draw the
// page anew. On failure the reason goes to why, which may be null.
bool WriteGraphPicture(Workspace& ws, const GraphPage& page, const QString& fileName,
                       PictureFormat format, QString* why, const QImage* screenPicture) {
  auto fail = [why](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  if (format == PictureFormat::Unknown)
    return fail(QStringLiteral("the picture format is not known"));

  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  bool ok = false;
  switch (format) {
    case PictureFormat::Png:
    case PictureFormat::Bmp: {
      const QImage picture = screenPicture ? *screenPicture : RenderGraphPicture(ws, page);
      if (picture.isNull()) {
        file.cancelWriting();
        return fail(QStringLiteral("there is not enough memory for a picture of %1 x %2 pixels")
                        .arg(page.Width)
                        .arg(page.Height));
      }
      ok = WriteRaster(file, picture, format);
      break;
    }
    case PictureFormat::Svg:
    case PictureFormat::Pdf: {
      QByteArray bytes;
      QBuffer out(&bytes);
      out.open(QIODevice::WriteOnly);
      ok = format == PictureFormat::Svg ? WriteSvg(out, ws, page) : WritePdf(out, ws, page);
      // A short write counts as a failure, so a truncated document is never committed.
      ok = ok && file.write(bytes) == bytes.size();
      break;
    }
    case PictureFormat::Unknown:
      break;
  }
  if (ok && file.error() == QFileDevice::NoError && file.commit()) return true;
  // The reason is read before cancelWriting, which sets an error of its own on the file. Without a
  // file error, the encoder or painter is what failed.
  const QString reason = file.error() != QFileDevice::NoError
                             ? file.errorString()
                             : QStringLiteral("the picture could not be encoded");
  file.cancelWriting();
  return fail(reason);
}

}  // namespace zel
