#pragma once

class QDialog;

namespace zel {

class TMDIMainF;

// Shows a per-series dialog on the current data window and follows its Next button: each Next
// activates the data window of the next series number in use and shows the dialog again.
// Redraws the graph at the end unless told not to (the printer colour dialog).
void SeriesDialogLoop(TMDIMainF& mainForm, QDialog& dialog, bool redraw = true);

// Makes the data window of a series number the active child (restoring it when minimised).
bool ActivateSeriesWindow(TMDIMainF& mainForm, int seriesNumber);

}  // namespace zel
