// install: copies Zelvo Graphics from the folder it is started in into a folder of the user's
// choice and adds the program group to the desktop's menu. It is never put on PATH: there it
// would hide the system's own install command.
#include <QApplication>
#include <QIcon>

#include "Installu.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zelvo Graphics installation"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/zelvo.svg")));
  installer::DesktopUi ui;
  installer::TForm1 form(ui);
  ui.SetParent(&form);
  form.show();
  return app.exec();
}
