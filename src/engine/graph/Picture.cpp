#include "engine/graph/Picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QSysInfo>
#include <algorithm>
#include <csetjmp>

#include <png.h>

#include "engine/core/Workspace.h"
#include "engine/files/FileReplace.h"
#include "engine/graph/DrawGraph.h"

namespace zel {

namespace {

// The graph's point sizes are those of a 96-dpi screen on every device.
constexpr int Dpi = 96;

// Pictures are saved only where a file can be made beside the old one: a half-written picture
// is worth nothing.
constexpr FileReplacer::InPlaceWrite PictureInPlace = FileReplacer::InPlaceWrite::Refused;

void DrawPage(QPainter& p, Workspace& ws, const GraphPage& page) {
  DrawGraph(p, ws, page.PageWidth, page.PageHeight, page.ScreenClass);
}

QString EncodingFailure() {
  return QStringLiteral("the picture could not be encoded");
}

// libpng hands every piece of the file here; a refused write ends the encoding at once.
void PngWrite(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<FileReplacer*>(png_get_io_ptr(png));
  if (!out->Write(reinterpret_cast<const char*>(data), qint64(size))) png_error(png, "write");
}
void PngFlush(png_structp) {}  // the replacer flushes once, when the file is complete
[[noreturn]] void PngFail(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void PngWarn(png_structp, png_const_charp) {}

// The picture as an 8-bit RGB PNG, streamed row by row straight from the picture's pixels. The
// picture is large fields of one colour: rows without a filter at a low zlib level pack it as
// small as the adaptive filters and the default level do, in a quarter of the time. libpng
// leaves by a jump on any failure, so nothing here owns anything that must be destroyed.
bool EncodePng(FileReplacer& out, const QImage& picture) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngWarn);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_compression_level(png, 2);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_buffer_size(png, png_size_t(1) << 16);
  png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  if (picture.dotsPerMeterX() > 0 && picture.dotsPerMeterY() > 0)
    png_set_pHYs(png, info, png_uint_32(picture.dotsPerMeterX()),
                 png_uint_32(picture.dotsPerMeterY()), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  // A 32-bit pixel is one word 0xffRRGGBB: blue, green, red, pad in memory on a little-endian
  // machine, pad, red, green, blue on a big-endian one. The pad byte is dropped.
  if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
  } else {
    png_set_filler(png, 0, PNG_FILLER_BEFORE);
  }
  for (int y = 0; y < picture.height(); ++y)
    png_write_row(png, picture.constScanLine(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePng(const QImage& source, const QString& fileName, QString* why) {
  const QImage picture =
      source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
          ? source
          : source.convertToFormat(QImage::Format_RGB32);
  if (picture.isNull()) {
    if (why) *why = EncodingFailure();
    return false;
  }
  FileReplacer file(fileName, PictureInPlace);
  bool ok = file.Open();
  QString reason = file.ErrorString();
  if (ok) {
    ok = EncodePng(file, picture);
    // A failed write has its reason; anything else failed in the encoder.
    reason = file.ErrorString().isEmpty() ? EncodingFailure() : file.ErrorString();
  }
  if (ok && file.Commit()) return true;
  if (ok) reason = file.ErrorString();
  file.Cancel();
  if (why) *why = reason;
  return false;
}

// The vector writers draw into memory first: they may close the device they write to, which a
// file that is only replaced on success must not see.
bool DrawSvg(QBuffer& out, Workspace& ws, const GraphPage& page) {
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setSize(QSize(page.Width, page.Height));
  svg.setViewBox(QRect(0, 0, page.Width, page.Height));
  svg.setResolution(Dpi);
  svg.setTitle(QStringLiteral("Graph"));
  svg.setDescription(QStringLiteral("Zelvo Graphics"));
  QPainter p;
  if (!p.begin(&svg)) return false;
  DrawPage(p, ws, page);
  return p.end();
}

// Titles may hold control characters, which XML allows in no form, not even escaped. The screen
// draws each as a box, the font having no sign for it; the picture shows the same box (U+25A1).
// U+FFFE and U+FFFF, no characters either, go the same way.
QByteArray XmlCharactersOnly(const QByteArray& svg) {
  static const QByteArray box = QByteArrayLiteral("\xE2\x96\xA1");
  auto refused = [&svg](qsizetype i) -> int {  // the length of a refused character at i, or 0
    const auto c = uchar(svg[i]);
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r' ? 0 : 1;
    if (c == 0xEF && i + 2 < svg.size() && uchar(svg[i + 1]) == 0xBF &&
        (uchar(svg[i + 2]) == 0xBE || uchar(svg[i + 2]) == 0xBF))
      return 3;
    return 0;
  };
  qsizetype i = 0;
  while (i < svg.size() && refused(i) == 0)
    ++i;
  if (i == svg.size()) return svg;
  QByteArray out = svg.left(i);
  while (i < svg.size()) {
    if (const int n = refused(i)) {
      out += box;
      i += n;
    } else {
      out += svg[i++];
    }
  }
  return out;
}

bool DrawPdf(QBuffer& out, Workspace& ws, const GraphPage& page) {
  QPdfWriter pdf(&out);
  pdf.setCreator(QStringLiteral("Zelvo Graphics"));
  pdf.setTitle(QStringLiteral("Graph"));
  pdf.setResolution(Dpi);
  // One page exactly the size of the picture, in points at 96 pixels an inch.
  const QSizeF points(page.Width * 72.0 / Dpi, page.Height * 72.0 / Dpi);
  if (!pdf.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch)))
    return false;
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p;
  if (!p.begin(&pdf)) return false;
  DrawPage(p, ws, page);
  return p.end();
}

}  // namespace

GraphPage GraphWindowPage(int width, int height, int menuBarHeight, int screenClass) {
  GraphPage page;
  page.Width = std::max(width, MinGraphWindowWidth);
  page.Height = std::max(height, MinGraphWindowHeight);
  page.PageWidth = page.Width;
  page.PageHeight = page.Height - 2 * std::max(menuBarHeight, 0);
  page.ScreenClass = screenClass;
  return page;
}

QImage ScreenGraphBitmap(int screenWidth, int screenHeight, int menuBarHeight) {
  QImage bitmap(std::max(1, screenWidth), std::max(1, screenHeight - 2 * menuBarHeight),
                QImage::Format_RGB32);
  bitmap.setDotsPerMeterX(GraphDotsPerMeter);
  bitmap.setDotsPerMeterY(GraphDotsPerMeter);
  return bitmap;
}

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
  if (picture.isNull()) return picture;
  picture.setDotsPerMeterX(GraphDotsPerMeter);
  picture.setDotsPerMeterY(GraphDotsPerMeter);
  QPainter p(&picture);
  DrawPage(p, ws, page);
  return picture;
}

bool WriteRasterPicture(const QImage& picture, const QString& fileName, PictureFormat format,
                        QString* why) {
  if (format == PictureFormat::Png) return WritePng(picture, fileName, why);
  if (format != PictureFormat::Bmp) {
    if (why) *why = QStringLiteral("the picture format is not known");
    return false;
  }
  QByteArray bytes;
  QBuffer out(&bytes);
  if (!out.open(QIODevice::WriteOnly) || !picture.save(&out, "BMP")) {
    if (why) *why = EncodingFailure();
    return false;
  }
  return ReplaceFile(fileName, bytes, why, PictureInPlace);
}

bool WriteGraphPicture(Workspace& ws, const GraphPage& page, const QString& fileName,
                       PictureFormat format, QString* why, const QImage* screenPicture) {
  auto fail = [why](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  switch (format) {
    case PictureFormat::Png:
    case PictureFormat::Bmp: {
      const QImage picture = screenPicture ? *screenPicture : RenderGraphPicture(ws, page);
      if (picture.isNull())
        return fail(QStringLiteral("there is not enough memory for a picture of %1 x %2 pixels")
                        .arg(page.Width)
                        .arg(page.Height));
      return WriteRasterPicture(picture, fileName, format, why);
    }
    case PictureFormat::Svg:
    case PictureFormat::Pdf: {
      QByteArray bytes;
      QBuffer out(&bytes);
      if (!out.open(QIODevice::WriteOnly)) return fail(EncodingFailure());
      const bool drawn =
          format == PictureFormat::Svg ? DrawSvg(out, ws, page) : DrawPdf(out, ws, page);
      if (!drawn || bytes.isEmpty()) return fail(EncodingFailure());
      if (format == PictureFormat::Svg) bytes = XmlCharactersOnly(bytes);
      return ReplaceFile(fileName, bytes, why, PictureInPlace);
    }
    case PictureFormat::Unknown:
      break;
  }
  return fail(QStringLiteral("the picture format is not known"));
}

}  // namespace zel
