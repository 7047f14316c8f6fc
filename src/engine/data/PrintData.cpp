#include "engine/data/PrintData.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <array>

#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Appearance.h"
#include "engine/data/Series.h"
#include "engine/fit/FitCommands.h"

namespace zel {

namespace {

constexpr int kLineHeight = 55;
constexpr int kFontPoints = 12;

// Columns in hundredths of the page width.
constexpr std::array<int, 4> kFitColumns{15, 35, 55, 75};
constexpr std::array<int, 3> kPlainColumns{20, 45, 70};
constexpr int kCoefColumn = 35;
constexpr int kMiddle = 50;

// The running state of one printout: the current line and page, and the pen and font in use.
// Texts are drawn as the program's labels are: one line, vertically centred on its line,
// centred on or starting at its position, never clipped. Without a painter the printout only
// counts its pages: the same lines and page breaks, nothing drawn and no page begun.
class PagePrinter {
 public:
  PagePrinter(QPagedPaintDevice& device, QPainter* painter, PrintProgress* progress)
      : device_(device),
        painter_(painter),
        progress_(progress),
        headingFont_(MakeFont(true)),
        rowFont_(MakeFont(false)),
        headingMetrics_(headingFont_, &device),
        rowMetrics_(rowFont_, &device) {
    const bool portrait = device.pageLayout().orientation() == QPageLayout::Portrait;
    LastLine = device.height() / kLineHeight - (portrait ? 3 : 6);
    ColUnit = device.width() / 100;
    Portrait = portrait;
    SetBlack();
    HeadingStyle();
  }

  int PrintLine = 3;
  int LastLine = 0;
  int ColUnit = 0;
  int Page = 1;
  bool Portrait = true;
  quint16 PrintAlign = Workspace::TextCenter;
  bool ok = true;
  bool cancelled = false;

  void HeadingStyle() {
    if (painter_) painter_->setFont(headingFont_);
    metrics_ = &headingMetrics_;
  }
  void RowStyle() {
    if (painter_) painter_->setFont(rowFont_);
    metrics_ = &rowMetrics_;
  }
  void SetColour(const QColor& c) {
    if (painter_) painter_->setPen(c);
  }
  void SetBlack() { SetColour(Qt::black); }

  void Advance(int lines) { PrintLine += lines; }

  // The text on the current line at a position given in hundredths of the page width.
  void PrintAt(int column, const QString& text) {
    PrintText(column * ColUnit, PrintLine * kLineHeight, text);
  }

  void PrintText(int x, int y, const QString& label) {
    if (label.isEmpty() || !painter_) return;
    const QString text = OneLineText(label);
    int left = x;
    if (PrintAlign == Workspace::TextCenter) left = x - metrics_->horizontalAdvance(text) / 2;
    // Centred on y the way a one-line label cell is: its full height around the middle.
    const int baseline = y - metrics_->height() / 2 + metrics_->ascent();
    painter_->drawText(QPoint(left, baseline), text);
  }

  // Leaves the current page; false (and the printout stops) when the device cannot go on or
  // the user asked to stop.
  bool NewPage() {
    PrintLine = 3;
    if (progress_ && progress_->Stopped()) {
      cancelled = true;
      return false;
    }
    if (painter_ && !device_.newPage()) {
      ok = false;
      return false;
    }
    ++Page;
    if (progress_) progress_->StartPage(Page);
    return true;
  }

  void PrintPageLabel() {
    PrintAt(kMiddle, QStringLiteral("Page ") + QString::number(Page));
    Advance(2);
  }

  // A continuation page inside a series; the column headings only while more of the table or
  // of the coefficient lines follows.
  bool PrintPageHeader(int seriesNumber, bool withFit, bool headings) {
    if (!NewPage()) return false;
    PrintAlign = Workspace::TextCenter;
    HeadingStyle();
    PrintPageLabel();
    SetColour(PrinterSeriesColor(seriesNumber));
    PrintAt(kMiddle, QStringLiteral("Series #") + QString::number(seriesNumber) +
                         QStringLiteral("  (continued)"));
    SetBlack();
    Advance(2);
    PrintAlign = Workspace::TextLeft;
    if (headings) {
      PrintColumnHeadings(withFit);
      Advance(2);
    }
    RowStyle();
    return true;
  }

  void PrintColumnHeadings(bool withFit) {
    static const std::array<QString, 4> names{QStringLiteral("Index"), QStringLiteral("X"),
                                              QStringLiteral("Y"), QStringLiteral("YFit")};
    if (withFit) {
      for (std::size_t i = 0; i < kFitColumns.size(); ++i)
        PrintAt(kFitColumns[i], names[i]);
    } else {
      for (std::size_t i = 0; i < kPlainColumns.size(); ++i)
        PrintAt(kPlainColumns[i], names[i]);
    }
  }

 private:
  static QFont MakeFont(bool heading) {
    QFont f;
    f.setPointSize(kFontPoints);
    f.setBold(true);
    f.setUnderline(heading);
    return f;
  }

  QPagedPaintDevice& device_;
  QPainter* painter_;
  PrintProgress* progress_;
  QFont headingFont_;
  QFont rowFont_;
  QFontMetrics headingMetrics_;
  QFontMetrics rowMetrics_;
  const QFontMetrics* metrics_ = nullptr;
};

void PrintTitleBlock(PagePrinter& pp, const Workspace& ws) {
  const std::array<const QString*, 3> titles{&ws.MainTitle1, &ws.MainTitle2, &ws.MainTitle3};
  const bool anyTitle =
      std::any_of(titles.begin(), titles.end(), [](const QString* t) { return !t->isEmpty(); });
  if (anyTitle) {
    for (const QString* t : titles) {
      pp.PrintAt(kMiddle, *t);
      if (!t->isEmpty()) pp.Advance(1);
    }
  } else {
    pp.PrintAt(kMiddle, ws.GraFileName);
    pp.Advance(1);
  }
}

// The table of a fitted series from its point list, as the last sort left it, then the
// coefficients, R² and the equation. Returns false when the device gave out.
bool PrintFittedTable(PagePrinter& pp, const Series& s) {
  const int n = s.SeriesNumber;
  pp.PrintColumnHeadings(true);
  pp.Advance(2);
  auto hasValue = [](const Tdata& p) { return p.XValid || p.YValid || p.YFitValid; };
  const auto first = s.DataList.begin();
  const auto last =
      first + std::min<std::ptrdiff_t>(std::max(s.MaxIndex, 0), std::ptrdiff_t(s.DataList.size()));
  const int count = int(std::count_if(first, last, hasValue));
  pp.RowStyle();
  // The list is packed, so the points with values come first; an empty one among them would
  // otherwise print as a blank row and push a point off the end of the table.
  int i = 0;
  for (auto it = first; it != last && i < count; ++it) {
    const Tdata& p = *it;
    if (!hasValue(p)) continue;
    pp.PrintAt(kFitColumns[0], QString::number(i + 1));
    if (p.XValid) pp.PrintAt(kFitColumns[1], NumToText(p.X, 14));
    if (p.YValid) pp.PrintAt(kFitColumns[2], NumToText(p.Y, 14));
    if (p.YFitValid) pp.PrintAt(kFitColumns[3], NumToText(p.YFit, 14));
    pp.Advance(1);
    if (pp.PrintLine > pp.LastLine && !pp.PrintPageHeader(n, true, true)) return false;
    ++i;
  }

  const int kind = s.FitObj.FitKind;
  const int coefficients = (kind >= 6) ? 2 : std::clamp(kind + 1, 2, 6);
  pp.Advance(1);
  for (int c = 1; c <= coefficients; ++c) {
    pp.PrintAt(kCoefColumn, QString(QChar(u'A' + (c - 1))) + QStringLiteral("   = ") +
                                NumToText(s.FitObj.Coef[std::size_t(c)], 14));
    pp.Advance(1);
    if (pp.PrintLine > pp.LastLine && !pp.PrintPageHeader(n, true, c < coefficients)) return false;
  }
  pp.PrintAt(kCoefColumn, QStringLiteral("R^2 = ") + NumToText(s.FitObj.Coef[7], 14));
  pp.Advance(1);
  if (pp.PrintLine > pp.LastLine && !pp.PrintPageHeader(n, true, false)) return false;
  pp.PrintAt(kCoefColumn, FitEquationText(kind));
  pp.Advance(1);
  return true;
}

// The table of a series without a fit, from the grid texts as shown, with their row numbers.
bool PrintPlainTable(PagePrinter& pp, const Series& s) {
  const int n = s.SeriesNumber;
  pp.PrintColumnHeadings(false);
  pp.Advance(2);
  auto filled = [&s](int r) { return !s.CellEmpty(ColX, r) || !s.CellEmpty(ColY, r); };
  int count = 0;
  for (int r = 1; r <= s.MaxIndex; ++r)
    if (filled(r)) ++count;
  pp.RowStyle();
  int printed = 0;
  for (int r = 1; r <= s.MaxIndex; ++r) {
    if (filled(r)) {
      pp.PrintAt(kPlainColumns[0], QString::number(r));
      pp.PrintAt(kPlainColumns[1], s.Cell(ColX, r));
      pp.PrintAt(kPlainColumns[2], s.Cell(ColY, r));
      pp.Advance(1);
      ++printed;
    }
    // Headings on the next page only while rows follow; counted in rows printed, since empty
    // rows between them would otherwise leave a continued table without its headings.
    if (pp.PrintLine > pp.LastLine && !pp.PrintPageHeader(n, false, printed < count)) return false;
  }
  return true;
}

}  // namespace

QString FitEquationText(int fitKind) {
  // The fit dialog's sample equation, with the equals sign set further off as the table prints it.
  QString text = SampleEquation(fitKind);
  if (text.startsWith(QStringLiteral("Y ="))) text.insert(1, QStringLiteral("  "));
  return text;
}

namespace {

// Every page of the printout, drawn on the device or, without a painter, only counted.
void PrintAll(PagePrinter& pp, const Workspace& ws) {
  PrintTitleBlock(pp, ws);
  if (pp.Portrait) pp.Advance(1);

  for (const Series* s : ws.SpreadList) {
    pp.Advance(2);
    pp.HeadingStyle();
    pp.PrintAlign = Workspace::TextCenter;
    if (pp.PrintLine > pp.LastLine) {
      if (!pp.NewPage()) break;
      pp.PrintPageLabel();
    }
    pp.SetColour(PrinterSeriesColor(s->SeriesNumber));
    pp.PrintAt(kMiddle, QStringLiteral("Series #") + QString::number(s->SeriesNumber));
    if (!s->SeriesTitle.isEmpty()) {
      pp.Advance(1);
      pp.PrintAt(kMiddle, s->SeriesTitle);
    }
    pp.SetBlack();
    pp.Advance(2);
    pp.PrintAlign = Workspace::TextLeft;
    const bool done = s->FitObj.FitKind != 0 ? PrintFittedTable(pp, *s) : PrintPlainTable(pp, *s);
    if (!done) break;
  }
}

}  // namespace

int PrintDataPageCount(QPagedPaintDevice& device, const Workspace& ws) {
  PagePrinter pp(device, nullptr, nullptr);
  PrintAll(pp, ws);
  return pp.Page;
}

PrintOutcome PrintData(QPagedPaintDevice& device, const Workspace& ws, PrintProgress* progress) {
  PrintOutcome outcome;
  if (progress) {
    progress->Pages = PrintDataPageCount(device, ws);
    progress->StartPage(1);
  }
  QPainter painter;
  if (!painter.begin(&device)) {
    outcome.error = QStringLiteral("The printer could not be started.");
    return outcome;
  }
  PagePrinter pp(device, &painter, progress);
  PrintAll(pp, ws);

  // The document ends on every path, so the printer is never left holding a half-open job.
  const bool ended = painter.end();
  outcome.pages = pp.Page;
  outcome.cancelled = pp.cancelled;
  outcome.ok = pp.ok && ended && !pp.cancelled;
  if (!pp.ok || !ended)
    outcome.error = QStringLiteral("The printer stopped on page %1; the printout is incomplete.")
                        .arg(pp.Page + (pp.ok ? 0 : 1));
  return outcome;
}

}  // namespace zel
