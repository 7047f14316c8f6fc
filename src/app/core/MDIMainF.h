#pragma once

#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

#include "app/core/ChildForm.h"
#include "engine/core/RecentFiles.h"
#include "engine/core/Workspace.h"

class QAction;
class QMdiSubWindow;
class QToolButton;
class QWidget;

namespace zel {

class TFillF;
class TFitF;
class TGTypeF;
class TGraphF;
class TGridF;
class TLogScaleF;
class TMathF;
class TMath_XYF;
class TPreferF;
class TPrintCF;
class TScaleF;
class SharedPrinter;
class TSpreadF;
class TTextF;
class TTitleSerF;
class TTitleTF;
class TTitleXF;
class TTitleYF;

// The main frame: MDI area, tool bar, menus merged with the active child's, and the window
// commands of the File and Window menus.
class TMDIMainF : public QMainWindow {
  Q_OBJECT
 public:
  TMDIMainF(Workspace& ws, QStringList arguments, QWidget* parent = nullptr);
  ~TMDIMainF() override;

  Workspace& ws;
  QMdiArea* MdiArea() const { return mdiArea_; }

  // The child activated last, on which per-series commands act, and its class.
  ChildForm* CurrentChild = nullptr;
  const QMetaObject* CurrentChildClass = nullptr;
  QList<TTextF*> TextList;

  // The dialogs, made once after the main window and kept for the whole run.
  TPreferF* PreferF = nullptr;
  TScaleF* ScaleF = nullptr;
  TLogScaleF* LogScaleF = nullptr;
  TGridF* GridF = nullptr;
  TFitF* FitF = nullptr;
  TGTypeF* GTypeF = nullptr;
  TTitleTF* TitleTF = nullptr;
  TTitleXF* TitleXF = nullptr;
  TTitleYF* TitleYF = nullptr;
  TTitleSerF* TitleSerF = nullptr;
  TPrintCF* PrintCF = nullptr;
  TFillF* FillF = nullptr;
  TMath_XYF* Math_XYF = nullptr;
  TMathF* MathF = nullptr;
  // The graph window while one is open.
  TGraphF* GraphF = nullptr;
  // The printer every window prints on; its set-up stays for the whole run.
  SharedPrinter& Printer();
  // The height of a menu bar, which the graph page leaves free twice.
  int MenuBarHeight() const;

  // Called by every child when it becomes active.
  void NoteActiveChild(ChildForm* child);
  // Places a child into the MDI area; the child's window goes with the widget.
  QMdiSubWindow* AddChild(ChildForm* child, QSize size);
  // The data window that shows a series.
  TSpreadF* SpreadFormOf(const Series* series) const;
  // The current child taken as a data window, or null.
  TSpreadF* CurrentSpread() const;

  // Window commands.
  void NewData1Click();
  void NewText1Click();
  void Open1Click();
  // Opens a chosen file the way Open does after its dialog (filterIndex as in the dialog).
  void OpenFile(const QString& fileName, int filterIndex);
  // "Import Data...": a table file chosen, then its preview (TImportF).
  void ImportData1Click();
  // The import preview of a table file; OK makes its series.
  void ImportFile(const QString& fileName);
  // Opens files given by the command line or dropped on the window, one after the other, each
  // by its kind (FileKindToOpen): a data file (.prn) and a graph file (.gra) as Open opens them
  // (a graph file asking first while series are open when `askForGraph`), a table (.csv, .tsv)
  // in the import preview, a file of another name by what it reads as.
  void OpenGivenFiles(const QStringList& files, bool askForGraph);
  void Exit1Click();
  // The Open command's data-file branch: one new series per Y column of the file.
  void OpenAsDataFile(const QString& fileName);
  // Loads a graph file in place of every series, then shows, tiles and draws the graph.
  void OpenGraphFile(const QString& fileName);
  // Save Graph As, then the graph window's caption follows the file name.
  void SaveGraph();
  void WindowTileHoz1Click();   // "Tile Vert."
  void WindowTileVert1Click();  // "Tile Horz."
  void WindowCasade1Click();
  void WindowCloseAll1Click();
  void WindowClearAll1Click();
  void CloseAll(bool includeText);
  // Makes sure the graph window is shown when there is something to draw.
  void ShowGraph();
  // ShowGraph, then a redraw (View Graph).
  void ViewGraph();
  // Frees the graph window (its bounds are kept for the next one).
  void CloseGraphWindow();
  void ToolBar1Click();
  void PreferencesDialog1Click();
  void About1Click();
  void Overview1Click();
  void GettingStarted1Click();
  void Contents1Click();

  // Undo and Redo of the series data, from any window.
  void Undo1Click();
  void Redo1Click();
  // The Undo and Redo entries of an Edit menu; their captions and state follow the history.
  void AddHistoryEntries(QMenu* menu);
  // The entries' captions and state after the history moved or a cell editor opened or closed.
  void UpdateHistoryEntries();

  // The recent files of the File menus: a file opened or saved goes to the front of the list;
  // choosing an entry opens the file by the same branch of Open; a file that is gone is taken
  // off the list with a message.
  void NoteRecentFile(const QString& path, RecentKind kind);
  void OpenRecentFile(int index);
  const RecentFiles& Recent() const { return recent_; }
  // Places the recent files in a File menu, before the entries added after this call (Exit).
  void AddRecentFilesSection(QMenu* fileMenu);

  // Restores the window's place, the tool bar and the recent files from the user's settings
  // file, and keeps them there from now on (written again when the window goes). Without this
  // call every start is a first start.
  void RememberUserSettings(const QString& settingsFile);
  void SaveUserSettings();

  // A text window for a file (or an empty one), respecting the cap. Null when refused.
  TTextF* NewTextWindow();
  // A new text window holding the Fit Report of every fitted series; null when no more text
  // windows may open (which was reported).
  TTextF* ShowFitReport();

  QMenu* WindowMenu() const { return windowMenu_; }
  bool ToolBarShown() const;
  QString ToolBarCaption() const;
  QWidget* ToolBarPanel() const { return panel_; }
  QList<QToolButton*> SpeedButtons() const { return speedButtons_; }
  // The menus now in the bar, in order (for the merge and its tests).
  QList<QMenu*> BarMenus() const;
  // Rebuilds the bar from the main window's menus and the active child's.
  void MergeMenus();

  // The file named on the command line has been dealt with (opened, reported or passed over).
  bool CommandLineDone() const { return commandLineDone_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void QueueCommandLine();
  bool FormCloseQuery();
  void BuildMenus();
  void BuildToolBar();
  void FillWindowMenu();
  void ConnectWorkspaceHooks();
  void Tile(bool vertical);
  void Cascade();
  std::vector<TSpreadF*> CreateDataWindows(int count);
  // Undo and Redo by key where no data window's Edit menu is in the bar (the graph window, or
  // no window at all after the last data window closed).
  void BuildHistoryKeys();
  void RefreshRecentMenus();
  void SaveRecentFiles();

  QMdiArea* mdiArea_ = nullptr;
  QWidget* panel_ = nullptr;
  QList<QToolButton*> speedButtons_;
  std::vector<MenuGroup> mainGroups_;
  QMenu* windowMenu_ = nullptr;
  QAction* toolBarAction_ = nullptr;
  QList<QPointer<QAction>> undoEntries_, redoEntries_;
  struct RecentSection {
    QPointer<QMenu> menu;
    QPointer<QAction> end;  // the separator after the entries
    QList<QPointer<QAction>> entries;
  };
  QList<RecentSection> recentSections_;
  RecentFiles recent_;
  QString userSettings_;
  bool geometryRestored_ = false;
  QAction* undoKey_ = nullptr;
  QAction* redoKey_ = nullptr;
  QStringList arguments_;
  QString preferencesFile_;
  bool shown_ = false;
  bool commandLineQueued_ = false;
  bool commandLineDone_ = false;
  bool destroying_ = false;
  int openFilterIndex_ = 2;
  int importFilterIndex_ = 1;
  std::unique_ptr<SharedPrinter> printer_;
};

}  // namespace zel
