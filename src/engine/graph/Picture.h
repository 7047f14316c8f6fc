#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace zel {

class Workspace;

// The page a graph window of a given outer size draws on: the picture is the window's size, the
// drawn page leaves two menu-bar heights free at the bottom, and a window smaller than 160 x 120
// is enlarged to that before it draws. Point sizes are those of a 96-dpi screen.
struct GraphPage {
  int Width = 0;  // the picture: the window's outer size
  int Height = 0;
  int PageWidth = 0;  // the page DrawGraph lays out
  int PageHeight = 0;
  int ScreenClass = 1024;  // the screen's width class: it sizes fonts and marks
  // The screen's device pixels to a unit: the window's picture holds Width x Height units of
  // this many pixels each way.
  qreal DevicePixelRatio = 1;
};

// The smallest window the graph draws in.
inline constexpr int MinGraphWindowWidth = 160;
inline constexpr int MinGraphWindowHeight = 120;
// Dots per metre of a 96-dpi picture.
inline constexpr int GraphDotsPerMeter = 3780;

// The page of a window of width x height with the given menu-bar height, on a screen of the given
// width class (ScreenSizeClass of the screen's width).
GraphPage GraphWindowPage(int width, int height, int menuBarHeight, int screenClass);

// The picture every graph window draws on: as large as the screen less two menu bars, at 96 dpi.
// Each redraw paints the window's page at its top left. On a scaled screen it holds the screen's
// device pixels (devicePixelRatio of them to a unit) and is drawn on in units at 96 units to the
// inch, so that the window looks as on an unscaled screen, with lines and letters as sharp as
// the screen can show them.
QImage ScreenGraphBitmap(int screenWidth, int screenHeight, int menuBarHeight,
                         qreal devicePixelRatio = 1);

enum class PictureFormat { Unknown, Png, Bmp, Svg, Pdf };

// The format named by a file's extension, in any letter case.
PictureFormat PictureFormatOf(const QString& fileName);
// The extension of a format, without the dot ("png").
QString PictureExtension(PictureFormat format);

// The picture of the page as the graph window shows it: DrawGraph on a black picture of the
// window's size at 96 dpi.
QImage RenderGraphPicture(Workspace& ws, const GraphPage& page);

// Writes a finished picture as PNG or BMP. The file is replaced only once it is complete; on
// failure it is left as it was, `why` (if given) holds the reason and false is returned.
bool WriteRasterPicture(const QImage& picture, const QString& fileName, PictureFormat format,
                        QString* why = nullptr);

// Writes the graph in the given format. Raster formats take `screenPicture` when it is given (the
// window's own pixels) and otherwise render the page; SVG and PDF draw the page afresh as
// vectors. The file is replaced only once it is complete. On failure the file is left as it was,
// `why` (if given) holds the reason and false is returned; nothing is shown.
bool WriteGraphPicture(Workspace& ws, const GraphPage& page, const QString& fileName,
                       PictureFormat format, QString* why = nullptr,
                       const QImage* screenPicture = nullptr);

// How an exported picture looks: as the graph window shows it (black background, the screen's
// colours), or as Print Graph puts it on paper (white background, the printer colours and the
// pens of the printer option).
enum class PictureStyle { Screen, Paper };

// The units a picture's size is given in.
enum class SizeUnit { Pixels, Millimetres, Inches };

// A length in the given unit as pixels at dpi dots an inch, rounded to the nearest pixel (a
// length in pixels is taken as it is).
int PixelLength(double length, SizeUnit unit, double dpi);
// The same length in points (1/72 inch); a length in pixels is at dpi.
double PointLength(double length, SizeUnit unit, double dpi);

// A picture to be written: its format, style, size and resolution.
struct PictureSpec {
  PictureFormat Format = PictureFormat::Png;
  PictureStyle Style = PictureStyle::Screen;
  // The picture in pixels at Dpi. A screen picture is the window's page of that size (two menu
  // bars below it, fonts and marks by the screen class); a paper picture the printer's page.
  int Width = 1600;
  int Height = 1200;
  int Dpi = 96;
  int MenuBarHeight = 20;
  int ScreenClass = 1024;
  // PDF: the page in points; empty: the picture's size at Dpi.
  QSizeF PagePoints;
  // A screen picture of a window on a scaled screen: the screen's device pixels to a unit. The
  // picture's Width x Height pixels are then laid out as the window's page of Width / ratio x
  // Height / ratio units, so that its letters, lines and marks stand as they do in the window,
  // device pixel for device pixel. Paper pictures ignore it.
  qreal DevicePixelRatio = 1;
};

// The pixels DrawGraph and PrintGraph lay the picture out on. A screen picture is drawn at 96 dpi
// whatever its resolution (the window's look at more pixels); a paper picture at its own
// resolution, as a printer prints. A PDF's page is drawn at that resolution.
QSize PictureDrawingSize(const PictureSpec& wanted);

// True when the picture is in the paper style and its page is too small for the printer's
// layout: that layout spaces its rows by the page's height and sizes its texts in points, for a
// printed sheet, and on a smaller page its titles and legend rows run into each other.
bool PaperTextsCrowded(const Workspace& ws, const PictureSpec& wanted);
// The warning for such a picture.
QString PaperTextsCrowdedWarning();

// The picture as an image of Width x Height pixels carrying Dpi (null when there is not enough
// memory for it). A vector format's picture is rendered the same way, for a preview.
QImage RenderPicture(Workspace& ws, const PictureSpec& wanted);

// The picture as an SVG document (vectors, text as text); empty when it could not be drawn.
QByteArray SvgPicture(Workspace& ws, const PictureSpec& wanted);

// Writes the picture in its format, replacing the file only once it is complete. On failure the
// file is left as it was, `why` (if given) holds the reason and false is returned.
bool WritePicture(Workspace& ws, const PictureSpec& wanted, const QString& fileName,
                  QString* why = nullptr);

}  // namespace zel
