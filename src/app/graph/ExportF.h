#pragma once

#include <QDialog>
#include <QImage>

#include "engine/graph/Picture.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zel {

class Workspace;

// What Export Graph was last asked for: kept between runs in the user's own settings.
struct ExportChoice {
  PictureFormat Format = PictureFormat::Png;
  PictureStyle Style = PictureStyle::Screen;
  SizeUnit Unit = SizeUnit::Pixels;
  double Width = 0;  // in Unit; 0: the graph window's size
  double Height = 0;
  int Dpi = 96;
  int Page = 0;  // PDF: the page size chosen (an index of PageSizes()), 0 custom
};

// The user's settings (QSettings under the user's configuration folder), never a graph or
// preferences file. Values out of range read as the defaults.
ExportChoice LoadExportChoice();
void StoreExportChoice(const ExportChoice& choice);

// The window's picture in device pixels: its size in units times its device pixel ratio.
QSize WindowPixels(const GraphPage& window);

// The picture a choice makes of the graph window's page: the window's device pixels when the
// choice names no size, a PDF's page exactly the size given. A screen picture is laid out at the
// window's device pixel ratio, so that it looks as the window does at any size.
PictureSpec SpecOf(const ExportChoice& choice, const GraphPage& window);

// The largest side of an exported picture in pixels: larger ones could not be held in memory.
inline constexpr int MaxExportSide = 8192;

// The page sizes offered for a PDF: a caption, the size and its unit. The first is "Custom".
struct PageSizeEntry {
  const char* Caption;
  double Width;
  double Height;
  SizeUnit Unit;
};
const std::vector<PageSizeEntry>& PageSizes();

// "Export Graph": format, size, resolution and style in one dialog, with a preview of the result
// at its proportions.
class TExportF : public QDialog {
  Q_OBJECT
 public:
  TExportF(Workspace& ws, const GraphPage& window, const ExportChoice& choice, QWidget* parent);

  ExportChoice Choice() const;
  // The picture the choice makes in pixels; empty when it cannot be made (then Save is off).
  QSize PictureSize() const;
  // The preview as last drawn: scaled to its box at the screen's device pixels.
  QImage PreviewImage() const { return preview_; }

  QComboBox* FormatBox = nullptr;
  QRadioButton* ScreenB = nullptr;
  QRadioButton* PaperB = nullptr;
  QDoubleSpinBox* WidthEdit = nullptr;
  QDoubleSpinBox* HeightEdit = nullptr;
  QComboBox* UnitBox = nullptr;
  QSpinBox* DpiEdit = nullptr;
  QComboBox* PageBox = nullptr;
  QPushButton* WindowSizeB = nullptr;
  QLabel* PixelsLabel = nullptr;
  // Shown when the paper style's texts would not fit the page.
  QLabel* CrowdedLabel = nullptr;
  QLabel* Preview = nullptr;
  QPushButton* SaveB = nullptr;
  QPushButton* CancelB = nullptr;
  QPushButton* HelpB = nullptr;

 private:
  void ShowSize(double width, double height, SizeUnit unit);
  void UnitChanged();
  void PageChanged();
  void WindowSizeBClick();
  void SizeEdited();
  void Update();
  void DrawPreview();

  Workspace& ws_;
  GraphPage window_;
  SizeUnit shownUnit_ = SizeUnit::Pixels;
  bool followWindow_ = true;  // the size is the window's until a size is typed
  bool filling_ = false;      // the fields are being set from here, not typed
  QImage preview_;
};

}  // namespace zel
