#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/core/Glyphs.h"
#include "app/core/MDIMainF.h"
#include "app/core/QtPrompter.h"
#include "app/core/UserSettings.h"
#include "engine/core/Workspace.h"
#include "engine/files/FileReplace.h"
#include "platform/Help.h"

int main(int argc, char* argv[]) {
  // Answered before Qt starts: it needs no display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("zel32 (Zelvo Graphics) " ZEL_VERSION);
    return 0;
  }
  // A save over the file-size limit is refused with its reason, and the workspace stays.
  zel::KeepRunningAtFileSizeLimit();
  // A save in place that a kill ended half way gets the file's old contents back.
  zel::RestoreUnfinishedSaves();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zelvo Graphics"));
  QApplication::setWindowIcon(zel::ProgramIcon());
  // The desktop finds the menu entry, and with it the icon, by this name (the package's entry;
  // the old name stays installed as a hidden alias for file-type defaults made with it).
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.zelvo.Graphics"));
  zel::QtPrompter prompter;
  zel::Workspace ws(prompter);
  QStringList args = QApplication::arguments();
  args.removeFirst();
  zel::TMDIMainF mainForm(ws, args);
  prompter.SetParent(&mainForm);
  // The window's place, the tool bar, the recent files and the choosers' folders of the last run.
  prompter.KeepDialogFolders(zel::UserSettingsPath());
  mainForm.RememberUserSettings(zel::UserSettingsPath());
  zel::InstallHelpKey(app);
  mainForm.show();
  return app.exec();
}
