#include "engine/data/GridEdit.h"

#include <QString>
#include <algorithm>
#include <optional>

#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/data/UndoHistory.h"

namespace zel {

void GridEdit::OpenEditor() {
  if (EditorShown || Col == ColYFit) return;
  EditorShown = true;
  series_.BeginEdit(Col, Row);
}

void GridEdit::CloseEditor() {
  if (!EditorShown) return;
  EditorShown = false;
  series_.CommitEdit();
}

void GridEdit::SetEditing(bool allowed) {
  EditingAllowed = allowed;
  if (allowed)
    OpenEditor();
  else
    CloseEditor();
}

void GridEdit::KeyDown(int, int shift) {
  if (Col == ColYFit) {
    SetEditing(false);
  } else if (EditorShown && shift == (ssShift | ssCtrl)) {
    SetEditing(false);
  } else if (shift == (ssShift | ssCtrl)) {
    SetEditing(true);
  } else if (!EditorShown && shift != ssShift) {
    SetEditing(true);
  }
}

void GridEdit::KeyPress(int ch) {
  if (ch != vkReturn) return;
  series_.CommitEdit();
  if (EditingAllowed && Col != ColYFit) {
    // The editor shows again on the same cell, with the reformatted text.
    EditorShown = true;
    series_.BeginEdit(Col, Row);
  }
}

void GridEdit::KeyUp(int key, int shift) {
  if (key == vkDelete && EditorShown) {
    // The editor has written its text into the current cell: the history takes the cell with
    // the text it had when the editor opened.
    std::optional<UndoStep> step;
    if (series_.ws.History()) {
      if (series_.EditCol == Col && series_.EditRow == Row) series_.PutBackEditCell();
      step.emplace(series_, QStringLiteral("Delete"));
    }
    const QRect sel = Selection.normalized();
    int first = series_.MaxIndex, last = 0;
    for (int r = sel.top(); r <= sel.bottom(); ++r)
      for (int c = sel.left(); c <= sel.right(); ++c) {
        series_.SetCell(c, r, QString());
        first = std::min(first, r);
        last = std::max(last, r);
      }
    series_.ClearFit();
    // The selection shrinks to its top-left cell, which becomes the current cell: the editor
    // stays open there, on an emptied cell that is no edit to check afterwards.
    Selection = QRect(sel.left(), sel.top(), 1, 1);
    Col = sel.left();
    Row = sel.top();
    series_.BeginEdit(Col, Row);
    series_.GridToData();
    series_.ws.RedrawGraph();
  }
  if (Col == ColYFit) {
    SetEditing(false);
    return;
  }
  if (key != vkTab) return;
  if (shift == ssShift) {
    if (Col == ColY)
      SelectCell(ColX, Row);
    else
      SelectCell(ColY, Row > 1 ? Row - 1 : Row);
  } else {
    if (Col == ColX)
      SelectCell(ColY, Row);
    else
      SelectCell(ColX, Row < series_.MaxIndex ? Row + 1 : Row);
  }
}

void GridEdit::SelectCell(int col, int row) {
  if (Col == ColYFit) SetEditing(false);
  CloseEditor();
  Col = col;
  Row = row;
  Selection = QRect(col, row, 1, 1);
  if (EditingAllowed) OpenEditor();
}

void GridEdit::DblClick() {
  if (EditorShown)
    SetEditing(false);
  else if (Col != ColYFit)
    SetEditing(true);
}

void GridEdit::GoToDataEnd(bool last) {
  const int rows = series_.MaxIndex;
  auto filled = [this](int r) {
    return !series_.CellEmpty(ColX, r) || !series_.CellEmpty(ColY, r);
  };
  int row = 0;
  if (last) {
    for (int r = rows; r >= 1 && row == 0; --r)
      if (filled(r)) row = r;
  } else {
    for (int r = 1; r <= rows && row == 0; ++r)
      if (filled(r)) row = r;
  }
  if (rows >= 1) SelectCell(Col, std::max(row, 1));
}

}  // namespace zel
