// install: copies Zelvo Graphics from the folder it is started in into a folder of the user's
// choice and adds the program group to the desktop's menu; started from an installed folder,
// or with --uninstall FOLDER, it offers to remove that installation. It is never put on PATH:
// there it would hide the system's own install command.
#include <QApplication>
#include <QIcon>
#include <cstdio>

#include "Installu.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zelvo Graphics installation"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/zelvo.svg")));
  const QStringList args = QApplication::arguments();
  QString uninstall;
  if (args.size() == 3 && args[1] == QLatin1String("--uninstall")) {
    uninstall = args[2];
  } else if (args.size() != 1) {
    const bool help =
        args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"));
    std::fputs("Usage: install [--uninstall FOLDER]\n", help ? stdout : stderr);
    return help ? 0 : 2;
  }
  installer::DesktopUi ui;
  installer::TForm1 form(ui, QString(), uninstall);
  ui.SetParent(&form);
  form.show();
  return app.exec();
}
