#pragma once

#include <QRect>

namespace zel {

class Series;

// Modifier keys held during a key event, as an exact set.
enum ShiftState : int { ssNone = 0, ssShift = 1, ssCtrl = 2, ssAlt = 4 };

// Key codes the editing rules look at (the platform's virtual key numbers).
enum GridKey : int { vkTab = 9, vkReturn = 13, vkDelete = 46 };

// The editing rules of a data window's grid, apart from any widget: where the current cell is,
// whether editing is allowed and whether the cell editor is open. The window mirrors this state
// in its view. Editing allowed always means the editor is shown on the current cell, except in
// the YFit column, which never gets an editor.
class GridEdit {
 public:
  explicit GridEdit(Series& series) : series_(series) {}

  int Col = 1;
  int Row = 1;
  bool EditingAllowed = false;
  bool EditorShown = false;
  // Selected cells in grid coordinates (columns 1..3, rows 1..MaxIndex).
  QRect Selection{1, 1, 1, 1};

  void KeyDown(int key, int shift);
  // A typed character; Enter commits the cell and reopens its editor.
  void KeyPress(int ch);
  void KeyUp(int key, int shift);
  // The current cell moves (a click, an arrow key, a Tab). Commits the cell being left.
  void SelectCell(int col, int row);
  void DblClick();
  // Ctrl+Home and Ctrl+End with the editor closed: the current cell goes to the first or the last
  // row that holds an X or a Y, in its column; to row 1 when no row does.
  void GoToDataEnd(bool last);

  // The view's editor text went into the cell: validate it now. Closing the editor by any road
  // commits, so a cell never keeps a text that failed the check.
  void CloseEditor();
  void SetEditing(bool allowed);

 private:
  void OpenEditor();
  Series& series_;
};

}  // namespace zel
