/*
 * Gives child windows the File menu entries they share and keeps the list of top-level menus a
 * child brings along. Subclass code builds its menus through the protected methods here, and
 * TMDIMainF::MergeMenus later reads them back through MenuGroups(). The entries run commands of
 * the main window, so the child holds a reference to it that must outlive the child.
 */
#include "app/core/ChildForm.h"

#include <QAction>
#include <QKeySequence>

#include "app/core/MDIMainF.h"
#include "app/core/SharedPrinter.h"
#include "app/graph/GraphF.h"
#include "platform/Help.h"

namespace zel {

ChildForm::ChildForm(TMDIMainF& mainForm, QWidget* parent) : QWidget(parent), main_(mainForm) {}

// The menu is a Qt child of this window and is deleted with it; menuGroups_ holds plain pointers
// and owns nothing.
QMenu* ChildForm::AddMenuGroup(int group, const QString& title, int helpContext) {
  auto* menu = new QMenu(title, this);
  SetHelpContext(menu, helpContext);
  menuGroups_.push_back({group, menu});
  return menu;
}

void ChildForm::AddCommonFileEntries(QMenu* fileMenu) {
  TMDIMainF* m = &main_;
  fileMenu->addAction(QStringLiteral("&New  Data"), m, [m] { m->NewData1Click(); })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  fileMenu->addAction(QStringLiteral("New  &Text"), m, [m] { m->NewText1Click(); });
  QAction* open = fileMenu->addAction(QStringLiteral("&Open"), m, [m] { m->Open1Click(); });
  open->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_O)});
  fileMenu->addAction(QStringLiteral("&Import Data..."), m, [m] { m->ImportData1Click(); });
}

void ChildForm::AddPrintEntries(QMenu* fileMenu) {
  TMDIMainF* m = &main_;
  // Print Data prints every series whichever window asks; Print Graph prints the graph window's
  // picture, shown first when a data window asks.
  PrintData1 = fileMenu->addAction(QStringLiteral("Print &Data"), this,
                                   [this, m] { m->Printer().PrintDataCommand(this); });
  PrintGraph1 = fileMenu->addAction(QStringLiteral("&Print Graph"), this, [this, m] {
    // ShowGraph creates no window while there are no series, so GraphF can still be null
    // afterwards and is tested again.
    if (m->GraphF != this) m->ShowGraph();
    if (m->GraphF) m->Printer().PrintGraphCommand(m->GraphF);
  });
  PrintSetup1 = fileMenu->addAction(QStringLiteral("P&rint Setup..."), this,
                                    [this, m] { m->Printer().PrintSetup(this); });
  for (QAction* a : {PrintData1, PrintGraph1, PrintSetup1})
    SetHelpContext(a, 1300);
  PrintGraph1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
}

void ChildForm::AddExitEntry(QMenu* fileMenu) {
  TMDIMainF* m = &main_;
  // The recent files section ends in its own separator, so it has to be added directly before
  // Exit.
  m->AddRecentFilesSection(fileMenu);
  fileMenu->addAction(QStringLiteral("E&xit"), m, [m] { m->Exit1Click(); })
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

}  // namespace zel
