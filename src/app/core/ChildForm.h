#pragma once

#include <QMenu>
#include <QWidget>
#include <functional>
#include <vector>

namespace zel {

class TMDIMainF;

// A top-level menu that a child window brings into the main menu bar. A child's menu replaces
// the main window's menu of the same group; the bar is ordered by group.
struct MenuGroup {
  int group;
  QMenu* menu;
};

// Base of every MDI child (data, graph and text windows): the menus it merges into the bar and
// the main window it belongs to. A child reports its activation to the main window.
class ChildForm : public QWidget {
  Q_OBJECT
 public:
  explicit ChildForm(TMDIMainF& mainForm, QWidget* parent = nullptr);

  TMDIMainF& MainForm() const { return main_; }
  const std::vector<MenuGroup>& MenuGroups() const { return menuGroups_; }

  // The File menu's printing entries (the text window has Print Setup alone).
  QAction* PrintData1 = nullptr;
  QAction* PrintGraph1 = nullptr;
  QAction* PrintSetup1 = nullptr;

 protected:
  // Registers one of the window's own top-level menus under its group index.
  QMenu* AddMenuGroup(int group, const QString& title, int helpContext);
  // The File menu entries every child shares with the main window: New Data, New Text, Open.
  void AddCommonFileEntries(QMenu* fileMenu);
  // The File menu's printing entries of the data and graph windows, with their help topic.
  void AddPrintEntries(QMenu* fileMenu);
  // The File menu's recent files, then Exit, which closes the main window.
  void AddExitEntry(QMenu* fileMenu);

 private:
  TMDIMainF& main_;
  std::vector<MenuGroup> menuGroups_;
};

}  // namespace zel
