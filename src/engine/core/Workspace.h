#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Prompter.h"
#include "engine/core/Real.h"
#include "engine/core/SaveName.h"

namespace zel {

class Series;
class UndoHistory;

// The whole shared state of one running program: graph settings, preferences, bookkeeping and
// the open series. The program owns one; tests make a fresh one per case.
class Workspace {
 public:
  explicit Workspace(Prompter& prompter);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  Prompter& prompter;

  // Limits and caps.
  static constexpr int MaxSeries = 21;
  static constexpr int MaxDataIndexLimit = 10000;
  static constexpr int MaxBarWidth = 10;
  static constexpr int MaxTextWindows = 10;

  // Graph settings, reset by ResetGraphSettings.
  Real XMax = 0, XMin = 0;
  Real YLMax = 0, YLMin = 0;
  Real YRMax = 0, YRMin = 0;
  bool MultiScaleX = true;
  bool MultiScaleYL = true;
  bool MultiScaleYR = true;
  bool LogX = false;
  bool LogY = false;
  int XMajorGrid = 1, XMinorGrid = 1;
  int YMajorGrid = 1, YMinorGrid = 1;
  int XTicks = 1, YLTicks = 1, YRTicks = 1;
  int XDecimals = 2, YLDecimals = 2, YRDecimals = 2;
  QString MainTitle1, MainTitle2, MainTitle3;
  QString XTitle1, XTitle2, XTitle3;
  QString YLTitle, YRTitle;

  // Saved in the graph file but kept by ResetGraphSettings.
  bool LogExpFormat = true;
  Real ConstantK = 0;

  // Preferences.
  int MaxDataIndex = 10;
  int BarWidth = 1;
  int PrinterOption = 0;
  int CfgReserved = 0;
  bool LargeFontShown = false;

  // Window and file bookkeeping.
  QString GraFileName = NoGraphFileName;
  bool GraReadError = false;
  bool LoadingSeries = false;
  int LoadSeriesNumber = 0;
  int NewRowCount = 0;
  std::array<bool, 23> SeriesUsed{};  // 1..22; 22 is never set and ends the search
  bool NextSeries = false;
  bool ScaleShowing = false;
  Real ReadValue = 0;
  bool Closing = false;
  // Series made while this is set hold no point list until a computation asks for one (the
  // batch programs, which read the cells' numbers and never look at the list between commands).
  bool PointsOnDemand = false;

  // Graph drawing state.
  QImage GraphBitmap;
  int ScreenSize = 0;
  int GraphLeft = 100, GraphTop = 100, GraphWidth = 350, GraphHeight = 300;
  bool GraphOpening = false;
  bool AbadiFontPresent = false;
  static constexpr quint16 TextCenter = 293;
  static constexpr quint16 TextLeft = 292;
  static constexpr quint16 TextRight = 294;

  // The open series in ascending series number (SortSpreadList keeps the order).
  std::vector<Series*> SpreadList;
  // The last series' undo identity handed out.
  std::uint64_t SeriesIds = 0;
  Series* FindSeriesByUndoId(std::uint64_t id) const;

  // The history of changes to series data that Undo and Redo walk; none unless the program
  // keeps one (the batch programs and most tests do not).
  UndoHistory* History() const { return history_.get(); }
  void KeepHistory();

  void ResetGraphSettings();
  // Lowest free series number, marked used; 7777 (after a beep) when all are taken.
  int NextSeriesNumber();
  // Stable ascending order by series number.
  void SortSpreadList();
  Series* FindSeries(int seriesNumber) const;
  // The series number a per-series dialog's Next moves to from `current`: the next number in
  // use, ascending and wrapping after MaxSeries; `current` itself when it is the only one.
  int NextSeriesTarget(int current) const;

  // Creates a series the way a new data window does and tells the program, which shows it.
  Series* CreateSeries();
  // Tells the user, with a beep, that no more than MaxSeries series can be open.
  void SaySeriesLimit();
  // Frees a series without asking; the program's window for it goes with it.
  void DestroySeries(Series* series);
  void DestroyAllSeries();

  // Called after every change that the graph shows; the graph window connects here.
  std::function<void()> RedrawHook;
  void RedrawGraph() {
    if (RedrawHook && !redrawHeld_) RedrawHook();
  }
  // The program's window bookkeeping: a series was created, or is about to be freed.
  std::function<void(Series*)> SeriesCreatedHook;
  std::function<void(Series*)> SeriesDestroyingHook;
  // The last series went while the program goes on: the graph window goes with it.
  std::function<void()> AllSeriesClosedHook;

 private:
  std::vector<std::unique_ptr<Series>> owned_;
  std::unique_ptr<UndoHistory> history_;
  bool redrawHeld_ = false;
};

// Screen colour of a series number; white for anything outside 0..21.
QColor SeriesColor(int n);
// Printer colour of an index; black for anything outside 0..21.
QColor PrinterSeriesColor(int i);
// The luminance of a colour as the eye weighs it, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& c);
// Black or white text, whichever reads better on the background.
QColor ReadableTextColor(const QColor& background);
// The screen-size class of a screen width in pixels.
int ScreenSizeClass(int width);

}  // namespace zel
