#include "app/data/SeriesDialogLoop.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/core/MDIMainF.h"
#include "app/data/SpreadF.h"
#include "engine/data/Series.h"

namespace zel {

bool ActivateSeriesWindow(TMDIMainF& mainForm, int seriesNumber) {
  Series* s = mainForm.ws.FindSeries(seriesNumber);
  TSpreadF* form = mainForm.SpreadFormOf(s);
  if (!form) return false;
  auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  if (frame) {
    if (frame->isMinimized()) frame->showNormal();
    mainForm.MdiArea()->setActiveSubWindow(frame);
  }
  // Activation reaches CurrentChild through the MDI area; note it here as well so the dialog
  // acts on this window even while the frame is not on screen.
  mainForm.NoteActiveChild(form);
  return true;
}

void SeriesDialogLoop(TMDIMainF& mainForm, QDialog& dialog, bool redraw) {
  Workspace& ws = mainForm.ws;
  dialog.exec();
  while (ws.NextSeries) {
    ws.NextSeries = false;
    TSpreadF* current = mainForm.CurrentSpread();
    if (!current || !current->series()) break;
    const int target = ws.NextSeriesTarget(current->series()->SeriesNumber);
    if (!ActivateSeriesWindow(mainForm, target)) break;
    dialog.exec();
  }
  if (redraw) ws.RedrawGraph();
}

}  // namespace zel
