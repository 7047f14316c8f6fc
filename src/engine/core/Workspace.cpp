#include "engine/core/Workspace.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Series.h"
#include "engine/data/UndoHistory.h"

namespace zel {

Workspace::Workspace(Prompter& p) : prompter(p) {
  SpreadList.reserve(MaxSeries);
}

Workspace::~Workspace() {
  // Series leave SpreadList as they go; free them without telling a program that is gone.
  SeriesDestroyingHook = nullptr;
  AllSeriesClosedHook = nullptr;
  RedrawHook = nullptr;
  owned_.clear();
}

void Workspace::ResetGraphSettings() {
  XMax = XMin = YLMax = YLMin = YRMax = YRMin = 0;
  MultiScaleX = MultiScaleYL = MultiScaleYR = true;
  LogX = LogY = false;
  XMajorGrid = XMinorGrid = YMajorGrid = YMinorGrid = 1;
  XTicks = YLTicks = YRTicks = 1;
  XDecimals = YLDecimals = YRDecimals = 2;
  MainTitle1.clear();
  MainTitle2.clear();
  MainTitle3.clear();
  XTitle1.clear();
  XTitle2.clear();
  XTitle3.clear();
  YLTitle.clear();
  YRTitle.clear();
}

int Workspace::NextSeriesNumber() {
  int n = 1;
  while (n <= MaxSeries && SeriesUsed[n])
    ++n;
  if (n > MaxSeries) {
    prompter.Beep();
    return 7777;
  }
  SeriesUsed[n] = true;
  return n;
}

void Workspace::SortSpreadList() {
  std::stable_sort(SpreadList.begin(), SpreadList.end(), [](const Series* a, const Series* b) {
    return a->SeriesNumber < b->SeriesNumber;
  });
}

Series* Workspace::FindSeries(int seriesNumber) const {
  for (Series* s : SpreadList)
    if (s->SeriesNumber == seriesNumber) return s;
  return nullptr;
}

Series* Workspace::FindSeriesByUndoId(std::uint64_t id) const {
  for (Series* s : SpreadList)
    if (s->UndoId == id) return s;
  return nullptr;
}

void Workspace::KeepHistory() {
  if (!history_) history_ = std::make_unique<UndoHistory>(*this);
}

int Workspace::NextSeriesTarget(int current) const {
  // A number outside 1..MaxSeries (7777) starts the search at 1 instead of running off the table.
  int target = (current >= 1 && current < MaxSeries) ? current + 1 : 1;
  for (int tries = 0; tries < MaxSeries && !SeriesUsed[target]; ++tries)
    target = (target % MaxSeries) + 1;
  return target;
}

void Workspace::SaySeriesLimit() {
  prompter.Beep();
  prompter.Message(MsgType::Error,
                   QStringLiteral("Sorry the number of series is LIMITED to %1.").arg(MaxSeries),
                   mbOK);
}

Series* Workspace::CreateSeries() {
  owned_.push_back(std::make_unique<Series>(*this));
  Series* s = owned_.back().get();
  if (SeriesCreatedHook) SeriesCreatedHook(s);
  return s;
}

void Workspace::DestroySeries(Series* series) {
  auto it = std::find_if(owned_.begin(), owned_.end(),
                         [series](const std::unique_ptr<Series>& p) { return p.get() == series; });
  if (it == owned_.end()) return;
  if (SeriesDestroyingHook) SeriesDestroyingHook(series);
  owned_.erase(it);
  if (Closing) return;
  if (SpreadList.empty()) {
    if (AllSeriesClosedHook) AllSeriesClosedHook();
  } else {
    RedrawGraph();
  }
}

void Workspace::DestroyAllSeries() {
  while (!SpreadList.empty())
    DestroySeries(SpreadList.back());
}

QColor SeriesColor(int n) {
  static constexpr int table[22][3] = {
      {0, 0, 0},       {0, 255, 0},     {0, 255, 255}, {255, 0, 0},     {255, 255, 255},
      {255, 0, 255},   {127, 0, 127},   {127, 0, 255}, {0, 127, 0},     {255, 255, 0},
      {127, 0, 0},     {255, 0, 127},   {127, 127, 0}, {0, 127, 127},   {127, 127, 255},
      {0, 255, 127},   {127, 127, 127}, {0, 0, 255},   {255, 127, 255}, {255, 127, 0},
      {255, 127, 127}, {0, 127, 255}};
  if (n < 0 || n > 21) return QColor(255, 255, 255);
  return QColor(table[n][0], table[n][1], table[n][2]);
}

QColor PrinterSeriesColor(int i) {
  static constexpr int table[22][3] = {
      {0, 0, 0},       {0, 255, 0},     {0, 255, 255}, {255, 0, 0},     {0, 0, 0},
      {255, 0, 255},   {127, 0, 255},   {0, 127, 255}, {0, 127, 0},     {127, 127, 0},
      {127, 0, 0},     {255, 0, 255},   {127, 0, 127}, {0, 255, 127},   {0, 0, 255},
      {127, 127, 255}, {127, 127, 127}, {0, 0, 127},   {255, 127, 255}, {255, 127, 0},
      {255, 127, 127}, {0, 127, 127}};
  if (i < 0 || i > 21) return QColor(0, 0, 0);
  return QColor(table[i][0], table[i][1], table[i][2]);
}

double RelativeLuminance(const QColor& c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

QColor ReadableTextColor(const QColor& background) {
  // Black or white, whichever stands out more from the background (the contrast ratio of the
  // two luminances): at least 4.5 : 1 on any colour.
  const double l = RelativeLuminance(background);
  const double onBlack = (l + 0.05) / 0.05;
  const double onWhite = 1.05 / (l + 0.05);
  return onBlack >= onWhite ? QColor(Qt::black) : QColor(Qt::white);
}

int ScreenSizeClass(int width) {
  if (width < 700) return 640;
  if (width < 900) return 800;
  if (width < 1100) return 1024;
  if (width < 1200) return 1152;
  if (width < 1300) return 1280;
  return 1600;
}

}  // namespace zel
