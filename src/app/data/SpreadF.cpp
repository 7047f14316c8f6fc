/*
 * Shows one data series as a table in a child window and lets the user edit it by keyboard, mouse
 * and menu. An input event in the grid first commits the text of the open cell editor, then hands
 * the selection and the key or click to a shared GridEdit, which holds the current cell, the
 * selection and whether the editor is shown. Sync then brings the table into line with that state,
 * so GridEdit leads and the view follows. Changes to the series come back through callbacks that
 * the window installs on it and that refresh the table model, the caption or both headings and
 * cells. The window destroys its series when it goes, unless the series was detached before.
 */
#include "app/data/SpreadF.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/core/MDIMainF.h"
#include "app/data/SeriesDialogLoop.h"
#include "app/data/SpreadModel.h"
#include "app/dialogs/AxisCommands.h"
#include "app/dialogs/FillF.h"
#include "app/dialogs/FitF.h"
#include "app/dialogs/GTypeF.h"
#include "app/dialogs/MathF.h"
#include "app/dialogs/Math_XYF.h"
#include "app/dialogs/PrintCF.h"
#include "app/dialogs/TitleF.h"
#include "app/graph/GraphF.h"
#include "engine/core/Workspace.h"
#include "engine/data/Clipboard.h"
#include "engine/data/Series.h"
#include "engine/data/UndoHistory.h"
#include "engine/files/DataFile.h"
#include "engine/fit/FitCommands.h"
#include "platform/Help.h"

namespace zel {

namespace {

// Keypad and Meta flags are dropped, so Page Down on the keypad still compares equal to ssNone.
// Ctrl with Shift gives ssShift | ssCtrl, the one combination that HandleKeyPress lets through for
// a modifier pressed alone.
int ShiftOf(Qt::KeyboardModifiers m) {
  int s = ssNone;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  return s;
}

// Qt reports Shift+Tab as a key of its own, Backtab. Both become vkTab here, so the direction has
// to travel in the shift state.
int VirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return vkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return vkReturn;
    case Qt::Key_Delete:
      return vkDelete;
    default:
      // Qt's codes for printable keys overlap the virtual key numbers ("." is 46, as Delete
      // is), so no other key may pass as one of them.
      return 0;
  }
}

// The cell editor. The grid's filter has already applied the editing rules to every key that
// reaches it, so a key the line editor leaves alone must not travel on to the grid and be
// handled twice (Ctrl+Shift would close the editor and open it again).
class CellEditor : public QLineEdit {
 public:
  explicit CellEditor(QWidget* parent) : QLineEdit(parent) { setFrame(false); }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    QLineEdit::keyPressEvent(e);
    e->accept();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    QLineEdit::keyReleaseEvent(e);
    e->accept();
  }
};

// A frameless line editor that keeps what the user typed when the cell reports it back.
class CellDelegate : public QStyledItemDelegate {
 public:
  explicit CellDelegate(SpreadGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* w = new CellEditor(parent);
    // The view's edit() returns only whether it worked, not the widget, so the grid is told of the
    // new editor here and OpenViewEditor picks it up afterwards.
    grid_->NoteEditorCreated(w);
    return w;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) return QStyledItemDelegate::setEditorData(editor, index);
    // The editor's own text coming back from the cell is no change; typing goes on.
    const QString text = index.data(Qt::EditRole).toString();
    if (line->text() == text) return;
    // Setting the text would move the cursor, which is why equal text returns above. Text that
    // really is new gets selected as a whole, so the next character typed replaces it.
    line->setText(text);
    line->selectAll();
  }

 private:
  SpreadGrid* grid_;
};

}  // namespace

SpreadGrid::SpreadGrid(GridEdit& edit, QWidget* parent) : QTableView(parent), edit_(edit) {
  // The view never opens an editor on its own. OpenViewEditor does it, when GridEdit says that the
  // editor is shown.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A view does not own its delegate; the delegate is freed with the grid because the grid is its
  // parent.
  setItemDelegate(new CellDelegate(this));
  setWordWrap(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setDefaultSectionSize(128);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(24);
  verticalHeader()->setMinimumWidth(64);
  // The "Index" label that TSpreadF lays over the corner is 64 pixels wide as well; change both
  // together.
  verticalHeader()->setFixedWidth(64);
  verticalHeader()->setHighlightSections(false);
  verticalHeader()->setSectionsClickable(false);
  horizontalHeader()->setSectionsClickable(false);
}

// Writes the typed text to the model and leaves the editor open. It runs before the key and mouse
// rules so that they work on what the user sees, and does nothing when no editor is open.
void SpreadGrid::PushEditorText() {
  if (editor_ && editorIndex_.isValid()) commitData(editor_);
}

// Closes the editor without committing, so text worth keeping has to be pushed first. The members
// are cleared before the base class is called: events that the closing sets off no longer match
// editor_ in eventFilter, and a nested call returns at once.
void SpreadGrid::CloseViewEditor() {
  if (!editor_) return;
  QWidget* e = editor_;
  editor_ = nullptr;
  editorIndex_ = QModelIndex();
  QTableView::closeEditor(e, QAbstractItemDelegate::NoHint);
  // The keyboard goes back to the table, or the next key would have no cell to act on.
  if (isVisible()) setFocus();
  if (OnEditorChanged) OnEditorChanged();
}

void SpreadGrid::OpenViewEditor() {
  // GridEdit counts rows from 1 and the model from 0: row 1 there is model row 0. Columns are
  // translated by SpreadModel.
  const QModelIndex idx = model()->index(edit_.Row - 1, SpreadModel::ModelColumn(edit_.Col));
  // An editor already open on this cell stays as it is, with its cursor and selection. Sync runs
  // on nearly every key, so reopening here would disturb typing.
  if (editor_ && editorIndex_ == idx) return;
  CloseViewEditor();
  // Cleared so that an earlier editor cannot be taken for the new one if edit() succeeds without
  // the delegate creating any.
  created_ = nullptr;
  // AllEditTriggers makes the view open the editor although its own triggers are switched off. A
  // cell that cannot be edited gives false, and the grid is left without an editor.
  if (!edit(idx, QAbstractItemView::AllEditTriggers, nullptr)) return;
  editorIndex_ = idx;
  editor_ = created_;
  if (editor_) {
    // Installed after the delegate's own filter, so the grid's key rules see Enter, Tab and
    // Escape first.
    editor_->installEventFilter(this);
    editor_->setFocus();
  }
  if (OnEditorChanged) OnEditorChanged();
}

// Copies the view's selection into GridEdit. Without a selection the current cell stands in for
// it, so the commands have at least one cell to work on.
void SpreadGrid::ReadSelection() {
  const QItemSelection sel = selectionModel() ? selectionModel()->selection() : QItemSelection();
  if (sel.isEmpty()) {
    edit_.Selection = QRect(edit_.Col, edit_.Row, 1, 1);
    return;
  }
  const QItemSelectionRange& r = sel.first();
  // The two-point QRect includes both corners: model rows 0 to 4 become top 1 and bottom 5, a
  // height of 5.
  edit_.Selection = QRect(QPoint(SpreadModel::SeriesColumn(r.left()), r.top() + 1),
                          QPoint(SpreadModel::SeriesColumn(r.right()), r.bottom() + 1));
}

// Brings the view to the state of GridEdit. While syncing_ is set, currentChanged passes a move
// straight to the base class; otherwise it would report the move to GridEdit as if the user had
// made it. The old editor is closed before the cell moves and the new one opened last, on the cell
// that is then current.
void SpreadGrid::Sync() {
  if (!model()) return;
  syncing_ = true;
  const QModelIndex idx = model()->index(edit_.Row - 1, SpreadModel::ModelColumn(edit_.Col));
  if (!edit_.EditorShown) CloseViewEditor();
  if (currentIndex() != idx) {
    CloseViewEditor();
    setCurrentIndex(idx);
  }
  const QRect sel = edit_.Selection.normalized();
  // Only a single cell is selected anew. A larger range is left as the view holds it, since
  // selecting the current cell would shrink it.
  if (sel.width() == 1 && sel.height() == 1) {
    selectionModel()->select(idx, QItemSelectionModel::ClearAndSelect);
  }
  if (edit_.EditorShown) OpenViewEditor();
  syncing_ = false;
}

// Runs one key press through the editing rules; true means that the key is used up. On false the
// caller passes it on, to the table or, with fromEditor, to the line editor. The order is fixed:
// commit the text, read the selection, let GridEdit decide, then sync, because KeyDown may move
// the cell or close the editor.
bool SpreadGrid::HandleKeyPress(QKeyEvent* e, bool fromEditor) {
  const int shift = ShiftOf(e->modifiers());
  // With the editor closed, the keys that page and jump move the current cell as in a
  // spreadsheet rather than opening the editor; an open editor keeps their meaning there.
  if (!fromEditor && !edit_.EditorShown) {
    const int key = e->key();
    // A modifier pressed alone is no key of its own: Ctrl on its way to Ctrl+End, Alt on its way
    // to a menu. Ctrl with Shift still switches editing on.
    const bool modifier = key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
                          key == Qt::Key_Meta || key == Qt::Key_AltGr;
    if (modifier && shift != (ssShift | ssCtrl)) return true;
    if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && shift == ssNone) {
      // The table moves its current cell itself, and the move reaches GridEdit through
      // currentChanged.
      QTableView::keyPressEvent(e);
      return true;
    }
    if ((key == Qt::Key_Home || key == Qt::Key_End) && shift == ssCtrl) {
      ReadSelection();
      edit_.GoToDataEnd(key == Qt::Key_End);
      Sync();
      // Sync sets the current index only when it differs. If the cell was current already but
      // scrolled out of view, this still brings it back.
      scrollTo(currentIndex());
      return true;
    }
  }
  // Taken before KeyDown, which may open the editor; the test further down needs to know whether
  // this very key did.
  const bool wasShown = edit_.EditorShown;
  PushEditorText();
  ReadSelection();
  edit_.KeyDown(VirtualKey(e->key()), shift);
  Sync();
  const int key = e->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter goes through the rules twice, as KeyDown above and as KeyPress here, so the text is
    // committed again in case the Sync between them opened or refilled the editor.
    PushEditorText();
    edit_.KeyPress(vkReturn);
    Sync();
    // The editor shows the cell again as the check rewrote it, selected, so the next value
    // typed replaces it.
    if (editor_ && editorIndex_.isValid()) {
      itemDelegate()->setEditorData(editor_, editorIndex_);
      // setEditorData leaves an unchanged text alone, selection included, so the text is selected
      // here in either case.
      if (auto* line = qobject_cast<QLineEdit*>(editor_)) line->selectAll();
    }
    return true;
  }
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return true;  // acted on when released
  if (!fromEditor && !wasShown && edit_.EditorShown && editor_ && !e->text().isEmpty() &&
      e->text().at(0).isPrint()) {
    // The key that opened the editor is also its first character.
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text());
    // With the editor closed, typing 5 opens it through KeyDown and Sync, and this copy then puts
    // the 5 in it. The copy passes through eventFilter and back into HandleKeyPress with
    // fromEditor true, so it is not sent a second time and goes on to the line editor.
    QCoreApplication::sendEvent(editor_, &copy);
    return true;
  }
  return false;
}

// The counterpart for releases, where Tab takes effect. Releases made by auto-repeat are skipped,
// so KeyUp does not run again and again while a key is held.
bool SpreadGrid::HandleKeyRelease(QKeyEvent* e) {
  if (e->isAutoRepeat()) return false;
  PushEditorText();
  ReadSelection();
  int shift = ShiftOf(e->modifiers());
  // VirtualKey has turned Backtab into vkTab, so ssShift is all that still tells a step back from
  // a step forward.
  if (e->key() == Qt::Key_Backtab) shift |= ssShift;
  edit_.KeyUp(VirtualKey(e->key()), shift);
  Sync();
  // Tab and Delete end here. Other releases go on to the table or the line editor, although
  // GridEdit has seen them too.
  return e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Delete;
}

void SpreadGrid::keyPressEvent(QKeyEvent* e) {
  if (HandleKeyPress(e, false)) return;
  QTableView::keyPressEvent(e);
}

void SpreadGrid::keyReleaseEvent(QKeyEvent* e) {
  if (HandleKeyRelease(e)) return;
  QTableView::keyReleaseEvent(e);
}

// Sees the open editor's events before the line editor does and sends its keys through the same
// rules as the grid's own. Events of other objects go to the base class.
bool SpreadGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_) {
    if (event->type() == QEvent::KeyPress) {
      auto* e = static_cast<QKeyEvent*>(event);
      const int key = e->key();
      if (HandleKeyPress(e, true)) return true;
      // Moving keys that a line editor does not use move the cell, the editor following.
      if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
          key == Qt::Key_PageDown) {
        // The table moves the current cell; currentChanged then commits the text, closes the
        // editor and opens it on the new cell if GridEdit still wants one shown.
        QTableView::keyPressEvent(e);
        return true;
      }
      return false;
    }
    if (event->type() == QEvent::KeyRelease) {
      return HandleKeyRelease(static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::ShortcutOverride) {
      auto* e = static_cast<QKeyEvent*>(event);
      if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        // Accepting the override makes Tab arrive as an ordinary key press, and so at the grid's
        // rules, instead of being tried as a short cut.
        e->accept();
        return true;
      }
      // The menus' short cuts win over the editor's own (Ctrl+C copies cells, not the
      // editor's text); a key no menu uses still reaches the editor as a key press.
      e->ignore();
      // Ending the event here keeps the line editor from claiming the key for itself.
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      // The editor covers its cell: a double click on it is a double click on the grid.
      PushEditorText();
      edit_.DblClick();
      Sync();
      return true;
    }
    // The delegate's own handling of Enter, Tab and Escape would bypass the rules.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut) return false;
  }
  return QTableView::eventFilter(watched, event);
}

// Refusing to move the focus makes Qt deliver Tab and Shift+Tab as key presses, which the grid's
// rules need to see.
bool SpreadGrid::focusNextPrevChild(bool) {
  return false;
}

void SpreadGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // The delegate closes its editor on Tab, Enter, Escape and focus loss; here the grid's key
  // rules alone open and close it, and move the cell.
  if (editor == editor_) return;
  QTableView::closeEditor(editor, hint);
}

void SpreadGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  const QModelIndex idx = indexAt(e->position().toPoint());
  // Moving the current cell first goes through currentChanged, which commits and closes an editor
  // open elsewhere and tells GridEdit of the new cell, so that DblClick acts on the cell clicked.
  if (idx.isValid() && idx != currentIndex()) setCurrentIndex(idx);
  PushEditorText();
  edit_.DblClick();
  Sync();
}

// Handles moves that start in the view, such as a click or an arrow key; those made by Sync skip
// the rules. The text is pushed while editorIndex_ still names the old cell, and only then does
// GridEdit learn of the new one. Otherwise the typed value could miss the cell it was meant for.
void SpreadGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (!syncing_ && current.isValid()) {
    PushEditorText();
    CloseViewEditor();
    edit_.SelectCell(SpreadModel::SeriesColumn(current.column()), current.row() + 1);
    QTableView::currentChanged(current, previous);
    ReadSelection();
    // Should the current cell change while the editor opens, the change goes straight to the base
    // class and does not start this branch again.
    syncing_ = true;
    if (edit_.EditorShown) OpenViewEditor();
    syncing_ = false;
    return;
  }
  QTableView::currentChanged(current, previous);
}

TSpreadF::TSpreadF(TMDIMainF& mainForm, Series* series)
    : ChildForm(mainForm), ws_(mainForm.ws), series_(series) {
  series_->Window = this;
  SetHelpContext(this, 400);
  // A sans face with Arial's metrics at 16 pixels fits the widest cell text (13 characters)
  // into a 128-pixel column.
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(16);
  setFont(f);

  // Created before the grid, which keeps a reference to it.
  edit_ = std::make_unique<GridEdit>(*series_);
  model_ = new SpreadModel(series_, this);
  grid_ = new SpreadGrid(*edit_, this);
  grid_->setObjectName(QStringLiteral("StringGrid1"));
  grid_->setModel(model_);
  const QColor fixed = SeriesColor(series_->SeriesNumber);
  // The headings' text is black or white by the series colour (some colours are dark), and
  // every colour is named, so a dark desktop theme cannot put its own text on them.
  const QString text = ReadableTextColor(fixed).name();
  grid_->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; color: %2;"
                                      " border: 1px solid gray; padding: 0 2px; }"
                                      "QTableView { background-color: white; color: black;"
                                      " gridline-color: gray; selection-background-color: #3875d7;"
                                      " selection-color: white; }"
                                      "QTableView QLineEdit { background-color: white;"
                                      " color: black; }"
                                      "QTableCornerButton::section { background-color: %1; }")
                           .arg(fixed.name(), text));
  grid_->setCornerButtonEnabled(false);
  corner_ = new QLabel(QStringLiteral(" Index"), grid_);
  corner_->setAutoFillBackground(false);
  // The label only covers the table's corner; mouse events pass through it.
  corner_->setAttribute(Qt::WA_TransparentForMouseEvents);
  corner_->setGeometry(0, 0, 64, grid_->horizontalHeader()->sizeHint().height());
  corner_->setStyleSheet(
      QStringLiteral("background-color: %1; color: %2;").arg(fixed.name(), text));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);
  setFocusProxy(grid_);

  // These callbacks capture this window, so they must not outlive it: DetachSeries takes them off
  // again.
  series_->OnCellsChanged = [this](int a, int b) { model_->CellsChanged(a, b); };
  series_->OnHeadingsChanged = [this] { model_->HeadingsChanged(); };
  series_->OnCaptionChanged = [this] { UpdateCaption(); };
  // A value being typed can be undone before it is committed.
  grid_->OnEditorChanged = [this] { MainForm().UpdateHistoryEntries(); };

  BuildMenus();
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1Popup(grid_->viewport()->mapToGlobal(p)); });
  UpdateCaption();
  // A series without rows has no cell to stand on, so the current cell is set only when row 1
  // exists.
  if (series_->MaxIndex > 0) {
    edit_->Col = ColX;
    edit_->Row = 1;
    grid_->Sync();
  }
}

// The series goes with its window. It is detached first, so nothing that DestroySeries sets off
// can call back into a window being destroyed; detaching clears series_, hence the local copy. A
// window detached earlier leaves the series alone.
TSpreadF::~TSpreadF() {
  if (series_) {
    Series* s = series_;
    DetachSeries();
    ws_.DestroySeries(s);
  }
}

// Cuts the ties in both directions. Afterwards series_ is null, which the commands that work on
// the series test before they act, and a second call does nothing.
void TSpreadF::DetachSeries() {
  if (!series_) return;
  series_->OnCellsChanged = nullptr;
  series_->OnHeadingsChanged = nullptr;
  series_->OnCaptionChanged = nullptr;
  series_->Window = nullptr;
  series_ = nullptr;
  model_->Detach();
}

// PrepareCommand has to come before editing is switched off: the Sync at the end may close the
// editor, and closing commits nothing.
void TSpreadF::EndEditing() {
  if (!series_) return;
  grid_->PrepareCommand();
  edit_->SetEditing(false);
  grid_->Sync();
}

// Pulls the current cell and the selection back inside the series when it has become shorter. With
// 10 rows left, a current cell in row 12 moves to row 10 and becomes the whole selection.
void TSpreadF::FollowSeries() {
  if (!series_ || series_->MaxIndex < 1) return;
  const int rows = series_->MaxIndex;
  if (edit_->Row > rows) {
    edit_->Row = rows;
    edit_->Selection = QRect(edit_->Col, rows, 1, 1);
  }
  // Cuts the selection to the three data columns and the rows that exist: rows 8 to 12 of a series
  // with 10 rows become 8 to 10. If nothing is left, the current cell is selected instead.
  edit_->Selection &= QRect(ColX, 1, 3, rows);
  if (edit_->Selection.isEmpty()) edit_->Selection = QRect(edit_->Col, edit_->Row, 1, 1);
  grid_->Sync();
}

void TSpreadF::UpdateCaption() {
  if (series_) setWindowTitle(series_->Caption());
}

// Builds the menu groups and the grid's popup menu. The operations on cells and the legend entries
// stand in both and come from shared helpers, so a change there shows in both. The short cuts set
// here also work while a cell is being edited, because eventFilter keeps the editor from claiming
// them.
void TSpreadF::BuildMenus() {
  QMenu* file = AddMenuGroup(1, QStringLiteral("&File"), 500);
  AddCommonFileEntries(file);
  file->addAction(QStringLiteral("&Save Data"), this, [this] { SaveData1Click(); });
  file->addAction(QStringLiteral("Save &Graph"), this, [this] { SaveGraph1Click(); })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  file->addAction(QStringLiteral("Save &Bitmap"), this, [this] { SaveBitmap1Click(); });
  file->addAction(QStringLiteral("&Close Data"), this, [this] { Close1Click(); })
      ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F3));
  file->addSeparator();
  AddPrintEntries(file);
  file->addSeparator();
  AddExitEntry(file);

  QMenu* edit = AddMenuGroup(2, QStringLiteral("&Edit"), 400);
  MainForm().AddHistoryEntries(edit);
  edit->addSeparator();
  edit->addAction(QStringLiteral("Cu&t"), this, [this] { Cut1Click(); })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  edit->addAction(QStringLiteral("&Copy"), this, [this] { Copy1Click(); })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  edit->addAction(QStringLiteral("&Paste"), this, [this] { Paste1Click(); })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));

  QMenu* math = AddMenuGroup(4, QStringLiteral("&Math"), 1100);
  AddDataMathEntries(math, QStringLiteral("&Fill Cells"));
  math->addAction(QStringLiteral("Sort X &Ascending"), this, [this] { SortXAccending1Click(); });
  math->addAction(QStringLiteral("Sort X &Descending"), this, [this] { SortXDeccending1Click(); });

  QMenu* regression = AddMenuGroup(5, QStringLiteral("&Regression"), 1400);
  regression->addAction(QStringLiteral("&Fit"), this, [this] { FitY1Click(); });
  regression->addAction(QStringLiteral("&Clear Fit"), this, [this] { clearFit1Click(); });
  regression->addAction(QStringLiteral("Fit &Error %"), this, [this] { FitError1Click(); });
  SetHelpContext(
      regression->addAction(QStringLiteral("Fit &Report"), this, [this] { FitReport1Click(); }),
      1420);

  QMenu* graph = AddMenuGroup(7, QStringLiteral("&Graph"), 550);
  graph->addAction(QStringLiteral("&View"), this, [this] { View1Click(); });
  graph->addAction(QStringLiteral("&Auto Scale"), this, [this] { AutoScaleCommand(MainForm()); });
  SetHelpContext(
      graph->addAction(QStringLiteral("&Scale"), this, [this] { ScaleCommand(MainForm()); }), 1500);
  SetHelpContext(
      graph->addAction(QStringLiteral("&Grid"), this, [this] { GridCommand(MainForm()); }), 700);
  SetHelpContext(
      graph->addAction(QStringLiteral("&Log Scale"), this, [this] { LogScaleCommand(MainForm()); }),
      1000);
  SetHelpContext(graph->addAction(QStringLiteral("Graph &Type"), this, [this] { Type2Click(); }),
                 600);
  // The E is underlined because Log Scale already uses the L in this menu; the popup menu has no
  // such entry and underlines the L.
  AddLegendMenu(graph->addMenu(QStringLiteral("L&egend")), QStringLiteral("&X Axis"));

  popup_ = new QMenu(this);
  SetHelpContext(popup_, 400);
  AddDataMathEntries(popup_, QStringLiteral("F&ill Cells"));
  SetHelpContext(popup_->addAction(QStringLiteral("&Fit"), this, [this] { FitY1Click(); }), 1400);
  SetHelpContext(popup_->addAction(QStringLiteral("Graph &Type"), this, [this] { Type2Click(); }),
                 600);
  AddLegendMenu(popup_->addMenu(QStringLiteral("&Legend")), QStringLiteral("&X  Axis"));
  SetHelpContext(
      popup_->addAction(QStringLiteral("&Printer Color"), this, [this] { PrintColor1Click(); }),
      1300);
  QAction* duplicate =
      popup_->addAction(QStringLiteral("&Duplicate Data"), this, [this] { DuplicateData1Click(); });
  SetHelpContext(duplicate, 800);
  popup_->addAction(QStringLiteral("&Save Data"), this, [this] { SaveData1Click(); });
}

void TSpreadF::AddLegendMenu(QMenu* legend, const QString& xCaption) {
  SetHelpContext(legend, 900);
  legend->addAction(QStringLiteral("&Main"), this, [this] { Main1Click(); });
  legend->addAction(xCaption, this, [this] { XAxis2Click(); });
  legend->addAction(QStringLiteral("&Y Axis"), this, [this] { YAxis2Click(); });
  legend->addAction(QStringLiteral("&Series"), this, [this] { SeriesTitle1Click(); });
}

// The dialog belongs to the main window and is shared by the data windows. Its Next button can
// make another window the active one, so this window's series need not be the last one changed
// when the loop returns.
void TSpreadF::Type2Click() {
  if (series_ && MainForm().GTypeF) SeriesDialogLoop(MainForm(), *MainForm().GTypeF);
}

// The main and axis titles belong to no single series, so these commands need neither series_ nor
// the loop over the data windows.
void TSpreadF::Main1Click() {
  if (MainForm().TitleTF) ShowTitleDialog(MainForm(), *MainForm().TitleTF);
}

void TSpreadF::XAxis2Click() {
  if (MainForm().TitleXF) ShowTitleDialog(MainForm(), *MainForm().TitleXF);
}

void TSpreadF::YAxis2Click() {
  if (MainForm().TitleYF) ShowTitleDialog(MainForm(), *MainForm().TitleYF);
}

void TSpreadF::SeriesTitle1Click() {
  if (series_ && MainForm().TitleSerF) SeriesDialogLoop(MainForm(), *MainForm().TitleSerF);
}

void TSpreadF::PrintColor1Click() {
  // The printed colour does not show on the screen: no redraw.
  if (series_ && MainForm().PrintCF) SeriesDialogLoop(MainForm(), *MainForm().PrintCF, false);
}

void TSpreadF::AddDataMathEntries(QMenu* menu, const QString& fillCaption) {
  SetHelpContext(menu->addAction(QStringLiteral("&Operate on Cells"), this,
                                 [this] { OperateonCells2Click(); }),
                 1120);
  SetHelpContext(menu->addAction(fillCaption, this, [this] { FillCells1Click(); }), 1140);
  // "&&" is one ampersand on the screen.
  SetHelpContext(
      menu->addAction(QStringLiteral("&X && Y Operations"), this, [this] { XYOperations2Click(); }),
      1160);
}

void TSpreadF::OperateonCells2Click() {
  if (series_ && MainForm().MathF) SeriesDialogLoop(MainForm(), *MainForm().MathF);
}

void TSpreadF::FillCells1Click() {
  if (series_ && MainForm().FillF) SeriesDialogLoop(MainForm(), *MainForm().FillF);
}

void TSpreadF::XYOperations2Click() {
  if (series_ && MainForm().Math_XYF) SeriesDialogLoop(MainForm(), *MainForm().Math_XYF);
}

// The file joins the recent files only after a successful save, under the name the series holds by
// then.
void TSpreadF::SaveData1Click() {
  if (series_ && SaveData(*series_))
    MainForm().NoteRecentFile(series_->DataFileName, RecentKind::Data);
}

void TSpreadF::Copy1Click() {
  if (!series_) return;
  grid_->PrepareCommand();
  QGuiApplication::clipboard()->setText(CopyCells(*series_, edit_->Selection.normalized()));
}

void TSpreadF::Cut1Click() {
  if (!series_) return;
  grid_->PrepareCommand();
  // CutCells gets the GridEdit itself, not just the selection as copying does, so the grid is
  // synced afterwards to whatever state it leaves.
  QGuiApplication::clipboard()->setText(CutCells(*series_, *edit_));
  grid_->Sync();
}

void TSpreadF::Paste1Click() {
  if (!series_) return;
  grid_->PrepareCommand();
  PasteCells(*series_, *edit_, QGuiApplication::clipboard()->text());
  grid_->Sync();
}

void TSpreadF::SortXAccending1Click() {
  if (series_) SortCommand(*series_, true);
}

void TSpreadF::SortXDeccending1Click() {
  if (series_) SortCommand(*series_, false);
}

void TSpreadF::DuplicateData1Click() {
  if (!series_) return;
  QString text;
  DuplicateData(*series_, text);
  // The text that DuplicateData fills in replaces what was on the clipboard.
  QGuiApplication::clipboard()->setText(text);
}

void TSpreadF::FitY1Click() {
  if (series_ && MainForm().FitF) SeriesDialogLoop(MainForm(), *MainForm().FitF);
}

void TSpreadF::View1Click() {
  MainForm().ViewGraph();
}

void TSpreadF::SaveGraph1Click() {
  if (!MainForm().GraphF) MainForm().ViewGraph();
  MainForm().SaveGraph();
}

void TSpreadF::SaveBitmap1Click() {
  if (!MainForm().GraphF) MainForm().ViewGraph();
  // Tested again because ViewGraph may have left no graph window behind.
  if (MainForm().GraphF) MainForm().GraphF->SaveBitmap1Click();
}

void TSpreadF::clearFit1Click() {
  if (series_) ClearFitCommand(*series_);
}

void TSpreadF::FitError1Click() {
  if (series_) FitErrorCommand(*series_);
}

void TSpreadF::FitReport1Click() {
  MainForm().ShowFitReport();
}

void TSpreadF::Close1Click() {
  // Inside the MDI area the frame is closed, and it asks this widget in turn, so closeEvent still
  // decides. Without a frame the window closes itself.
  if (QWidget* frame = parentWidget())
    frame->close();
  else
    close();
}

void TSpreadF::PopupMenu1Popup(const QPoint& globalPos) {
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    if (frame->mdiArea()) frame->mdiArea()->setActiveSubWindow(frame);
    frame->raise();
  }
  // A right click may land on a window that is not the active one. The dialogs act on the current
  // data window, so this one is made current before the menu opens.
  MainForm().NoteActiveChild(this);
  popup_->popup(globalPos);
}

// A window without a series closes without asking. Otherwise the user can refuse, and the ignored
// event keeps the window open.
void TSpreadF::closeEvent(QCloseEvent* event) {
  if (!series_) {
    event->accept();
    return;
  }
  if (ConfirmDataLoss(ws_.prompter)) {
    // Undo opens the window again.
    EndEditing();
    // Recorded after editing has ended, so that the last value typed is settled, and while the
    // series still exists, since the window's destructor destroys it.
    RecordSeriesClosing(*series_);
    event->accept();
    return;
  }
  event->ignore();
}

}  // namespace zel
