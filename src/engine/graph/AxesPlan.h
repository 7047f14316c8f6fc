#pragma once

#include <QLine>
#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

#include "engine/graph/GraphFrame.h"

class QPainter;

namespace zel {

class Workspace;

// One scale number with its tick: the text, the point it is placed at (centred on it for the X
// axis, ending at it on the left axis, starting at it on the right one) and the tick line,
// which on a logarithmic X axis is the major grid line as well.
struct AxisTick {
  QPoint At;
  QString Text;
  QLine Tick;
  bool operator==(const AxisTick&) const = default;
};

// One scale of the axes: its major grid lines, then its numbers and ticks.
struct ScalePlan {
  std::vector<QLine> Majors;
  quint16 Format = 0;  // Workspace::TextCenter, TextLeft or TextRight
  std::vector<AxisTick> Ticks;
  bool operator==(const ScalePlan&) const = default;
};

// The grid and number settings the axes reduce because they do not fit. Each is set when the
// drawing assigns it (possibly its old value); the drawing writes them into the workspace.
struct AxesWriteBack {
  std::optional<int> XMinorGrid, YMinorGrid;
  std::optional<int> XTicks;
  std::optional<int> XDecimals, YLDecimals, YRDecimals;
  bool operator==(const AxesWriteBack&) const = default;
};

// Everything the axes draw, worked out from the workspace, the frame (with its axis ranges) and
// the page description, without a painter: the minor grid lines, then the X scale, the left
// scale (which carries the horizontal major lines) and the right scale, in drawing order.
struct AxesPlan {
  std::vector<QLine> Minor;
  ScalePlan X, Left, Right;
  QString NumberFace;
  int NumberPointSize = 0;
  AxesWriteBack WriteBack;
  bool operator==(const AxesPlan&) const = default;
};

// The plan of the axes of a page. Reads the workspace; changes nothing.
AxesPlan PlanAxes(const Workspace& ws, const GraphFrame& frame, const GraphStyle& style);
// Writes the reduced settings of a plan into the workspace.
void ApplyAxesPlan(Workspace& ws, const AxesPlan& plan);
// Draws a plan: the minor grid, then each scale.
void PaintAxes(QPainter& p, const AxesPlan& plan, const GraphStyle& style);

}  // namespace zel
