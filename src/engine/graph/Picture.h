#pragma once

#include <QImage>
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
// Each redraw paints the window's page at its top left.
QImage ScreenGraphBitmap(int screenWidth, int screenHeight, int menuBarHeight);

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

}  // namespace zel
