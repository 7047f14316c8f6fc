#pragma once

#include <QImage>
#include <QWidget>

#include "app/core/ChildForm.h"
#include "engine/graph/GraphFrame.h"

class QAction;
class QDialog;
class QMenu;

namespace zel {

class Workspace;
struct GraphPage;

// Shows the graph bitmap unscaled from its top-left corner.
class GraphPicture : public QWidget {
  Q_OBJECT
 public:
  GraphPicture(const QImage& image, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage& image_;
};

// The graph window: every open series drawn at once into the screen-sized graph bitmap, which
// the window shows. Redrawn after every change, never in answer to a paint request.
class TGraphF : public ChildForm {
  Q_OBJECT
 public:
  explicit TGraphF(TMDIMainF& mainForm);
  ~TGraphF() override;

  // The one redraw: the whole picture, drawn afresh.
  void DrawGraph();
  // The drawing quantities of the last redraw.
  const GraphFrame& LastFrame() const { return frame_; }
  // The page of the window at its last redraw: its size, its screen's width class.
  GraphPage Page() const;
  // The window's outer frame (its MDI frame once placed).
  QWidget* Outer() const;

  GraphPicture* Image1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  void FormActivate();
  void SaveGraph1Click();
  void SaveBitmap1Click();
  // "Export Graph...": the Export dialog (format, size, resolution, style), then the file name;
  // a name with a picture's extension is written in that format. The screen style at the
  // window's size and 96 dpi is the window's own pixels; anything else is drawn afresh, SVG and
  // PDF as vectors.
  void ExportGraph1Click();
  // "Copy Graph": the window's picture to the clipboard as an image and as SVG, in the style
  // Export Graph was last asked for.
  void CopyGraph1Click();
  void Close1Click();
  // Print Data prints every series (as from the first data window); Print Graph prints the
  // picture on one page; both go to the printer that Print Setup chose.
  // The per-series commands step through every series from the lowest number up.
  void FitPopClick();
  void GraphType1Click();
  void Series1Click();
  // The title dialogs, then a redraw.
  void Main2Click();
  void XAxis2Click();
  void Yasxis1Click();
  // Shows a per-series dialog for the lowest series in use, follows its Next button through
  // the series in ascending order, then comes back here and redraws.
  void StepThroughSeries(QDialog& dialog);
  // Keeps the window's bounds for the next graph window.
  void StoreBounds();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  // The Graph menu and the pop-up menu's graph entries, from the one table of them.
  void BuildGraphEntries(QMenu* graphMenu, QMenu* popup);
  void FormResize();
  Workspace& ws_;
  GraphFrame frame_;
};

}  // namespace zel
