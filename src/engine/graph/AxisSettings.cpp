#include "engine/graph/AxisSettings.h"

#include "engine/core/EditNumber.h"
#include "engine/core/Workspace.h"

namespace zel {

bool MultiScaleRefused(const Workspace& ws, int choice) {
  const bool x = choice == MultiX || choice == MultiBoth;
  const bool y = choice == MultiY || choice == MultiBoth;
  return (ws.LogX && ws.LogY) || (ws.LogX && x) || (ws.LogY && y);
}

bool ReadLimit(Workspace& ws, QStringView text, Real& limit) {
  if (text.trimmed().isEmpty()) {
    limit = 0;
    return true;
  }
  if (EditReal(text, limit)) return true;
  ws.prompter.Beep();
  return false;
}

void ApplyScale(Workspace& ws, int choice, const ScaleFields& fields) {
  ws.MultiScaleX = choice == MultiX || choice == MultiBoth;
  ws.MultiScaleYL = choice == MultiY || choice == MultiBoth;
  ws.MultiScaleYR = ws.MultiScaleYL;
  if (!ws.MultiScaleX) {
    ReadLimit(ws, fields.XMax, ws.XMax);
    ReadLimit(ws, fields.XMin, ws.XMin);
    if (ws.XMax == ws.XMin) ws.MultiScaleX = true;
  }
  if (!ws.MultiScaleYL) {
    ReadLimit(ws, fields.YLMax, ws.YLMax);
    ReadLimit(ws, fields.YLMin, ws.YLMin);
    if (ws.YLMax == ws.YLMin) ws.MultiScaleYL = true;
  }
  if (!ws.MultiScaleYR) {
    ReadLimit(ws, fields.YRMax, ws.YRMax);
    ReadLimit(ws, fields.YRMin, ws.YRMin);
    if (ws.YRMax == ws.YRMin) ws.MultiScaleYR = true;
  }
}

bool ReadGridSetting(Workspace& ws, QStringView text, GridFieldRange range, int& setting) {
  if (text.trimmed().isEmpty()) {
    setting = range.Empty;
    return true;
  }
  int value = 0;
  if (EditInteger(text, value) && value >= range.Low && value <= range.High) {
    setting = value;
    return true;
  }
  ws.prompter.Beep();
  return false;
}

GridFields GridFieldsOf(const Workspace& ws) {
  auto text = [](bool log, int value) { return log ? LogGridText : QString::number(value); };
  return {text(ws.LogX, ws.XMinorGrid), text(ws.LogX, ws.XMajorGrid), text(ws.LogX, ws.XTicks),
          text(ws.LogX, ws.XDecimals),  text(ws.LogY, ws.YMinorGrid), text(ws.LogY, ws.YMajorGrid),
          text(ws.LogY, ws.YLTicks),    text(ws.LogY, ws.YLDecimals), text(ws.LogY, ws.YRTicks),
          text(ws.LogY, ws.YRDecimals)};
}

void ApplyGrid(Workspace& ws, const GridFields& fields) {
  if (fields.XMinor != LogGridText) {
    ReadGridSetting(ws, fields.XMinor, MinorRange, ws.XMinorGrid);
    ReadGridSetting(ws, fields.XMajor, MajorRange, ws.XMajorGrid);
    ReadGridSetting(ws, fields.XTicks, TicksRange, ws.XTicks);
    ReadGridSetting(ws, fields.XDec, DecimalsRange, ws.XDecimals);
  }
  if (fields.YMinor != LogGridText) {
    ReadGridSetting(ws, fields.YMinor, MinorRange, ws.YMinorGrid);
    ReadGridSetting(ws, fields.YMajor, MajorRange, ws.YMajorGrid);
    ReadGridSetting(ws, fields.YLTicks, TicksRange, ws.YLTicks);
    ReadGridSetting(ws, fields.YLDec, DecimalsRange, ws.YLDecimals);
    ReadGridSetting(ws, fields.YRTicks, TicksRange, ws.YRTicks);
    ReadGridSetting(ws, fields.YRDec, DecimalsRange, ws.YRDecimals);
  }
}

bool ViewGrid(Workspace& ws, const GridFields& fields) {
  if (ws.LogX && ws.LogY) {
    ws.prompter.Beep();
    return false;
  }
  ApplyGrid(ws, fields);
  if (ws.XMax != ws.XMin) ws.MultiScaleX = false;
  if (ws.YLMax != ws.YLMin) ws.MultiScaleYL = false;
  if (ws.YRMax != ws.YRMin) ws.MultiScaleYR = false;
  return true;
}

}  // namespace zel
