#pragma once

#include <QString>
#include <QUndoCommand>
#include <QUndoStack>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/data/Series.h"

namespace zel {

class Workspace;

// One step of the history. Undo and redo of a step are the same exchange: the step holds the
// state that is not on the screen and swaps it with the one that is, so it keeps one copy of
// what changed, never two.
class HistoryStep : public QUndoCommand {
 public:
  HistoryStep(Workspace& ws, const QString& text) : QUndoCommand(text), ws_(ws) {}
  // Bytes the step holds.
  virtual size_t Bytes() const = 0;
  // Why the step cannot be taken now (empty when it can).
  virtual QString Refusal() const = 0;
  // Lets the step's contents go to keep the history within its memory; it can then no longer
  // be undone.
  virtual void Release() = 0;
  bool Released() const { return released_; }

  void undo() final { Exchange(); }
  // Pushing a step runs redo; the change is already made by then.
  void redo() final {
    if (done_) {
      done_ = false;
      return;
    }
    Exchange();
  }

 protected:
  virtual void Exchange() = 0;
  Workspace& ws_;
  bool released_ = false;

 private:
  bool done_ = true;
};

// The Undo and Redo history of the series data: cell edits, deletes, cuts, pastes, sorts, the
// math commands, fills, fits, duplicating and closing data windows. A step names its series by
// its undo identity, never by pointer, so that a window closed and opened again by the history
// is the same series to the steps around it. At most Steps steps are kept, and the oldest let
// go once all together hold more than ByteBudget.
class UndoHistory {
 public:
  static constexpr int Steps = 100;
  static constexpr size_t ByteBudget = size_t(256) << 20;

  explicit UndoHistory(Workspace& ws);
  ~UndoHistory();
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;

  QUndoStack& Stack() { return stack_; }
  bool CanUndo() const;
  bool CanRedo() const;
  QString UndoText() const { return stack_.undoText(); }
  QString RedoText() const { return stack_.redoText(); }
  // One step back or forward. A step that cannot be taken now (every series number in use, say)
  // is refused with a beep and a message, and the history stays where it is.
  void Undo();
  void Redo();
  // A fresh history (a graph file opened, the workspace cleared).
  void Clear();
  // Bytes the steps hold.
  size_t Bytes() const;
  // The bytes the steps may hold together before the oldest are let go.
  void SetByteBudget(size_t bytes) { budget_ = bytes; }
  // Told after every push, move and clear, so that the program's Undo and Redo entries follow.
  std::function<void()> OnChanged;

  // Takes a step whose change is already made.
  void Push(HistoryStep* step);
  // Whether a step is being recorded for the series, or the history is moving; a command run
  // meanwhile is part of that and records nothing of its own.
  bool Busy(std::uint64_t seriesId) const;
  void Open(std::uint64_t seriesId) { open_.push_back(seriesId); }
  void Close(std::uint64_t seriesId);

 private:
  HistoryStep* StepAt(int index) const;
  void Move(bool back);
  Workspace& ws_;
  QUndoStack stack_;
  std::vector<std::uint64_t> open_;
  bool moving_ = false;
  size_t budget_ = ByteBudget;
};

// Records what one command changes in one series as a step of the history: the series is
// taken as it stands when this is made, and compared when it goes; the rows that differ become
// the step. Does nothing without a history, or inside a command that already records.
class UndoStep {
 public:
  UndoStep(Series& s, const QString& text);
  ~UndoStep();
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;

 private:
  Workspace& ws_;
  UndoHistory* history_ = nullptr;
  std::uint64_t id_ = 0;
  QString text_;
  std::optional<Series::Rows> before_;
};

// A data window made by a command (Duplicate Data): undo closes it, redo opens it again.
void RecordSeriesCreated(Series& s, const QString& text);
// A data window about to close on the user's word: undo opens it again with its cells, fit
// and settings.
void RecordSeriesClosing(Series& s);

}  // namespace zel
