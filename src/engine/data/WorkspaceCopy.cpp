#include "engine/data/WorkspaceCopy.h"

#include <algorithm>

#include "engine/data/Series.h"

namespace zel {

// The cells and points of one series, until the copy is built.
struct WorkspaceCopy::SeriesTexts {
  Series::Rows Cells;  // every row, with its values as they are stored
  std::vector<Tdata> Points;
};

WorkspaceCopy::WorkspaceCopy(const Workspace& from, bool withPoints)
    : ws_(std::make_unique<Workspace>(quiet_)) {
  Workspace& to = *ws_;
  to.XMax = from.XMax;
  to.XMin = from.XMin;
  to.YLMax = from.YLMax;
  to.YLMin = from.YLMin;
  to.YRMax = from.YRMax;
  to.YRMin = from.YRMin;
  to.MultiScaleX = from.MultiScaleX;
  to.MultiScaleYL = from.MultiScaleYL;
  to.MultiScaleYR = from.MultiScaleYR;
  to.LogX = from.LogX;
  to.LogY = from.LogY;
  to.XMajorGrid = from.XMajorGrid;
  to.XMinorGrid = from.XMinorGrid;
  to.YMajorGrid = from.YMajorGrid;
  to.YMinorGrid = from.YMinorGrid;
  to.XTicks = from.XTicks;
  to.YLTicks = from.YLTicks;
  to.YRTicks = from.YRTicks;
  to.XDecimals = from.XDecimals;
  to.YLDecimals = from.YLDecimals;
  to.YRDecimals = from.YRDecimals;
  to.MainTitle1 = from.MainTitle1;
  to.MainTitle2 = from.MainTitle2;
  to.MainTitle3 = from.MainTitle3;
  to.XTitle1 = from.XTitle1;
  to.XTitle2 = from.XTitle2;
  to.XTitle3 = from.XTitle3;
  to.YLTitle = from.YLTitle;
  to.YRTitle = from.YRTitle;
  to.LogExpFormat = from.LogExpFormat;
  to.ConstantK = from.ConstantK;
  to.MaxDataIndex = from.MaxDataIndex;
  to.BarWidth = from.BarWidth;
  to.PrinterOption = from.PrinterOption;
  to.CfgReserved = from.CfgReserved;
  to.LargeFontShown = from.LargeFontShown;
  to.GraFileName = from.GraFileName;
  to.ScreenSize = from.ScreenSize;
  to.GraphLeft = from.GraphLeft;
  to.GraphTop = from.GraphTop;
  to.GraphWidth = from.GraphWidth;
  to.GraphHeight = from.GraphHeight;
  to.AbadiFontPresent = from.AbadiFontPresent;
  to.PointsOnDemand = from.PointsOnDemand;

  for (const Series* s : from.SpreadList) {
    to.LoadingSeries = true;
    to.LoadSeriesNumber = s->SeriesNumber;
    to.NewRowCount = 0;
    Series* c = to.CreateSeries();
    SeriesTexts texts;
    texts.Cells = s->TakeRows(1, s->MaxIndex);
    // The points as they stand (the last sort's order, or what a command left there), and
    // everything else the drawing and the tables read.
    if (withPoints && s->FitObj.FitKind != 0) texts.Points = s->DataList;
    pending_.push_back(std::move(texts));
    c->FitObj = s->FitObj;
    c->FitObj.SeriesNumber = c->SeriesNumber;
    c->FitObj.Ws = &to;
    c->DataFileName = s->DataFileName;
    c->NumPoints = s->NumPoints;
    c->SeriesXMax = s->SeriesXMax;
    c->SeriesXMin = s->SeriesXMin;
    c->SeriesYMax = s->SeriesYMax;
    c->SeriesYMin = s->SeriesYMin;
    c->LeftAxis = s->LeftAxis;
    c->PrintColor = s->PrintColor;
    c->ShowPoints = s->ShowPoints;
    c->GraphType = s->GraphType;
    c->FitShown = s->FitShown;
    c->SeriesTitle = s->SeriesTitle;
  }
  to.LoadingSeries = false;
  to.NewRowCount = from.NewRowCount;
}

Workspace& WorkspaceCopy::ws() {
  for (size_t i = 0; i < pending_.size(); ++i) {
    Series* c = ws_->SpreadList[i];
    SeriesTexts& texts = pending_[i];
    c->PutRows(texts.Cells);
    if (!texts.Points.empty()) c->DataList = std::move(texts.Points);
    c->InvalidateSort();
  }
  pending_.clear();
  return *ws_;
}

WorkspaceCopy::~WorkspaceCopy() = default;

AxisSettings AxisSettings::Of(const Workspace& ws) {
  AxisSettings a;
  a.XMax = ws.XMax;
  a.XMin = ws.XMin;
  a.YLMax = ws.YLMax;
  a.YLMin = ws.YLMin;
  a.YRMax = ws.YRMax;
  a.YRMin = ws.YRMin;
  a.MultiScaleX = ws.MultiScaleX;
  a.MultiScaleYL = ws.MultiScaleYL;
  a.MultiScaleYR = ws.MultiScaleYR;
  a.XMajorGrid = ws.XMajorGrid;
  a.XMinorGrid = ws.XMinorGrid;
  a.YMajorGrid = ws.YMajorGrid;
  a.YMinorGrid = ws.YMinorGrid;
  a.XTicks = ws.XTicks;
  a.YLTicks = ws.YLTicks;
  a.YRTicks = ws.YRTicks;
  a.XDecimals = ws.XDecimals;
  a.YLDecimals = ws.YLDecimals;
  a.YRDecimals = ws.YRDecimals;
  return a;
}

bool AxisSettings::ApplyChanges(const AxisSettings& before, const AxisSettings& after,
                                Workspace& ws) {
  bool changed = false;
  auto take = [&changed](auto AxisSettings::*field, auto& target, const AxisSettings& b,
                         const AxisSettings& a) {
    if (b.*field == a.*field) return;
    target = a.*field;
    changed = true;
  };
  take(&AxisSettings::XMax, ws.XMax, before, after);
  take(&AxisSettings::XMin, ws.XMin, before, after);
  take(&AxisSettings::YLMax, ws.YLMax, before, after);
  take(&AxisSettings::YLMin, ws.YLMin, before, after);
  take(&AxisSettings::YRMax, ws.YRMax, before, after);
  take(&AxisSettings::YRMin, ws.YRMin, before, after);
  take(&AxisSettings::MultiScaleX, ws.MultiScaleX, before, after);
  take(&AxisSettings::MultiScaleYL, ws.MultiScaleYL, before, after);
  take(&AxisSettings::MultiScaleYR, ws.MultiScaleYR, before, after);
  take(&AxisSettings::XMajorGrid, ws.XMajorGrid, before, after);
  take(&AxisSettings::XMinorGrid, ws.XMinorGrid, before, after);
  take(&AxisSettings::YMajorGrid, ws.YMajorGrid, before, after);
  take(&AxisSettings::YMinorGrid, ws.YMinorGrid, before, after);
  take(&AxisSettings::XTicks, ws.XTicks, before, after);
  take(&AxisSettings::YLTicks, ws.YLTicks, before, after);
  take(&AxisSettings::YRTicks, ws.YRTicks, before, after);
  take(&AxisSettings::XDecimals, ws.XDecimals, before, after);
  take(&AxisSettings::YLDecimals, ws.YLDecimals, before, after);
  take(&AxisSettings::YRDecimals, ws.YRDecimals, before, after);
  return changed;
}

}  // namespace zel
