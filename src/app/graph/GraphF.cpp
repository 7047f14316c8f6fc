#include "app/graph/GraphF.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/MDIMainF.h"
#include "app/data/SeriesDialogLoop.h"
#include "app/dialogs/AxisCommands.h"
#include "app/dialogs/FitF.h"
#include "app/dialogs/GTypeF.h"
#include "app/dialogs/TitleF.h"
#include "app/graph/ExportF.h"
#include "engine/core/SaveName.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/GraphFile.h"
#include "engine/graph/Bitmap.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/Picture.h"
#include "platform/Help.h"

namespace zel {

GraphPicture::GraphPicture(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphPicture::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect r = event->rect();
  p.fillRect(r, Qt::black);
  // The picture holds the screen's device pixels: the part under r is r scaled by its ratio.
  const qreal ratio = image_.devicePixelRatio();
  p.drawImage(QPointF(r.topLeft()), image_,
              QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
}

TGraphF::TGraphF(TMDIMainF& mainForm) : ChildForm(mainForm), ws_(mainForm.ws) {
  SetHelpContext(this, 550);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
  setWindowTitle(GraphCaption(ws_.GraFileName));
  Image1 = new GraphPicture(ws_.GraphBitmap, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Image1);
  BuildMenus();
  ws_.GraphOpening = true;
}

TGraphF::~TGraphF() {
  // A window closed earlier goes only now, when a graph file may already have made its
  // successor: the redraw belongs to that one then.
  if (MainForm().GraphF != this) return;
  MainForm().GraphF = nullptr;
  ws_.RedrawHook = nullptr;
}

void TGraphF::StoreBounds() {
  // The next graph window opens where this one was.
  if (QWidget* outer = Outer()) {
    const QRect g = outer->geometry();
    ws_.GraphLeft = g.left();
    ws_.GraphTop = g.top();
    ws_.GraphWidth = g.width();
    ws_.GraphHeight = g.height();
  }
}

void TGraphF::closeEvent(QCloseEvent* event) {
  StoreBounds();
  ChildForm::closeEvent(event);
}

QWidget* TGraphF::Outer() const {
  return qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : nullptr;
}

void TGraphF::BuildMenus() {
  QMenu* file = AddMenuGroup(1, QStringLiteral("&File"), 500);
  AddCommonFileEntries(file);
  file->addAction(QStringLiteral("&Save Graph"), this, [this] { SaveGraph1Click(); })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  file->addAction(QStringLiteral("Save &Bitmap"), this, [this] { SaveBitmap1Click(); });
  SetHelpContext(
      file->addAction(QStringLiteral("&Export Graph..."), this, [this] { ExportGraph1Click(); }),
      500);
  SetHelpContext(
      file->addAction(QStringLiteral("Cop&y Graph"), this, [this] { CopyGraph1Click(); }), 500);
  file->addAction(QStringLiteral("&Close Graph"), this, [this] { Close1Click(); });
  file->addSeparator();
  AddPrintEntries(file);
  file->addSeparator();
  AddExitEntry(file);

  QMenu* graph = AddMenuGroup(7, QStringLiteral("&Graph"), 550);
  PopupMenu1 = new QMenu(this);
  SetHelpContext(PopupMenu1, 550);
  BuildGraphEntries(graph, PopupMenu1);
  SetHelpContext(
      PopupMenu1->addAction(QStringLiteral("Sa&ve Graph"), this, [this] { SaveGraph1Click(); }),
      500);
  QAction* bitmap =
      PopupMenu1->addAction(QStringLiteral("Save &Bitmap"), this, [this] { SaveBitmap1Click(); });
  SetHelpContext(bitmap, 500);
  SetHelpContext(PopupMenu1->addAction(QStringLiteral("&Export Graph..."), this,
                                       [this] { ExportGraph1Click(); }),
                 500);
  SetHelpContext(
      PopupMenu1->addAction(QStringLiteral("Cop&y Graph"), this, [this] { CopyGraph1Click(); }),
      500);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });
}

namespace {

// One command of the graph window's Graph menu and pop-up menu. A null caption leaves the
// entry out of that menu; entries of the Legend sub-menu stand in it in both menus.
struct GraphEntry {
  const char* menuCaption;
  const char* popupCaption;
  int helpContext;
  bool inLegend;
  void (*handler)(TGraphF&);
};

constexpr GraphEntry kGraphEntries[] = {
    {"&Auto Scale", "&Auto Scale", 550, false, [](TGraphF& g) { AutoScaleCommand(g.MainForm()); }},
    {"&Scale", "&Scale", 1500, false, [](TGraphF& g) { ScaleCommand(g.MainForm()); }},
    {"&Grid", "&Grid", 700, false, [](TGraphF& g) { GridCommand(g.MainForm()); }},
    {"&Log Scale", "&Log Scale", 1000, false, [](TGraphF& g) { LogScaleCommand(g.MainForm()); }},
    {"Graph &Type", "Graph &Type", 600, false, [](TGraphF& g) { g.GraphType1Click(); }},
    {nullptr, "&Fit", 1400, false, [](TGraphF& g) { g.FitPopClick(); }},
    {"&Main", "&Main", 900, true, [](TGraphF& g) { g.Main2Click(); }},
    {"&X Axis", "&X Axis", 900, true, [](TGraphF& g) { g.XAxis2Click(); }},
    {"&Y Axis", "&Y Axis", 900, true, [](TGraphF& g) { g.Yasxis1Click(); }},
    {"&Series", "S&eries", 900, true, [](TGraphF& g) { g.Series1Click(); }},
};

}  // namespace

void TGraphF::BuildGraphEntries(QMenu* graphMenu, QMenu* popup) {
  QMenu* menuLegend = nullptr;
  QMenu* popupLegend = nullptr;
  auto add = [this](QMenu* menu, const char* caption, const GraphEntry& e) {
    SetHelpContext(
        menu->addAction(QString::fromUtf8(caption), this, [this, h = e.handler] { h(*this); }),
        e.helpContext);
  };
  for (const GraphEntry& e : kGraphEntries) {
    QMenu* inMenu = graphMenu;
    QMenu* inPopup = popup;
    if (e.inLegend) {
      // The sub-menu stands where its first entry comes.
      if (!menuLegend) {
        menuLegend = graphMenu->addMenu(QStringLiteral("L&egend"));
        popupLegend = popup->addMenu(QStringLiteral("&Legend"));
        SetHelpContext(menuLegend, 900);
        SetHelpContext(popupLegend, 900);
      }
      inMenu = menuLegend;
      inPopup = popupLegend;
    }
    if (e.menuCaption) add(inMenu, e.menuCaption, e);
    if (e.popupCaption) add(inPopup, e.popupCaption, e);
  }
}

void TGraphF::FormActivate() {
  MainForm().NoteActiveChild(this);
  ws_.GraphOpening = false;
}

void TGraphF::DrawGraph() {
  QWidget* outer = Outer();
  if (!outer) return;
  const QScreen* screen = outer->screen() ? outer->screen() : QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
  const int menuHeight = MainForm().MenuBarHeight();
  const int cls = ScreenSizeClass(screenSize.width());
  // A window moved to a screen of another scale draws at that screen's device pixels.
  const qreal ratio = outer->devicePixelRatioF();
  if (cls != ws_.ScreenSize || ws_.GraphBitmap.isNull() ||
      ws_.GraphBitmap.devicePixelRatio() != ratio) {
    ws_.ScreenSize = cls;
    ws_.GraphBitmap = ScreenGraphBitmap(screenSize.width(), screenSize.height(), menuHeight, ratio);
  }
  ws_.GraphWidth = outer->width();
  ws_.GraphHeight = outer->height();
  const GraphPage page = Page();
  // A smaller window cannot hold the picture; resizing may redraw first, this call then draws
  // again over it. The saved picture is the enlarged window's also when the resize did not
  // redraw (while a graph file opens).
  if (page.Width != outer->width() || page.Height != outer->height()) {
    outer->resize(page.Width, page.Height);
    ws_.GraphWidth = page.Width;
    ws_.GraphHeight = page.Height;
  }
  {
    QPainter p(&ws_.GraphBitmap);
    frame_ = zel::DrawGraph(p, ws_, page.PageWidth, page.PageHeight, page.ScreenClass);
  }
  Image1->update();
}

GraphPage TGraphF::Page() const {
  // The window's size at its last redraw, on its screen's width class, at the device pixels it
  // was drawn with.
  GraphPage page =
      GraphWindowPage(ws_.GraphWidth, ws_.GraphHeight, MainForm().MenuBarHeight(), ws_.ScreenSize);
  if (!ws_.GraphBitmap.isNull()) page.DevicePixelRatio = ws_.GraphBitmap.devicePixelRatio();
  return page;
}

void TGraphF::resizeEvent(QResizeEvent* event) {
  ChildForm::resizeEvent(event);
  FormResize();
}

void TGraphF::FormResize() {
  if (ws_.GraphOpening || ws_.Closing) return;
  DrawGraph();
}

void TGraphF::SaveGraph1Click() {
  MainForm().SaveGraph();
}

void TGraphF::SaveBitmap1Click() {
  SaveBitmap(ws_);
}

void TGraphF::ExportGraph1Click() {
  // The page of the picture on the screen: the window's size at its last redraw.
  if (frame_.PageWidth <= 0) DrawGraph();
  const GraphPage window = Page();
  ExportChoice choice;
  {
    TExportF dialog(ws_, window, LoadExportChoice(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    choice = dialog.Choice();
  }
  StoreExportChoice(choice);
  FileDialogRequest request;
  request.Title = QStringLiteral("Export Graph");
  const QString ext = PictureExtension(choice.Format);
  request.Filter = QStringLiteral("%1 File|*.%2").arg(ext.toUpper(), ext);
  request.FileName = WithoutExtension(ws_.GraFileName);
  request.HelpContext = 560;
  // A name with a picture's extension is written in that format; any other name takes the
  // chosen format's extension.
  SaveNameQuestion question;
  question.NameOf = [ext](const FileDialogRequest& chosen) {
    if (PictureFormatOf(chosen.FileName) != PictureFormat::Unknown) return chosen.FileName;
    return chosen.FileName + QLatin1Char('.') + ext;
  };
  const std::optional<QString> name = AskSaveName(ws_.prompter, request, question);
  if (!name) return;
  PictureSpec wanted = SpecOf(choice, window);
  wanted.Format = PictureFormatOf(*name);
  QString why;
  bool written = false;
  if (wanted.Style == PictureStyle::Screen &&
      (wanted.Format == PictureFormat::Png || wanted.Format == PictureFormat::Bmp) &&
      QSize(wanted.Width, wanted.Height) == WindowPixels(window) &&
      wanted.DevicePixelRatio == window.DevicePixelRatio) {
    // The window's own device pixels, with the resolution asked for.
    QImage picture = BitmapPicture(ws_);
    picture.setDotsPerMeterX(qRound(wanted.Dpi / 0.0254));
    picture.setDotsPerMeterY(qRound(wanted.Dpi / 0.0254));
    written = WriteRasterPicture(picture, *name, wanted.Format, &why);
  } else {
    written = WritePicture(ws_, wanted, *name, &why);
  }
  if (!written)
    ws_.prompter.Message(MsgType::Error,
                         QStringLiteral("The file %1 could not be written: %2.").arg(*name, why),
                         mbOK);
}

void TGraphF::CopyGraph1Click() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  if (frame_.PageWidth <= 0) DrawGraph();
  // The window's picture in the style Export Graph was last asked for, as an image and as a
  // drawing.
  ExportChoice choice;
  choice.Style = LoadExportChoice().Style;
  const GraphPage window = Page();
  // The window's size and resolution: the image and the drawing are the same size on paper.
  choice.Dpi = qRound(96 * window.DevicePixelRatio);
  const PictureSpec wanted = SpecOf(choice, window);
  auto* data = new QMimeData;
  data->setImageData(wanted.Style == PictureStyle::Screen ? BitmapPicture(ws_)
                                                          : RenderPicture(ws_, wanted));
  const QByteArray svg = SvgPicture(ws_, wanted);
  if (!svg.isEmpty()) data->setData(QStringLiteral("image/svg+xml"), svg);
  clipboard->setMimeData(data);
}

void TGraphF::Close1Click() {
  if (QWidget* outer = Outer())
    outer->close();
  else
    close();
}

void TGraphF::StepThroughSeries(QDialog& dialog) {
  TMDIMainF& m = MainForm();
  // The lowest series in use that has its data window; a graph window can outlive every data
  // window, and then there is nothing to step through.
  Series* first = nullptr;
  for (Series* s : ws_.SpreadList) {
    const int n = s->SeriesNumber;
    if (n < 1 || n > Workspace::MaxSeries || !ws_.SeriesUsed[n] || !m.SpreadFormOf(s)) continue;
    if (!first || n < first->SeriesNumber) first = s;
  }
  if (!first || !ActivateSeriesWindow(m, first->SeriesNumber)) return;
  SeriesDialogLoop(m, dialog, false);
  if (auto* frame = qobject_cast<QMdiSubWindow*>(Outer())) {
    m.MdiArea()->setActiveSubWindow(frame);
    FormActivate();
  }
  DrawGraph();
}

void TGraphF::FitPopClick() {
  if (MainForm().FitF) StepThroughSeries(*MainForm().FitF);
}

void TGraphF::GraphType1Click() {
  if (MainForm().GTypeF) StepThroughSeries(*MainForm().GTypeF);
}

void TGraphF::Series1Click() {
  if (MainForm().TitleSerF) StepThroughSeries(*MainForm().TitleSerF);
}

void TGraphF::Main2Click() {
  if (MainForm().TitleTF) MainForm().TitleTF->exec();
  DrawGraph();
}

void TGraphF::XAxis2Click() {
  if (MainForm().TitleXF) MainForm().TitleXF->exec();
  DrawGraph();
}

void TGraphF::Yasxis1Click() {
  if (MainForm().TitleYF) MainForm().TitleYF->exec();
  DrawGraph();
}

}  // namespace zel
