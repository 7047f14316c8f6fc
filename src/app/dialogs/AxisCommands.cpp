#include "app/dialogs/AxisCommands.h"

#include "app/core/MDIMainF.h"
#include "app/dialogs/GridF.h"
#include "app/dialogs/LogScaleF.h"
#include "app/dialogs/ScaleF.h"
#include "engine/graph/AutoScale.h"

namespace zel {

namespace {

void RedrawIfOpen(TMDIMainF& m) {
  if (m.GraphF) m.ws.RedrawGraph();
}

}  // namespace

void AutoScaleCommand(TMDIMainF& m) {
  AutoScaleGraph(m.ws);
  m.ViewGraph();
}

void ScaleCommand(TMDIMainF& m) {
  if (m.ScaleF) m.ScaleF->exec();
  RedrawIfOpen(m);
}

void GridCommand(TMDIMainF& m) {
  if (m.GridF) m.GridF->exec();
  RedrawIfOpen(m);
}

void LogScaleCommand(TMDIMainF& m) {
  if (m.LogScaleF) m.LogScaleF->exec();
  RedrawIfOpen(m);
}

}  // namespace zel
