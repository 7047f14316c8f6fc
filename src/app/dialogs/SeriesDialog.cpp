#include "app/dialogs/SeriesDialog.h"

#include <QDialog>
#include <QFont>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "app/core/MDIMainF.h"
#include "app/data/SpreadF.h"
#include "engine/core/Workspace.h"
#include "platform/Help.h"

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

void SetUpMathDialog(QDialog& dialog, const QString& objectName, const QString& caption,
                     int helpContext) {
  dialog.setObjectName(objectName);
  dialog.setWindowTitle(caption);
  // A dialog border: a title and a close box, nothing to minimise or maximise.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  dialog.setModal(true);
  SetHelpContext(&dialog, helpContext);
  QFont f;
  f.setFamilies({QStringLiteral("Times New Roman Special G1"), QStringLiteral("Times New Roman")});
  f.setBold(true);
  f.setPixelSize(15);
  dialog.setFont(f);
}

}  // namespace zel
