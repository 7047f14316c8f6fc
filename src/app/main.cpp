#include <QApplication>

#include "app/core/Glyphs.h"
#include "app/core/MDIMainF.h"
#include "app/core/QtPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/files/FileReplace.h"
#include "platform/Help.h"

int main(int argc, char* argv[]) {
  // A save over the file-size limit is refused with its reason, and the workspace stays.
  zel::KeepRunningAtFileSizeLimit();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zelvo Graphics"));
  QApplication::setWindowIcon(zel::ProgramIcon());
  // The desktop finds the menu entry, and with it the icon, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("zelvo-graphics"));
  zel::QtPrompter prompter;
  zel::Workspace ws(prompter);
  QStringList args = QApplication::arguments();
  args.removeFirst();
  zel::TMDIMainF mainForm(ws, args);
  prompter.SetParent(&mainForm);
  zel::InstallHelpKey(app);
  mainForm.show();
  return app.exec();
}
