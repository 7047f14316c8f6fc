#include "dialogs/SeriesDialog.h"

#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "core/MDIMainF.h"
#include "core/Workspace.h"
#include "data/SpreadF.h"

namespace zel {

void TintForSeries(QWidget& dialog, int seriesNumber) {
  const QColor background = SeriesColor(seriesNumber);
  QPalette pal = dialog.palette();
  pal.setColor(QPalette::Window, background);
  pal.setColor(QPalette::WindowText, ReadableTextColor(background));
  dialog.setPalette(pal);
  dialog.setAutoFillBackground(true);
}

void MakeEnterOK(QPushButton& ok, std::initializer_list<QPushButton*> others) {
  ok.setDefault(true);
  for (QPushButton* b : others)
    b->setAutoDefault(false);
}

TSpreadF* SeriesWindowForDialog(TMDIMainF& mainForm) {
  TSpreadF* w = mainForm.CurrentSpread();
  if (!w || !w->series()) return nullptr;
  if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()); frame && frame->isMinimized())
    frame->showNormal();
  return w;
}

void EndGridEdit(TSpreadF& window) {
  SpreadGrid* grid = window.StringGrid1();
  grid->PrepareCommand();
  if (window.Edit().EditingAllowed || window.Edit().EditorShown) {
    window.Edit().SetEditing(false);
    grid->Sync();
  }
}

}  // namespace zel
