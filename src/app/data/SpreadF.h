#pragma once

#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>

#include "app/core/ChildForm.h"
#include "engine/data/GridEdit.h"

class QAction;
class QLabel;
class QMenu;

namespace zel {

class Series;
class SpreadModel;
class Workspace;

// The grid of a data window: a table view over the series' cells whose editing follows the
// rules of GridEdit rather than Qt's own triggers.
class SpreadGrid : public QTableView {
  Q_OBJECT
 public:
  SpreadGrid(GridEdit& edit, QWidget* parent);

  // Mirrors the editing state into the view: current cell, selection, editor open or closed.
  void Sync();
  QWidget* Editor() const { return editor_; }
  // Entry points shared by the view and its cell editor.
  bool HandleKeyPress(QKeyEvent* event, bool fromEditor);
  bool HandleKeyRelease(QKeyEvent* event);
  void NoteEditorCreated(QWidget* editor) { created_ = editor; }
  // The cell editor opened or closed.
  std::function<void()> OnEditorChanged;
  // Brings the editing state up to date with the view before a command: the editor's text goes
  // into its cell and the view's selection into the state.
  void PrepareCommand() {
    PushEditorText();
    ReadSelection();
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  void PushEditorText();
  void CloseViewEditor();
  void OpenViewEditor();
  void ReadSelection();
  GridEdit& edit_;
  QPointer<QWidget> editor_;
  QPointer<QWidget> created_;
  QModelIndex editorIndex_;
  bool syncing_ = false;
};

// A data window: one series in a spreadsheet grid.
class TSpreadF : public ChildForm {
  Q_OBJECT
 public:
  TSpreadF(TMDIMainF& mainForm, Series* series);
  ~TSpreadF() override;

  Series* series() const { return series_; }
  SpreadGrid* StringGrid1() const { return grid_; }
  SpreadModel* Model() const { return model_; }
  GridEdit& Edit() { return *edit_; }
  QMenu* PopupMenu1() const { return popup_; }

  // The engine freed the series: the window goes without a question.
  void DetachSeries();
  // Commits an open cell editor and closes it (before the history moves).
  void EndEditing();
  // The grid follows the series after the history moved: the current cell stays on its rows.
  void FollowSeries();

  void SaveData1Click();
  void Close1Click();
  void Cut1Click();
  void Copy1Click();
  void Paste1Click();
  void OperateonCells2Click();
  void FillCells1Click();
  void XYOperations2Click();
  void SortXAccending1Click();
  void SortXDeccending1Click();
  void DuplicateData1Click();
  void FitY1Click();
  void View1Click();
  void SaveGraph1Click();
  void SaveBitmap1Click();
  void clearFit1Click();
  void FitError1Click();
  void FitReport1Click();
  void Type2Click();
  void Main1Click();
  void XAxis2Click();
  void YAxis2Click();
  void SeriesTitle1Click();
  void PrintColor1Click();
  // Print Data prints every series, the same from any window; Print Graph shows the graph
  // first; both go to the printer that Print Setup chose.
  void PopupMenu1Popup(const QPoint& globalPos);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  // The Legend sub-menu's title entries (the pop-up spells its X entry differently).
  void AddLegendMenu(QMenu* legend, const QString& xCaption);
  // Operate on Cells, Fill Cells (caption as the menu gives it) and X && Y Operations.
  void AddDataMathEntries(QMenu* menu, const QString& fillCaption);
  void UpdateCaption();
  Workspace& ws_;
  Series* series_;
  std::unique_ptr<GridEdit> edit_;
  SpreadModel* model_ = nullptr;
  SpreadGrid* grid_ = nullptr;
  QLabel* corner_ = nullptr;
  QMenu* popup_ = nullptr;
};

}  // namespace zel
