/*
 * Runs the main window: it builds the tool bar, menus and dialogs, hosts the data, graph and text
 * windows in an MDI area, and carries out the file, window and undo commands. Workspace holds the
 * series, and its hooks call back here to create a data window with a series and to remove it
 * again. When another child becomes active, its menus are merged into the bar and the undo entries
 * are refreshed. Closing asks about open data, empties the workspace and stores the user's
 * settings; the destructor then detaches hooks and signals before it deletes windows.
 */
#include "app/core/MDIMainF.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "app/core/AboutF.h"
#include "app/core/Glyphs.h"
#include "app/core/SharedPrinter.h"
#include "app/data/SpreadF.h"
#include "app/dialogs/AxisCommands.h"
#include "app/dialogs/FillF.h"
#include "app/dialogs/FitF.h"
#include "app/dialogs/GTypeF.h"
#include "app/dialogs/GridF.h"
#include "app/dialogs/ImportF.h"
#include "app/dialogs/LogScaleF.h"
#include "app/dialogs/MathF.h"
#include "app/dialogs/Math_XYF.h"
#include "app/dialogs/PreferF.h"
#include "app/dialogs/PrintCF.h"
#include "app/dialogs/ScaleF.h"
#include "app/dialogs/TitleF.h"
#include "app/graph/GraphF.h"
#include "app/text/TextF.h"
#include "engine/core/SaveName.h"
#include "engine/data/Series.h"
#include "engine/data/UndoHistory.h"
#include "engine/files/DataFile.h"
#include "engine/files/FileKind.h"
#include "engine/files/GraphFile.h"
#include "engine/files/Preferences.h"
#include "engine/fit/FitCommands.h"
#include "engine/graph/Picture.h"
#include "platform/Help.h"

namespace zel {

namespace {

// Positions in the menu bar. The gaps leave room for the groups of child windows: a child's group
// 2 lands between File and Preferences, and a child's group 1 replaces File.
constexpr int kFileGroup = 1;
constexpr int kPreferencesGroup = 3;
constexpr int kWindowGroup = 15;
constexpr int kHelpGroup = 20;

QString OpenFilter() {
  return QStringLiteral("Data File|*.prn|Graph File|*.gra|Text File|*.txt|Any File as Text|*.*");
}

}  // namespace

TMDIMainF::TMDIMainF(Workspace& workspace, QStringList arguments, QWidget* parent)
    : QMainWindow(parent), ws(workspace), arguments_(std::move(arguments)) {
  setWindowTitle(QStringLiteral("Zelvo Graphics"));
  // Changes to the series data can be undone.
  ws.KeepHistory();
  // KeepHistory has to come first, because History() is dereferenced here without a test.
  ws.History()->OnChanged = [this] { UpdateHistoryEntries(); };
  // Every command that computes on a series re-reads its cells first, so a series opened from a
  // file holds no point list until the graph, a fit or a cell operation asks for one.
  ws.PointsOnDemand = true;
  // Child windows and dialogs take their icon from here.
  setWindowIcon(ProgramIcon());
  SetHelpContext(this, 100);
  setAcceptDrops(true);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Sets panel_, which the next line puts into the layout above the MDI area.
  BuildToolBar();
  layout->addWidget(panel_);
  mdiArea_ = new QMdiArea(central);
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(mdiArea_, 1);
  setCentralWidget(central);

  // Needs mdiArea_, since filling the Window menu lists its sub-windows. It also has to precede
  // FormCreate, which measures the height of the menu bar.
  BuildMenus();
  BuildHistoryKeys();
  // Qt sends a null window when the last active one is deactivated. CurrentChild then keeps its
  // value, but the menus are still merged, which brings back the main window's own.
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (w) {
      if (auto* graph = qobject_cast<TGraphF*>(w->widget()))
        graph->FormActivate();
      else if (auto* child = qobject_cast<ChildForm*>(w->widget()))
        NoteActiveChild(child);
    }
    MergeMenus();
  });

  // Sets preferencesFile_, which the preferences dialog receives below, and leaves the workspace
  // with its settings read before a dialog is made.
  FormCreate();
  ConnectWorkspaceHooks();
  // The dialogs in the order the program has always made them.
  PreferF = new TPreferF(*this, preferencesFile_);
  ScaleF = new TScaleF(*this);
  LogScaleF = new TLogScaleF(*this);
  GridF = new TGridF(*this);
  TitleTF = new TTitleTF(*this);
  TitleXF = new TTitleXF(*this);
  TitleYF = new TTitleYF(*this);
  TitleSerF = new TTitleSerF(*this);
  FitF = new TFitF(*this);
  FillF = new TFillF(*this);
  Math_XYF = new TMath_XYF(*this);
  MathF = new TMathF(*this);
  GTypeF = new TGTypeF(*this);
  PrintCF = new TPrintCF(*this);
  // The client area below the menu bar: 596 x 399.
  resize(596, 399 + menuBar()->sizeHint().height());
}

// Made at the first request and then kept, so every window prints through the same object.
SharedPrinter& TMDIMainF::Printer() {
  if (!printer_) printer_ = std::make_unique<SharedPrinter>(ws);
  return *printer_;
}

// The order matters. Settings are saved while the tool bar and geometry can still be read;
// destroying_ then turns MergeMenus and UpdateHistoryEntries into no-ops. The graph window goes
// before the series, and the series go last, when no hook leads back here.
TMDIMainF::~TMDIMainF() {
  SaveUserSettings();
  destroying_ = true;
  // Children go after this object's own part: nothing of theirs may call back into it.
  disconnect(mdiArea_, nullptr, this, nullptr);
  // Each frame's destroyed signal is tied to MergeMenus by AddChild; without this the deletions
  // below would call into a half-destroyed window.
  for (QMdiSubWindow* w : mdiArea_->subWindowList())
    disconnect(w, nullptr, this, nullptr);
  ws.RedrawHook = nullptr;
  ws.AllSeriesClosedHook = nullptr;
  if (UndoHistory* history = ws.History()) history->OnChanged = nullptr;
  if (GraphF) {
    TGraphF* graph = GraphF;
    // Cleared before the delete, so that code running during the deletion finds no graph window
    // instead of a dying one.
    GraphF = nullptr;
    QWidget* frame = graph->Outer();
    delete (frame ? frame : static_cast<QWidget*>(graph));
  }
  // A graph window closed with the last series waits for its deferred deletion; it goes now,
  // while this window is whole, since its destructor looks here.
  for (TGraphF* graph : findChildren<TGraphF*>()) {
    QWidget* frame = graph->Outer();
    delete (frame ? frame : static_cast<QWidget*>(graph));
  }
  // The series outlive no window: drop the hooks before the windows go.
  ws.SeriesCreatedHook = nullptr;
  ws.SeriesDestroyingHook = nullptr;
  ws.Closing = true;
  // The data windows let go of their series before DestroyAllSeries frees them. The loop runs over
  // a copy, so a change to SpreadList cannot upset it.
  for (Series* s : std::vector<Series*>(ws.SpreadList))
    if (TSpreadF* f = SpreadFormOf(s)) f->DetachSeries();
  ws.DestroyAllSeries();
}

void TMDIMainF::FormCreate() {
  ws.LogExpFormat = true;
  ws.AbadiFontPresent =
      QFontDatabase::families().contains(QStringLiteral("Abadi MT Condensed Extra Bold"));
  // Without a screen the sizes fall back to 1024 x 768, and a menu bar that reports less than 20
  // pixels counts as 20.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
  const int menuHeight = std::max(menuBar()->sizeHint().height(), 20);
  ws.GraphBitmap = ScreenGraphBitmap(screenSize.width(), screenSize.height(), menuHeight);
  ws.ScreenSize = ScreenSizeClass(screenSize.width());
  ws.ResetGraphSettings();
  CurrentChildClass = nullptr;
  CurrentChild = nullptr;
  ws.Closing = false;
  preferencesFile_ = PreferencesPath();
  // Read after ResetGraphSettings, so that stored preferences are laid over the reset values; the
  // other way round the reset would come last. WindowClearAll1Click keeps the same order.
  ReadPreferences(ws, preferencesFile_);
}

void TMDIMainF::ConnectWorkspaceHooks() {
  // Data windows come into being here whichever command creates the series: New Data,
  // CreateDataWindows or a file reader just calls CreateSeries.
  ws.SeriesCreatedHook = [this](Series* s) {
    auto* form = new TSpreadF(*this, s);
    AddChild(form, QSize(480, 350));
  };
  ws.AllSeriesClosedHook = [this] {
    if (GraphF) CloseGraphWindow();
  };
  ws.SeriesDestroyingHook = [this](Series* s) {
    // The engine frees a series on its own (close all, a failed read): its window goes too,
    // without a question. It is deleted later because one of its menus may be running.
    if (TSpreadF* f = SpreadFormOf(s)) {
      f->DetachSeries();
      // CurrentSpread would otherwise go on handing out a window that is waiting for its deletion.
      if (CurrentChild == f) {
        CurrentChild = nullptr;
        CurrentChildClass = nullptr;
      }
      // The parent is the MDI frame, which takes the form with it when deleted; a form without a
      // frame is deleted itself.
      QWidget* frame = f->parentWidget() ? f->parentWidget() : f;
      frame->hide();
      frame->deleteLater();
    }
  };
}

void TMDIMainF::BuildToolBar() {
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("Panel1"));
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setLineWidth(2);
  frame->setFixedHeight(34);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(1);
  // One index ties a button together: entry 2 is "Tile Windows", has the object name SpeedButton3,
  // shows glyph 3 and is connected below as speedButtons_[2]. Changing the order means changing
  // all of these.
  static const char* const hints[8] = {"New Data",   "Open File",      "Tile Windows",
                                       "View Graph", "Graph Scale",    "Save Graph",
                                       "Graph Grid", "Cascade Windows"};
  for (int i = 0; i < 8; ++i) {
    auto* b = new QToolButton(frame);
    b->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
    b->setIcon(SpeedButtonGlyph(i + 1));
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(26, 26);
    b->setAutoRaise(false);
    b->setToolTip(QString::fromLatin1(hints[i]));
    // A click leaves the keyboard focus in the child window, for instance in a cell being typed.
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    speedButtons_ << b;
  }
  row->addStretch(1);
  connect(speedButtons_[0], &QToolButton::clicked, this, [this] { NewData1Click(); });
  connect(speedButtons_[1], &QToolButton::clicked, this, [this] { Open1Click(); });
  connect(speedButtons_[2], &QToolButton::clicked, this, [this] { WindowTileHoz1Click(); });
  connect(speedButtons_[3], &QToolButton::clicked, this, [this] { ViewGraph(); });
  connect(speedButtons_[5], &QToolButton::clicked, this, [this] {
    // ViewGraph returns by itself when there are no series, but SaveGraph would still run; the
    // test stops both. The scale and grid buttons guard their commands in the same way.
    if (ws.SpreadList.empty()) return;
    ViewGraph();
    SaveGraph();
  });
  connect(speedButtons_[7], &QToolButton::clicked, this, [this] { WindowCasade1Click(); });
  connect(speedButtons_[4], &QToolButton::clicked, this, [this] {
    if (ws.SpreadList.empty()) return;
    ViewGraph();
    ScaleCommand(*this);
  });
  connect(speedButtons_[6], &QToolButton::clicked, this, [this] {
    if (ws.SpreadList.empty()) return;
    ViewGraph();
    GridCommand(*this);
  });
  panel_ = frame;
}

void TMDIMainF::BuildMenus() {
  // Registers the menu in mainGroups_, from which MergeMenus builds the bar; nothing is put on the
  // bar here.
  auto addGroup = [this](int group, const QString& title, int help) {
    auto* menu = new QMenu(title, this);
    SetHelpContext(menu, help);
    mainGroups_.push_back({group, menu});
    return menu;
  };
  QMenu* file = addGroup(kFileGroup, QStringLiteral("&File"), 500);
  file->addAction(QStringLiteral("&New  Data"), this, [this] { NewData1Click(); })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  file->addAction(QStringLiteral("New  &Text"), this, [this] { NewText1Click(); });
  file->addAction(QStringLiteral("&Open"), this, [this] { Open1Click(); })
      ->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_O)});
  file->addAction(QStringLiteral("&Import Data..."), this, [this] { ImportData1Click(); });
  file->addSeparator();
  AddRecentFilesSection(file);
  file->addAction(QStringLiteral("E&xit"), this, [this] { Exit1Click(); })
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::ALT | Qt::Key_F4)});

  QMenu* options = addGroup(kPreferencesGroup, QStringLiteral("&Preferences"), 1200);
  toolBarAction_ =
      options->addAction(QStringLiteral("&Hide Tool Bar"), this, [this] { ToolBar1Click(); });
  options->addAction(QStringLiteral("Preferences Dialog...."), this,
                     [this] { PreferencesDialog1Click(); });

  windowMenu_ = addGroup(kWindowGroup, QStringLiteral("&Window"), 800);
  // The list of windows is rebuilt whenever the menu opens, so new titles and closed windows need
  // no notice of their own.
  connect(windowMenu_, &QMenu::aboutToShow, this, [this] { FillWindowMenu(); });
  FillWindowMenu();

  QMenu* help = addGroup(kHelpGroup, QStringLiteral("&Help"), 100);
  help->addAction(QStringLiteral("&Overview"), this, [this] { Overview1Click(); });
  help->addAction(QStringLiteral("&Getting Started"), this, [this] { GettingStarted1Click(); });
  help->addAction(QStringLiteral("&Contents"), this, [this] { Contents1Click(); });
  help->addSeparator();
  help->addAction(QStringLiteral("&About"), this, [this] { About1Click(); });
  MergeMenus();
}

namespace {

QString HistoryCaption(const QString& verb, const QString& step) {
  return step.isEmpty() ? verb : verb + QLatin1Char(' ') + step;
}

QList<QKeySequence> RedoKeys() {
  return {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
}

}  // namespace

// Puts Undo and Redo into a window's menu. The actions belong to that menu and go with it, while
// the lists here keep following them; UpdateHistoryEntries drops those that have become null. The
// closing call gives the new entries their text and state at once.
void TMDIMainF::AddHistoryEntries(QMenu* menu) {
  QAction* undo = menu->addAction(QStringLiteral("&Undo"), this, [this] { Undo1Click(); });
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  undo->setObjectName(QStringLiteral("Undo1"));
  QAction* redo = menu->addAction(QStringLiteral("&Redo"), this, [this] { Redo1Click(); });
  redo->setShortcuts(RedoKeys());
  redo->setObjectName(QStringLiteral("Redo1"));
  undoEntries_ << undo;
  redoEntries_ << redo;
  UpdateHistoryEntries();
}

void TMDIMainF::BuildHistoryKeys() {
  undoKey_ = new QAction(this);
  undoKey_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  connect(undoKey_, &QAction::triggered, this, [this] { Undo1Click(); });
  redoKey_ = new QAction(this);
  redoKey_->setShortcuts(RedoKeys());
  connect(redoKey_, &QAction::triggered, this, [this] { Redo1Click(); });
  // A shortcut works only once its action is added to a widget; these two are in no menu, so the
  // window itself carries them.
  addAction(undoKey_);
  addAction(redoKey_);
}

// Brings captions and enabled states in line with the history. It runs when the history changes,
// after each merge of the menus and when entries are added. With an empty history but an open cell
// editor, Undo is enabled and reads plain "&Undo", since no step has a name yet.
void TMDIMainF::UpdateHistoryEntries() {
  if (destroying_) return;
  const UndoHistory* history = ws.History();
  // A value being typed is a step once committed, which Undo does first.
  bool typing = false;
  for (Series* s : ws.SpreadList)
    if (TSpreadF* f = SpreadFormOf(s); f && f->StringGrid1()->Editor()) typing = true;
  const bool canUndo = history && (history->CanUndo() || typing);
  const bool canRedo = history && history->CanRedo();
  const QString undoText = HistoryCaption(
      QStringLiteral("&Undo"), history && history->CanUndo() ? history->UndoText() : QString());
  const QString redoText =
      HistoryCaption(QStringLiteral("&Redo"), canRedo ? history->RedoText() : QString());
  undoEntries_.removeAll(nullptr);
  redoEntries_.removeAll(nullptr);
  for (QAction* a : undoEntries_) {
    a->setText(undoText);
    a->setEnabled(canUndo);
  }
  for (QAction* a : redoEntries_) {
    a->setText(redoText);
    a->setEnabled(canRedo);
  }
  // The keys of the main window stand in only where the bar shows no Edit menu of its own: two
  // actions on one key would both go quiet.
  bool editInBar = false;
  // The Edit menu is recognised by its exact title. A child that names it differently would leave
  // two enabled actions on Ctrl+Z, and neither would respond.
  for (QMenu* m : BarMenus())
    if (m->title() == QStringLiteral("&Edit")) editInBar = true;
  // The first merge happens in BuildMenus, before BuildHistoryKeys has made these actions, hence
  // the null tests.
  if (undoKey_) undoKey_->setEnabled(!editInBar && canUndo);
  if (redoKey_) redoKey_->setEnabled(!editInBar && canRedo);
}

void TMDIMainF::Undo1Click() {
  UndoHistory* history = ws.History();
  if (!history) return;
  // A value being typed is a change of its own: it goes into the history first.
  for (Series* s : std::vector<Series*>(ws.SpreadList))
    if (TSpreadF* f = SpreadFormOf(s)) f->EndEditing();
  history->Undo();
  // The data in the series has just changed beneath the windows, so each data window is told to
  // catch up.
  for (Series* s : ws.SpreadList)
    if (TSpreadF* f = SpreadFormOf(s)) f->FollowSeries();
}

void TMDIMainF::Redo1Click() {
  UndoHistory* history = ws.History();
  if (!history) return;
  // As in Undo1Click, open editors are committed before the history moves.
  for (Series* s : std::vector<Series*>(ws.SpreadList))
    if (TSpreadF* f = SpreadFormOf(s)) f->EndEditing();
  history->Redo();
  for (Series* s : ws.SpreadList)
    if (TSpreadF* f = SpreadFormOf(s)) f->FollowSeries();
}

void TMDIMainF::AddRecentFilesSection(QMenu* fileMenu) {
  RecentSection section;
  section.menu = fileMenu;
  // This separator marks the place where RefreshRecentMenus inserts the file entries, which puts
  // them ahead of whatever the caller adds next.
  section.end = fileMenu->addSeparator();
  recentSections_ << section;
  RefreshRecentMenus();
}

// Rebuilds the file entries in every registered File menu. An entry stores just its index into the
// list, so this has to run after each change of the list; otherwise an entry would open the file
// that has moved into its place.
void TMDIMainF::RefreshRecentMenus() {
  const std::vector<RecentFile>& files = recent_.Files();
  for (RecentSection& section : recentSections_) {
    if (!section.menu || !section.end) continue;
    for (QAction* a : section.entries)
      delete a;
    section.entries.clear();
    for (size_t i = 0; i < files.size(); ++i) {
      auto* a = new QAction(RecentFiles::Caption(int(i), files[i].Path), section.menu);
      a->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
      connect(a, &QAction::triggered, this, [this, i] { OpenRecentFile(int(i)); });
      SetHelpContext(a, 500);
      section.menu->insertAction(section.end, a);
      section.entries << a;
    }
    // With no recent files the separator is hidden too, so the menu does not show two in a row.
    section.end->setVisible(!files.empty());
  }
  // Child windows take their File menus with them when they close; the sections left without a
  // menu are removed here.
  recentSections_.erase(std::remove_if(recentSections_.begin(), recentSections_.end(),
                                       [](const RecentSection& s) { return !s.menu; }),
                        recentSections_.end());
}

void TMDIMainF::NoteRecentFile(const QString& path, RecentKind kind) {
  recent_.Note(path, kind);
  RefreshRecentMenus();
  // Written at once and not just at exit, so the list is stored even if the program ends without
  // closing normally.
  SaveRecentFiles();
}

void TMDIMainF::OpenRecentFile(int index) {
  const std::vector<RecentFile>& files = recent_.Files();
  if (index < 0 || size_t(index) >= files.size()) return;
  // A copy, not a reference: Forget and NoteRecentFile change the list this entry comes from while
  // its path is still in use.
  const RecentFile file = files[size_t(index)];
  if (!QFileInfo(file.Path).isFile()) {
    ws.prompter.Beep();
    ws.prompter.Message(MsgType::Error,
                        QStringLiteral("The file %1 no longer exists. It is taken off the list "
                                       "of recent files.")
                            .arg(file.Path),
                        mbOK);
    recent_.Forget(file.Path);
    RefreshRecentMenus();
    SaveRecentFiles();
    return;
  }
  if (file.Kind == RecentKind::Graph) {
    // A graph file opens as Open opens one, whatever its name ends in.
    if (!ws.SpreadList.empty() && !ConfirmDataLoss(ws.prompter)) return;
    OpenGraphFile(file.Path);
    return;
  }
  // The filter that belongs to the kind is passed on, because OpenFile decides by filter first and
  // by the name's ending second.
  OpenFile(file.Path, RecentFiles::FilterIndex(file.Kind));
}

void TMDIMainF::SaveRecentFiles() {
  // Without a settings file, which is the state until RememberUserSettings names one, nothing is
  // stored.
  if (userSettings_.isEmpty()) return;
  QSettings settings(userSettings_, QSettings::IniFormat);
  settings.setValue(QStringLiteral("RecentFiles"), recent_.ToStrings());
}

// Has to be called before the window is first shown: showEvent centres the window unless
// geometryRestored_ is already set. An empty name turns storing off.
void TMDIMainF::RememberUserSettings(const QString& settingsFile) {
  userSettings_ = settingsFile;
  if (settingsFile.isEmpty()) return;
  const QSettings settings(settingsFile, QSettings::IniFormat);
  // Nothing stored yet: the first start, as the program has always started.
  const QByteArray geometry = settings.value(QStringLiteral("MainWindow/Geometry")).toByteArray();
  if (!geometry.isEmpty() && restoreGeometry(geometry)) geometryRestored_ = true;
  // ToolBar1Click toggles, so it is called only when the stored state is hidden and the bar is
  // still shown. A missing value counts as shown.
  if (!settings.value(QStringLiteral("MainWindow/ToolBar"), true).toBool() && ToolBarShown())
    ToolBar1Click();
  recent_.FromStrings(settings.value(QStringLiteral("RecentFiles")).toStringList());
  RefreshRecentMenus();
}

void TMDIMainF::SaveUserSettings() {
  if (userSettings_.isEmpty()) return;
  QSettings settings(userSettings_, QSettings::IniFormat);
  settings.setValue(QStringLiteral("MainWindow/Geometry"), saveGeometry());
  settings.setValue(QStringLiteral("MainWindow/ToolBar"), ToolBarShown());
  settings.setValue(QStringLiteral("RecentFiles"), recent_.ToStrings());
}

void TMDIMainF::FillWindowMenu() {
  windowMenu_->clear();
  // Captions and handler names are crossed. "Tile Vert." runs WindowTileHoz1Click, which calls
  // Tile(true) and sets the windows side by side; "Tile Horz." stacks them one above the other.
  windowMenu_->addAction(QStringLiteral("Tile &Vert."), this, [this] { WindowTileHoz1Click(); });
  windowMenu_->addAction(QStringLiteral("Tile &Horz."), this, [this] { WindowTileVert1Click(); });
  windowMenu_->addAction(QStringLiteral("&Cascade"), this, [this] { WindowCasade1Click(); });
  windowMenu_->addAction(QStringLiteral("C&lose All"), this, [this] { WindowCloseAll1Click(); });
  windowMenu_->addAction(QStringLiteral("Clear  &All"), this, [this] { WindowClearAll1Click(); });
  const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList();
  if (windows.isEmpty()) return;
  windowMenu_->addSeparator();
  int n = 0;
  for (QMdiSubWindow* w : windows) {
    // Passes over hidden windows, such as a closed graph window that still waits for its deferred
    // deletion. They take no number, so the list counts without gaps.
    if (!w->isVisible() && !w->isMinimized()) continue;
    ++n;
    // The first nine windows get their digit as the access key; from the tenth on the number is
    // plain text.
    const QString text = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(w->windowTitle())
                                : QStringLiteral("%1 %2").arg(n).arg(w->windowTitle());
    QAction* a = windowMenu_->addAction(text, this, [this, w] {
      if (w->isMinimized()) w->showNormal();
      mdiArea_->setActiveSubWindow(w);
    });
    a->setCheckable(true);
    a->setChecked(w == mdiArea_->activeSubWindow());
  }
}

QList<QMenu*> TMDIMainF::BarMenus() const {
  QList<QMenu*> menus;
  for (QAction* a : menuBar()->actions())
    if (a->menu()) menus << a->menu();
  return menus;
}

// Starts from the main window's groups and lets the active child replace or add to them. With 1,
// 3, 15 and 20 here and a child bringing 1 and 2, the bar shows the child's 1 and 2, then 3, 15
// and 20. The child's menus stay its own: the bar receives just their menu actions.
void TMDIMainF::MergeMenus() {
  if (destroying_) return;
  std::vector<MenuGroup> groups = mainGroups_;
  QMdiSubWindow* active = mdiArea_ ? mdiArea_->activeSubWindow() : nullptr;
  if (auto* child = active ? qobject_cast<ChildForm*>(active->widget()) : nullptr) {
    for (const MenuGroup& g : child->MenuGroups()) {
      auto it = std::find_if(groups.begin(), groups.end(),
                             [&g](const MenuGroup& m) { return m.group == g.group; });
      if (it != groups.end())
        *it = g;
      else
        groups.push_back(g);
    }
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const MenuGroup& a, const MenuGroup& b) { return a.group < b.group; });
  QMenuBar* bar = menuBar();
  QList<QAction*> wanted;
  for (const MenuGroup& g : groups)
    wanted << g.menu->menuAction();
  // The bar is rebuilt only when its contents differ, so switching between windows with the same
  // menus leaves it alone. Clearing the bar does not delete the actions, which belong to their
  // menus.
  if (bar->actions() != wanted) {
    bar->clear();
    for (QAction* a : wanted)
      bar->addAction(a);
  }
  // Comes last, because which undo keys are enabled depends on the menus now in the bar.
  UpdateHistoryEntries();
}

// Keeps the current child and its class in step; null clears both.
void TMDIMainF::NoteActiveChild(ChildForm* child) {
  CurrentChild = child;
  CurrentChildClass = child ? child->metaObject() : nullptr;
}

QMdiSubWindow* TMDIMainF::AddChild(ChildForm* child, QSize size) {
  QMdiSubWindow* w = mdiArea_->addSubWindow(child);
  // Closing the frame deletes it together with the child inside, so pointers to a child must be
  // dropped when its window closes.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setWindowIcon(windowIcon());
  w->resize(size);
  // A deleted window's menus leave the bar at the next merge, so one is run as soon as the frame
  // is gone.
  connect(w, &QObject::destroyed, this, [this] { MergeMenus(); });
  w->show();
  child->setFocus();
  return w;
}

TSpreadF* TMDIMainF::SpreadFormOf(const Series* series) const {
  if (!series) return nullptr;
  // The cast is unchecked: series->Window must hold a TSpreadF or null. Callers have to expect
  // null.
  auto* f = static_cast<TSpreadF*>(series->Window);
  return f;
}

TSpreadF* TMDIMainF::CurrentSpread() const {
  // Yields null when the current child is a graph or text window, or when there is none.
  return qobject_cast<TSpreadF*>(CurrentChild);
}

void TMDIMainF::NewData1Click() {
  if (int(ws.SpreadList.size()) >= Workspace::MaxSeries) {
    ws.SaySeriesLimit();
    return;
  }
  ws.NewRowCount = ws.MaxDataIndex;
  // The window is not made here; SeriesCreatedHook adds it while the series is being created.
  ws.CreateSeries();
  ws.SortSpreadList();
}

// Returns null, after telling the user, once the limit on text windows is reached; callers have to
// test for it.
TTextF* TMDIMainF::NewTextWindow() {
  if (TextList.size() >= Workspace::MaxTextWindows) {
    ws.prompter.Beep();
    ws.prompter.Message(MsgType::Error,
                        QStringLiteral("Sorry the number of Text files is LIMITED to %1.")
                            .arg(Workspace::MaxTextWindows),
                        mbOK);
    return nullptr;
  }
  auto* text = new TTextF(*this);
  AddChild(text, QSize(435, 300));
  return text;
}

TTextF* TMDIMainF::ShowFitReport() {
  TTextF* text = NewTextWindow();
  if (text) {
    text->SetLines(FitReportLines(ws));
    // Labels and values in columns, whatever the width of a label in the window's font.
    text->AlignTabColumns();
  }
  return text;
}

void TMDIMainF::NewText1Click() {
  NewTextWindow();
}

void TMDIMainF::Open1Click() {
  FileDialogRequest request;
  request.Title = QStringLiteral("Open");
  request.Filter = OpenFilter();
  request.FilterIndex = openFilterIndex_;
  request.MustExist = true;
  request.HelpContext = 500;
  if (!ws.prompter.OpenFileName(request)) return;
  // Remembered only after the user has accepted the dialog, so the next Open starts with the
  // filter last used.
  openFilterIndex_ = request.FilterIndex;
  OpenFile(request.FileName, request.FilterIndex);
}

// Returns the new windows in the order of their creation; the sort afterwards rearranges
// SpreadList, not this result. Each window is found through its series, so SeriesCreatedHook must
// be connected.
std::vector<TSpreadF*> TMDIMainF::CreateDataWindows(int count) {
  std::vector<TSpreadF*> forms;
  for (int i = 0; i < count; ++i)
    forms.push_back(SpreadFormOf(ws.CreateSeries()));
  ws.SortSpreadList();
  return forms;
}

void TMDIMainF::OpenFile(const QString& chosen, int filterIndex) {
  const QString fileName = AbsoluteFileName(chosen);
  // The numbers count the entries of OpenFilter from 1: 3 is Text File and 4 is Any File as Text.
  // Under filters 1 and 2 the name decides, so a graph file picked under Data File still opens as
  // a graph.
  if (filterIndex == 3 || filterIndex == 4) {
    // A file that cannot be shown leaves no empty window behind.
    if (TTextF* text = NewTextWindow()) {
      if (text->Open(fileName))
        NoteRecentFile(fileName, RecentKind::Text);
      else
        text->CloseWithoutAsking();
    }
    return;
  }
  switch (FileKindOfName(fileName)) {
    case FileKind::Data:
      OpenAsDataFile(fileName);
      return;
    case FileKind::Graph:
      // Loading a graph file replaces the open workspace, so the user is asked when series are
      // open. A data file is opened without this question.
      if (!ws.SpreadList.empty() && !ConfirmDataLoss(ws.prompter)) return;
      OpenGraphFile(fileName);
      return;
    default:
      break;
  }
  // Any other extension under the data or graph filter: nothing is made, and the user learns why.
  ws.prompter.Message(MsgType::Error,
                      QStringLiteral("The file %1 was not opened: Open reads data files ending in "
                                     ".prn and graph files ending in .gra. Choose \"Any File as "
                                     "Text\" to see another file as text.")
                          .arg(fileName),
                      mbOK);
}

void TMDIMainF::ImportData1Click() {
  FileDialogRequest request;
  request.Title = QStringLiteral("Import Data");
  request.Filter = QStringLiteral("Table|*.csv;*.tsv;*.txt;*.dat|Any File|*.*");
  request.FilterIndex = importFilterIndex_;
  request.MustExist = true;
  request.HelpContext = 500;
  if (!ws.prompter.OpenFileName(request)) return;
  importFilterIndex_ = request.FilterIndex;
  ImportFile(request.FileName);
}

void TMDIMainF::ImportFile(const QString& fileName) {
  // Tested before the dialog opens, so that the user does not set up an import that has no room
  // for a series.
  if (int(ws.SpreadList.size()) >= Workspace::MaxSeries) {
    ws.SaySeriesLimit();
    return;
  }
  TImportF dialog(*this, AbsoluteFileName(fileName));
  dialog.exec();
}

// Opens files that did not come through the Open dialog: command-line files with askForGraph
// false, dropped files with true.
void TMDIMainF::OpenGivenFiles(const QStringList& files, bool askForGraph) {
  for (const QString& given : files) {
    const QString file = AbsoluteFileName(given);
    // Only existing regular files are tried: a missing file, a folder or a device is passed
    // over without a word.
    if (!QFileInfo(file).isFile()) continue;
    // By its name as Open tells them apart; a file of another name by what it reads as.
    // Anything that reads as nothing goes to the graph file reader, which says why.
    switch (FileKindToOpen(ws, file)) {
      case FileKind::Data:
        OpenAsDataFile(file);
        break;
      case FileKind::Table:
        ImportFile(file);
        break;
      case FileKind::Graph:
      case FileKind::Other:
        // A refusal leaves just the switch; the loop goes on with the next file.
        if (askForGraph && !ws.SpreadList.empty() && !ConfirmDataLoss(ws.prompter)) break;
        OpenGraphFile(file);
        break;
    }
  }
}

void TMDIMainF::dragEnterEvent(QDragEnterEvent* event) {
  // Accepts any drag that carries URLs; dropEvent sorts out those that are not local files.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMDIMainF::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  // The drop ends before the files open: a question or the preview then stands on its own
  // instead of inside the drag.
  QTimer::singleShot(0, this, [this, files] { OpenGivenFiles(files, true); });
}

void TMDIMainF::OpenAsDataFile(const QString& fileName) {
  const OpenedDataFile opened = OpenDataFileAsSeries(ws, fileName);
  // The last created series is taken without a test, so ReadFailed has to come with at least one
  // entry in created.
  if (opened.result == DataFileOpen::ReadFailed) {
    // The last new window closes the normal way, with its question.
    if (TSpreadF* last = SpreadFormOf(opened.created.back())) last->Close1Click();
  }
  if (opened.result == DataFileOpen::Opened) NoteRecentFile(fileName, RecentKind::Data);
}

// Replaces the workspace with a graph file. After a successful load the old undo steps are
// cleared, the graph window is shown, the windows are tiled and the graph is drawn. GraphOpening
// stays set through the tiling and is cleared after the drawing.
void TMDIMainF::OpenGraphFile(const QString& fileName) {
  // The loader names the workspace after the file once it has read it whole; a damaged file
  // leaves the open workspace and its name as they were.
  if (LoadGraph(ws, fileName)) {
    // Another workspace: a fresh history.
    if (UndoHistory* history = ws.History()) history->Clear();
    NoteRecentFile(fileName, RecentKind::Graph);
    ShowGraph();
    ws.GraphOpening = true;
    Tile(true);
    if (GraphF) GraphF->setWindowTitle(GraphCaption(ws.GraFileName));
  }
  // A one-time signal from the reader: it is reset here, so the next file starts without it, and
  // the drawing is skipped.
  if (ws.GraReadError) {
    ws.GraReadError = false;
    return;
  }
  if (GraphF) GraphF->DrawGraph();
  ws.GraphOpening = false;
}

void TMDIMainF::SaveGraph() {
  // A save that did not take place adds nothing to the recent files.
  if (SaveGraphAs(ws)) NoteRecentFile(ws.GraFileName, RecentKind::Graph);
  if (GraphF) GraphF->setWindowTitle(GraphCaption(ws.GraFileName));
}

void TMDIMainF::Exit1Click() {
  // Goes through closeEvent, so Exit asks the same question as the window's close button.
  close();
}

// Shares the area among the visible windows that are not minimised: columns when vertical is true,
// rows otherwise.
void TMDIMainF::Tile(bool vertical) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : mdiArea_->subWindowList())
    if (w->isVisible() && !w->isMinimized()) windows << w;
  if (windows.isEmpty()) return;
  // Maximised windows are restored first, so that the geometry set below is given to a normal
  // window.
  for (QMdiSubWindow* w : windows)
    if (w->isMaximized()) w->showNormal();
  const QRect area = mdiArea_->viewport()->rect();
  const int n = int(windows.size());
  for (int i = 0; i < n; ++i) {
    QRect r;
    if (vertical) {
      // Both edges come from the same formula, so neighbours meet without a gap. Three windows in
      // a width of 1000 have their edges at 0, 333, 666 and 1000, and the last takes the spare
      // pixel.
      const int x0 = area.width() * i / n, x1 = area.width() * (i + 1) / n;
      r = QRect(x0, 0, x1 - x0, area.height());
    } else {
      const int y0 = area.height() * i / n, y1 = area.height() * (i + 1) / n;
      r = QRect(0, y0, area.width(), y1 - y0);
    }
    windows[i]->setGeometry(r);
  }
}

void TMDIMainF::WindowTileHoz1Click() {
  Tile(true);
  ws.RedrawGraph();
}

void TMDIMainF::WindowTileVert1Click() {
  Tile(false);
  ws.RedrawGraph();
}

void TMDIMainF::Cascade() {
  // Qt's own cascade shrinks every window to a sliver; here each keeps a size that shows its
  // grid or graph: three quarters of the area, never below a new data window's size while the
  // area has room for it. Each window steps down and right by a title bar's height.
  const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList(QMdiArea::StackingOrder);
  const QSize area = mdiArea_->viewport()->size();
  if (windows.isEmpty() || area.isEmpty()) return;
  const int step = std::max(20, windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight,
                                                                      nullptr, windows.first()));
  const int w = std::min(area.width(), std::max(area.width() * 3 / 4, 480));
  const int h = std::min(area.height(), std::max(area.height() * 3 / 4, 350));
  // Offsets start again at the top left once a window would leave the area.
  const int room = std::max(1, std::min(area.width() - w, area.height() - h) / step + 1);
  int i = 0;
  for (QMdiSubWindow* frame : windows) {
    if (frame->isMinimized()) continue;
    if (frame->isMaximized()) frame->showNormal();
    const int k = i++ % room;
    frame->setGeometry(k * step, k * step, w, h);
  }
}

void TMDIMainF::WindowCasade1Click() {
  Cascade();
  ws.RedrawGraph();
}

void TMDIMainF::WindowCloseAll1Click() {
  if (ws.SpreadList.empty() && TextList.isEmpty()) return;
  if (ConfirmDataLoss(ws.prompter)) CloseAll(true);
}

// Goes further than Close All: graph settings, file name and undo history are reset as well. With
// nothing open there is no question, but the reset still takes place.
void TMDIMainF::WindowClearAll1Click() {
  if (!ws.SpreadList.empty() || !TextList.isEmpty()) {
    if (!ConfirmDataLoss(ws.prompter)) return;
    CloseAll(true);
  }
  ws.ResetGraphSettings();
  ws.GraFileName = NoGraphFileName;
  ReadPreferences(ws, preferencesFile_);
  if (UndoHistory* history = ws.History()) history->Clear();
}

// Closes without asking, so callers get the user's consent first. The graph window goes before the
// series it draws; data windows are removed by SeriesDestroyingHook as their series are destroyed.
void TMDIMainF::CloseAll(bool includeText) {
  // The windows go without a step to bring them back: the history of their data goes too.
  if (UndoHistory* history = ws.History(); history && !ws.SpreadList.empty()) history->Clear();
  if (GraphF) CloseGraphWindow();
  // Ends only because DestroySeries takes the series off SpreadList.
  while (!ws.SpreadList.empty())
    ws.DestroySeries(ws.SpreadList.back());
  if (includeText) {
    while (!TextList.isEmpty()) {
      // Taken off the list before it closes, so the loop moves on whatever closing does.
      TTextF* t = TextList.takeLast();
      t->CloseWithoutAsking();
    }
  }
}

int TMDIMainF::MenuBarHeight() const {
  return std::max(menuBar()->sizeHint().height(), 20);
}

// Creates the graph window if there is none and at least one series exists, then brings it to the
// front. It does not ask for a drawing; ViewGraph and OpenGraphFile do that themselves.
void TMDIMainF::ShowGraph() {
  if (!GraphF && !ws.SpreadList.empty()) {
    ws.GraphOpening = true;
    GraphF = new TGraphF(*this);
    QMdiSubWindow* frame = AddChild(GraphF, QSize(ws.GraphWidth, ws.GraphHeight));
    // AddChild sets just the size; this puts the frame where the workspace says the graph window
    // belongs.
    frame->setGeometry(ws.GraphLeft, ws.GraphTop, ws.GraphWidth, ws.GraphHeight);
    TGraphF* graph = GraphF;
    // The hook holds a plain pointer to this window, so it must be cleared whenever GraphF is, as
    // CloseGraphWindow and the destructor do.
    ws.RedrawHook = [graph] { graph->DrawGraph(); };
  }
  if (GraphF) {
    if (QWidget* outer = GraphF->Outer()) {
      outer->show();
      outer->raise();
      mdiArea_->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(outer));
    }
    GraphF->FormActivate();
  }
}

void TMDIMainF::ViewGraph() {
  if (ws.SpreadList.empty()) return;
  ShowGraph();
  if (GraphF) GraphF->DrawGraph();
}

// Requires GraphF to be set. The bounds are stored while the window still has its place. GraphF
// and the hook are cleared at once though the deletion is deferred, so ShowGraph can make a new
// window in the meantime.
void TMDIMainF::CloseGraphWindow() {
  TGraphF* graph = GraphF;
  graph->StoreBounds();
  GraphF = nullptr;
  ws.RedrawHook = nullptr;
  if (CurrentChild == graph) {
    CurrentChild = nullptr;
    CurrentChildClass = nullptr;
  }
  QWidget* frame = graph->Outer() ? graph->Outer() : graph;
  frame->hide();
  frame->deleteLater();
}

bool TMDIMainF::ToolBarShown() const {
  // Asks for enabled, not visible: a child of a window that is not yet shown counts as invisible,
  // and the state is needed then too. ToolBar1Click changes both together.
  return panel_->isEnabled();
}

QString TMDIMainF::ToolBarCaption() const {
  return toolBarAction_->text();
}

void TMDIMainF::ToolBar1Click() {
  const bool v = !panel_->isEnabled();
  panel_->setEnabled(v);
  panel_->setVisible(v);
  toolBarAction_->setText(v ? QStringLiteral("&Hide Tool Bar") : QStringLiteral("&Show Tool Bar"));
}

void TMDIMainF::PreferencesDialog1Click() {
  PreferF->exec();
  if (GraphF) ws.RedrawGraph();
}

void TMDIMainF::About1Click() {
  TAboutF about(this);
  about.exec();
  ws.RedrawGraph();
}

void TMDIMainF::Overview1Click() {
  ShowHelp(200);
}
void TMDIMainF::GettingStarted1Click() {
  ShowHelp(300);
}
void TMDIMainF::Contents1Click() {
  ShowHelp(100);
}

void TMDIMainF::FormShow() {
  // The files named on the command line, one after the other.
  OpenGivenFiles(arguments_, false);
  commandLineDone_ = true;
}

// Returns whether the window may close. Consent is acted on at once: when it returns true,
// CloseAll has already closed the series and text windows.
bool TMDIMainF::FormCloseQuery() {
  if (ws.SpreadList.empty() && TextList.isEmpty()) return true;
  if (!ConfirmDataLoss(ws.prompter)) return false;
  CloseAll(true);
  return true;
}

void TMDIMainF::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  // Set only after the user has agreed; a refused close leaves the workspace in normal use.
  ws.Closing = true;
  SaveUserSettings();
  event->accept();
}

void TMDIMainF::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Show events arrive again later, for instance after minimising; placing the window and opening
  // the files happen once.
  if (shown_) return;
  shown_ = true;
  // Centred on the screen the first time it shows, unless it takes its place of the last run.
  if (const QScreen* screen = this->screen(); screen && !geometryRestored_) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // The command-line file opens once the window is on the screen, so that a message about it
  // stands over the window instead of alone before it.
  if (QWindow* window = windowHandle(); window && !window->isExposed())
    window->installEventFilter(this);
  else
    QueueCommandLine();
}

void TMDIMainF::QueueCommandLine() {
  // Expose events can repeat, so the flag lets the command line through once and the filter is
  // taken off.
  if (commandLineQueued_) return;
  commandLineQueued_ = true;
  if (QWindow* window = windowHandle()) window->removeEventFilter(this);
  // After the window's first paint.
  QTimer::singleShot(0, this, [this] { FormShow(); });
}

bool TMDIMainF::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
    QueueCommandLine();
  // The event is only observed; the base class still decides what becomes of it.
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace zel
