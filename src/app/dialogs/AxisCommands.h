#pragma once

namespace zel {

class TMDIMainF;

// The axis commands of the data and graph windows' menus and of the tool bar.

// Auto Scale: automatic X and left Y limits, then the graph is shown and redrawn.
void AutoScaleCommand(TMDIMainF& mainForm);
// The Scale, Grid and Log Scale dialogs, each followed by a redraw of an open graph.
void ScaleCommand(TMDIMainF& mainForm);
void GridCommand(TMDIMainF& mainForm);
void LogScaleCommand(TMDIMainF& mainForm);

}  // namespace zel
