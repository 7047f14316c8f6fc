#include "engine/graph/Picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QSysInfo>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <functional>

#include <png.h>

#include "engine/core/Workspace.h"
#include "engine/files/FileReplace.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/PictureOutput.h"
#include "engine/graph/PrintGraph.h"

namespace zel {

namespace {

// The graph's point sizes are those of a 96-dpi screen on every device.
constexpr int Dpi = 96;

// Pictures are saved only where a file can be made beside the old one: a half-written picture
// is worth nothing.
constexpr FileReplacer::InPlaceWrite PictureInPlace = FileReplacer::InPlaceWrite::Refused;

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

// Draws a picture on a device of the given pixels.
using PictureDrawing = std::function<void(QPainter&, QSize)>;

// A drawing on a device of `size` pixels, `ratio` of them to a unit: laid out in units.
void DrawScaled(QPainter& p, QSize size, qreal ratio, const PictureDrawing& draw) {
  if (ratio == 1) {
    draw(p, size);
    return;
  }
  p.scale(ratio, ratio);
  draw(p, QSize(qRound(size.width() / ratio), qRound(size.height() / ratio)));
}

// Fonts are sized at `dpi`.
bool DrawSvg(QIODevice& out, QSize size, int dpi, qreal ratio, const PictureDrawing& draw) {
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(dpi);
  svg.setTitle(QStringLiteral("Graph"));
  svg.setDescription(QStringLiteral("Zelvo Graphics"));
  QPainter p;
  if (!p.begin(&svg)) return false;
  DrawScaled(p, size, ratio, draw);
  return p.end();
}

void DrawPage(QPainter& p, Workspace& ws, const GraphPage& page) {
  DrawGraph(p, ws, page.PageWidth, page.PageHeight, page.ScreenClass);
}

// One page of the given size in points, drawn at `dpi`.
bool DrawPdf(QIODevice& out, QSizeF points, int dpi, qreal ratio, const PictureDrawing& draw) {
  QPdfWriter pdf(&out);
  pdf.setCreator(QStringLiteral("Zelvo Graphics"));
  pdf.setTitle(QStringLiteral("Graph"));
  pdf.setResolution(dpi);
  if (!pdf.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch)))
    return false;
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p;
  if (!p.begin(&pdf)) return false;
  DrawScaled(p, QSize(pdf.width(), pdf.height()), ratio, draw);
  return p.end();
}

constexpr double MmPerInch = 25.4;
constexpr double PointsPerInch = 72;

int DotsPerMeter(int dpi) {
  return int(std::lround(dpi / MmPerInch * 1000));
}

// The printer's page on a device of `size` pixels: portrait when it is not wider than high, in
// colour (the printer colours of the series).
void DrawPaper(QPainter& p, Workspace& ws, QSize size) {
  PrinterPage page;
  page.Width = size.width();
  page.Height = size.height();
  page.Portrait = size.height() >= size.width();
  page.Colour = true;
  PrintGraph(p, ws, page);
}

PictureDrawing DrawingOf(Workspace& ws, const PictureSpec& wanted) {
  if (wanted.Style == PictureStyle::Paper)
    return [&ws](QPainter& p, QSize size) { DrawPaper(p, ws, size); };
  return [&ws, wanted](QPainter& p, QSize size) {
    DrawPage(
        p, ws,
        GraphWindowPage(size.width(), size.height(), wanted.MenuBarHeight, wanted.ScreenClass));
  };
}

// The device pixels to a unit a picture is laid out with: a scaled screen's for a screen picture.
qreal DrawingRatio(const PictureSpec& wanted) {
  const qreal r = wanted.DevicePixelRatio;
  return wanted.Style == PictureStyle::Screen && r > 0 && r <= 8 ? r : 1;
}

// The pixels of a screen picture: those asked for, or the smallest window's at the ratio.
QSize ScreenPictureSize(const PictureSpec& wanted) {
  const qreal r = DrawingRatio(wanted);
  return QSize(std::max(wanted.Width, int(std::ceil(MinGraphWindowWidth * r))),
               std::max(wanted.Height, int(std::ceil(MinGraphWindowHeight * r))));
}

// The resolution the picture is drawn at: the screen's look at 96 dpi, paper at its own.
int DrawingDpi(const PictureSpec& wanted) {
  return wanted.Style == PictureStyle::Paper ? std::max(wanted.Dpi, 1) : Dpi;
}

QSizeF PdfPagePoints(const PictureSpec& wanted) {
  if (!wanted.PagePoints.isEmpty()) return wanted.PagePoints;
  const double dpi = std::max(wanted.Dpi, 1);
  // A screen page smaller than the smallest window is the enlarged window's.
  const QSize size = wanted.Style == PictureStyle::Screen ? ScreenPictureSize(wanted)
                                                          : QSize(wanted.Width, wanted.Height);
  return QSizeF(size) * (PointsPerInch / dpi);
}

// The vector picture in `format`, passed to `sink` piece by piece as the writer makes it. False
// when it could not be drawn or the sink refused a piece.
bool WriteVectorPicture(Workspace& ws, const PictureSpec& wanted, const PictureSink& sink) {
  PictureOutput out(sink);
  if (!out.open(QIODevice::WriteOnly)) return false;
  const int dpi = DrawingDpi(wanted);
  const qreal ratio = DrawingRatio(wanted);
  bool drawn = false;
  if (wanted.Format == PictureFormat::Svg) {
    const QSize size = PictureDrawingSize(wanted);
    out.KeepXmlCharactersOnly();
    // A screen SVG is drawn at 96 dpi; its stated size is that of its pixels at the picture's
    // own resolution.
    if (dpi != wanted.Dpi && wanted.Dpi > 0) out.StateSize(size, wanted.Dpi);
    drawn = DrawSvg(out, size, dpi, ratio, DrawingOf(ws, wanted));
  } else {
    drawn = DrawPdf(out, PdfPagePoints(wanted), dpi, ratio, DrawingOf(ws, wanted));
  }
  return out.Finish() && drawn;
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

QImage ScreenGraphBitmap(int screenWidth, int screenHeight, int menuBarHeight,
                         qreal devicePixelRatio) {
  const qreal ratio = devicePixelRatio > 0 && devicePixelRatio <= 8 ? devicePixelRatio : 1;
  const int width = std::max(1, screenWidth);
  const int height = std::max(1, screenHeight - 2 * menuBarHeight);
  QImage bitmap(std::max(1, qRound(width * ratio)), std::max(1, qRound(height * ratio)),
                QImage::Format_RGB32);
  // Point sizes are those of 96 units to the inch: as many more pixels to the inch would have
  // every letter drawn ratio times too large for its page.
  bitmap.setDevicePixelRatio(ratio);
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
  const bool raster = format == PictureFormat::Png || format == PictureFormat::Bmp;
  if (raster && screenPicture) return WriteRasterPicture(*screenPicture, fileName, format, why);
  // The window's page as the screen shows it, at 96 dpi.
  PictureSpec wanted;
  wanted.Format = format;
  wanted.Width = page.Width;
  wanted.Height = page.Height;
  wanted.MenuBarHeight = (page.Height - page.PageHeight) / 2;
  wanted.ScreenClass = page.ScreenClass;
  return WritePicture(ws, wanted, fileName, why);
}

int PixelLength(double length, SizeUnit unit, double dpi) {
  double pixels = length;
  if (unit == SizeUnit::Millimetres) pixels = length / MmPerInch * dpi;
  if (unit == SizeUnit::Inches) pixels = length * dpi;
  // Beyond any picture that could be held; refused by the caller's limits.
  if (!(pixels < 1e9)) return 1000000000;
  return pixels > 0 ? int(std::lround(pixels)) : 0;
}

double PointLength(double length, SizeUnit unit, double dpi) {
  switch (unit) {
    case SizeUnit::Millimetres:
      return length / MmPerInch * PointsPerInch;
    case SizeUnit::Inches:
      return length * PointsPerInch;
    case SizeUnit::Pixels:
      break;
  }
  return length * PointsPerInch / (dpi > 0 ? dpi : Dpi);
}

QSize PictureDrawingSize(const PictureSpec& wanted) {
  if (wanted.Format == PictureFormat::Pdf) {
    const QSizeF pixels = PdfPagePoints(wanted) * (DrawingDpi(wanted) / PointsPerInch);
    return QSize(std::max(1, int(std::lround(pixels.width()))),
                 std::max(1, int(std::lround(pixels.height()))));
  }
  if (wanted.Style == PictureStyle::Paper)
    return QSize(std::max(wanted.Width, 1), std::max(wanted.Height, 1));
  return ScreenPictureSize(wanted);
}

bool PaperTextsCrowded(const Workspace& ws, const PictureSpec& wanted) {
  if (wanted.Style != PictureStyle::Paper) return false;
  const QSize size = PictureDrawingSize(wanted);
  PrinterPage page;
  page.Width = size.width();
  page.Height = size.height();
  page.Portrait = size.height() >= size.width();
  const GraphFrame frame = ComputePrinterLayout(ws, page.Width, page.Height, page.Portrait);
  const GraphStyle style = PrinterStyle(ws.PrinterOption, page);
  // The texts are measured at the resolution the page is drawn at.
  QImage probe(1, 1, QImage::Format_RGB32);
  const int dpi = DrawingDpi(wanted);
  probe.setDotsPerMeterX(DotsPerMeter(dpi));
  probe.setDotsPerMeterY(DotsPerMeter(dpi));
  // Rows run into each other when their capitals and descenders overlap; the leading above the
  // capitals may be shared.
  auto inkHeight = [&](int pointSize) {
    QFont font(style.TitleFace);
    font.setPointSize(pointSize);
    const QFontMetricsF fm(font, &probe);
    return fm.capHeight() + fm.descent();
  };
  return inkHeight(style.LegendPointSize) > style.LegendRowStep * frame.RowUnit ||
         inkHeight(style.TitlePointSize) > style.TitleRowStep * frame.RowUnit;
}

QString PaperTextsCrowdedWarning() {
  return QStringLiteral(
      "The paper style is laid out for a printed sheet: on a page this small its titles and "
      "legend run into each other. Choose the screen style or a larger page.");
}

QImage RenderPicture(Workspace& ws, const PictureSpec& wanted) {
  const QSize size = PictureDrawingSize(wanted);
  QImage picture(size, QImage::Format_RGB32);
  if (picture.isNull()) return picture;
  const int dpi = DrawingDpi(wanted);
  picture.setDotsPerMeterX(DotsPerMeter(dpi));
  picture.setDotsPerMeterY(DotsPerMeter(dpi));
  // Drawn as the graph window draws its picture on a scaled screen: in units of `ratio` pixels.
  const qreal ratio = DrawingRatio(wanted);
  picture.setDevicePixelRatio(ratio);
  {
    QPainter p(&picture);
    DrawingOf(ws, wanted)(p, QSize(qRound(size.width() / ratio), qRound(size.height() / ratio)));
  }
  picture.setDevicePixelRatio(1);
  // A screen picture drawn at 96 dpi carries the resolution it was asked for.
  picture.setDotsPerMeterX(DotsPerMeter(std::max(wanted.Dpi, 1)));
  picture.setDotsPerMeterY(DotsPerMeter(std::max(wanted.Dpi, 1)));
  return picture;
}

QByteArray SvgPicture(Workspace& ws, const PictureSpec& wanted) {
  PictureSpec svg = wanted;
  svg.Format = PictureFormat::Svg;
  QByteArray bytes;
  const bool drawn = WriteVectorPicture(ws, svg, [&bytes](const char* data, qint64 size) {
    bytes.append(data, qsizetype(size));
    return true;
  });
  return drawn ? bytes : QByteArray();
}

bool WritePicture(Workspace& ws, const PictureSpec& wanted, const QString& fileName, QString* why) {
  auto fail = [why](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  switch (wanted.Format) {
    case PictureFormat::Png:
    case PictureFormat::Bmp: {
      const QImage picture = RenderPicture(ws, wanted);
      if (picture.isNull())
        return fail(QStringLiteral("there is not enough memory for a picture of %1 x %2 pixels")
                        .arg(wanted.Width)
                        .arg(wanted.Height));
      return WriteRasterPicture(picture, fileName, wanted.Format, why);
    }
    case PictureFormat::Svg:
    case PictureFormat::Pdf: {
      // Written into the file as it is drawn: the document is never held whole.
      FileReplacer file(fileName, PictureInPlace);
      if (!file.Open()) return fail(file.ErrorString());
      const bool drawn = WriteVectorPicture(
          ws, wanted, [&file](const char* data, qint64 size) { return file.Write(data, size); });
      if (drawn && file.Commit()) return true;
      // A refused write has its reason; anything else failed in the writer.
      const QString reason = file.ErrorString().isEmpty() ? EncodingFailure() : file.ErrorString();
      file.Cancel();
      return fail(reason);
    }
    case PictureFormat::Unknown:
      break;
  }
  return fail(QStringLiteral("the picture format is not known"));
}

}  // namespace zel
