#include "engine/data/UndoHistory.h"

#include <algorithm>

#include "engine/core/Workspace.h"

namespace zel {

namespace {

const QString ClosedRefusal =
    QStringLiteral("This change cannot be undone: its data window is no longer open.");

// A change to the cells, row count or fit of one series.
class CellsStep : public HistoryStep {
 public:
  CellsStep(Workspace& ws, const QString& text, std::uint64_t id, Series::Rows rows)
      : HistoryStep(ws, text), id_(id), rows_(std::move(rows)) {}

  size_t Bytes() const override { return sizeof(*this) + rows_.Bytes(); }
  QString Refusal() const override {
    return ws_.FindSeriesByUndoId(id_) ? QString() : ClosedRefusal;
  }
  void Release() override {
    rows_ = Series::Rows();
    released_ = true;
  }

 protected:
  void Exchange() override {
    Series* s = ws_.FindSeriesByUndoId(id_);
    if (!s) return;
    Series::Rows now = s->TakeRows(rows_.FirstRow(), rows_.LastRow());
    s->PutRows(rows_);
    rows_ = std::move(now);
    ws_.RedrawGraph();
  }

 private:
  std::uint64_t id_;
  Series::Rows rows_;
};

// A whole series with the settings its window carries, for opening it again.
struct SeriesImage {
  Series::Rows rows;
  int seriesNumber = 0;
  int maxIndex = 0;
  bool leftAxis = true;
  int printColor = 2;
  bool showPoints = true;
  QString seriesTitle;
  QString dataFileName;
  QString caption;

  static SeriesImage Of(const Series& s) {
    SeriesImage image;
    image.rows = s.TakeRows(1, s.MaxIndex);
    image.seriesNumber = s.SeriesNumber;
    image.maxIndex = s.MaxIndex;
    image.leftAxis = s.LeftAxis;
    image.printColor = s.PrintColor;
    image.showPoints = s.ShowPoints;
    image.seriesTitle = s.SeriesTitle;
    image.dataFileName = s.DataFileName;
    image.caption = s.Caption();
    return image;
  }
  size_t Bytes() const {
    return sizeof(*this) + rows.Bytes() +
           size_t(seriesTitle.capacity() + dataFileName.capacity() + caption.capacity()) *
               sizeof(QChar);
  }
};

// A series that a command opened or closed. The step swaps between the series open and the
// series kept as an image.
class PresenceStep : public HistoryStep {
 public:
  // `open` tells whether the series is open once the command is done.
  PresenceStep(Workspace& ws, const QString& text, const Series& s, bool open)
      : HistoryStep(ws, text), id_(s.UndoId), open_(open) {
    if (!open) image_ = SeriesImage::Of(s);
  }

  size_t Bytes() const override { return sizeof(*this) + (image_ ? image_->Bytes() : 0); }
  QString Refusal() const override {
    if (open_) return ws_.FindSeriesByUndoId(id_) ? QString() : ClosedRefusal;
    if (int(ws_.SpreadList.size()) >= Workspace::MaxSeries)
      return QStringLiteral("Sorry the number of series is LIMITED to %1.")
          .arg(Workspace::MaxSeries);
    return {};
  }
  void Release() override {
    image_.reset();
    released_ = true;
  }

 protected:
  void Exchange() override {
    if (open_) {
      Series* s = ws_.FindSeriesByUndoId(id_);
      if (!s) return;
      image_ = SeriesImage::Of(*s);
      open_ = false;
      ws_.DestroySeries(s);
      return;
    }
    if (!image_) return;
    Reopen(*image_);
    image_.reset();
    open_ = true;
  }

 private:
  void Reopen(const SeriesImage& image) {
    const int rowCount = ws_.NewRowCount;
    ws_.NewRowCount = image.maxIndex;
    // The series takes its old number, and with it its colour, unless another has it now.
    const int n = image.seriesNumber;
    if (n >= 1 && n <= Workspace::MaxSeries && !ws_.SeriesUsed[size_t(n)]) {
      ws_.LoadingSeries = true;
      ws_.LoadSeriesNumber = n;
    }
    Series* s = ws_.CreateSeries();
    ws_.LoadingSeries = false;
    ws_.NewRowCount = rowCount;
    s->UndoId = id_;
    s->LeftAxis = image.leftAxis;
    s->PrintColor = image.printColor;
    s->ShowPoints = image.showPoints;
    s->SeriesTitle = image.seriesTitle;
    s->DataFileName = image.dataFileName;
    s->PutRows(image.rows);
    if (s->SeriesNumber == n)
      s->SetCaption(image.caption);
    else if (image.caption.contains(QLatin1String("   -   ")))
      s->SetFileCaption(image.dataFileName);
    ws_.SortSpreadList();
    ws_.RedrawGraph();
  }

  std::uint64_t id_;
  bool open_;
  std::optional<SeriesImage> image_;
};

}  // namespace

UndoHistory::UndoHistory(Workspace& ws) : ws_(ws) {
  stack_.setUndoLimit(Steps);
}

UndoHistory::~UndoHistory() = default;

HistoryStep* UndoHistory::StepAt(int index) const {
  if (index < 0 || index >= stack_.count()) return nullptr;
  return static_cast<HistoryStep*>(const_cast<QUndoCommand*>(stack_.command(index)));
}

bool UndoHistory::CanUndo() const {
  const HistoryStep* step = StepAt(stack_.index() - 1);
  return step && !step->Released();
}

bool UndoHistory::CanRedo() const {
  const HistoryStep* step = StepAt(stack_.index());
  return step && !step->Released();
}

void UndoHistory::Move(bool back) {
  if (moving_ || !open_.empty()) return;
  HistoryStep* step = StepAt(back ? stack_.index() - 1 : stack_.index());
  if (!step || step->Released()) return;
  if (const QString why = step->Refusal(); !why.isEmpty()) {
    ws_.prompter.Beep();
    ws_.prompter.Message(MsgType::Error, why, mbOK);
    return;
  }
  moving_ = true;
  if (back)
    stack_.undo();
  else
    stack_.redo();
  moving_ = false;
  if (OnChanged) OnChanged();
}

void UndoHistory::Undo() {
  Move(true);
}

void UndoHistory::Redo() {
  Move(false);
}

void UndoHistory::Clear() {
  if (moving_) return;
  stack_.clear();
  if (OnChanged) OnChanged();
}

size_t UndoHistory::Bytes() const {
  size_t bytes = 0;
  for (int i = 0; i < stack_.count(); ++i)
    bytes += StepAt(i)->Bytes();
  return bytes;
}

void UndoHistory::Push(HistoryStep* step) {
  stack_.push(step);
  // The oldest steps are let go until the rest fit; the newest always stays.
  size_t total = Bytes();
  for (int i = 0; total > budget_ && i < stack_.index() - 1; ++i) {
    HistoryStep* old = StepAt(i);
    if (old->Released()) continue;
    const size_t had = old->Bytes();
    old->Release();
    total -= had - old->Bytes();
  }
  if (OnChanged) OnChanged();
}

bool UndoHistory::Busy(std::uint64_t seriesId) const {
  return moving_ || std::find(open_.begin(), open_.end(), seriesId) != open_.end();
}

void UndoHistory::Close(std::uint64_t seriesId) {
  auto it = std::find(open_.begin(), open_.end(), seriesId);
  if (it != open_.end()) open_.erase(it);
}

UndoStep::UndoStep(Series& s, const QString& text) : ws_(s.ws), id_(s.UndoId), text_(text) {
  UndoHistory* history = ws_.History();
  if (!history || history->Busy(id_)) return;
  history_ = history;
  history_->Open(id_);
  before_ = s.TakeRows(1, s.MaxIndex);
}

UndoStep::~UndoStep() {
  if (!history_) return;
  history_->Close(id_);
  Series* s = ws_.FindSeriesByUndoId(id_);
  if (!s) return;
  if (std::optional<Series::Rows> changed = s->ChangedSince(*before_))
    history_->Push(new CellsStep(ws_, text_, id_, std::move(*changed)));
}

void RecordSeriesCreated(Series& s, const QString& text) {
  UndoHistory* history = s.ws.History();
  if (!history || history->Busy(s.UndoId)) return;
  history->Push(new PresenceStep(s.ws, text, s, true));
}

void RecordSeriesClosing(Series& s) {
  UndoHistory* history = s.ws.History();
  if (!history || history->Busy(s.UndoId)) return;
  history->Push(new PresenceStep(s.ws, QStringLiteral("Close Data"), s, false));
}

}  // namespace zel
