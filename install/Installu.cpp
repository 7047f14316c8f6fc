#include "Installu.h"

#include <sys/stat.h>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cerrno>

#include "Shortcuts.h"

namespace installer {

namespace {

const QString kPrompt = QStringLiteral("Enter desired Zelvo Graphics directory path.");

// The window was laid out at 120 pixels per inch.
constexpr int kDesignDpi = 120;
// The width of the edit box in that layout.
constexpr int kEditWidth = 566;

const QString kDoneHint = QStringLiteral(
    "Use [Start Menu | Zelvo Graphics] icons to run program or for more information.");

}  // namespace

void DesktopUi::Beep() {
  QApplication::beep();
}

InstallerUi::Button DesktopUi::Message(Box type, const QString& text, int buttons) {
  QMessageBox box(parent_);
  switch (type) {
    case Box::Warning:
      box.setIcon(QMessageBox::Warning);
      box.setWindowTitle(QStringLiteral("Warning"));
      break;
    case Box::Information:
      box.setIcon(QMessageBox::Information);
      box.setWindowTitle(QStringLiteral("Information"));
      break;
    case Box::Error:
      box.setIcon(QMessageBox::Critical);
      box.setWindowTitle(QStringLiteral("Error"));
      break;
  }
  box.setText(text);
  QMessageBox::StandardButtons qtButtons;
  if (buttons & OK) qtButtons |= QMessageBox::Ok;
  if (buttons & Cancel) qtButtons |= QMessageBox::Cancel;
  box.setStandardButtons(qtButtons ? qtButtons : QMessageBox::Ok);
  return box.exec() == QMessageBox::Cancel ? Cancel : OK;
}

InstallerUi::Shown DesktopUi::ShowFolder(const QString& path) {
  // Qt hands a folder to the desktop's own opener; with none of them there, nothing can show it.
  bool reachable = false;
  for (const char* opener : {"xdg-open", "gio", "kde-open5", "kde-open", "gnome-open"})
    reachable = reachable || !QStandardPaths::findExecutable(QLatin1String(opener)).isEmpty();
  if (!reachable) return Shown::Unreachable;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? Shown::Opened : Shown::Refused;
}

const QList<TForm1::FileGroup>& TForm1::InstallFiles() {
  // The program and the installer are the last of their groups, as on Windows, where the
  // installer copied itself too.
  static const QList<FileGroup> groups = {
      {2, {QStringLiteral("zel32.hlp"), QStringLiteral("zel32.cfg")}},
      {3, {QStringLiteral("readme.txt"), QStringLiteral("math_p.txt")}},
      {4,
       {QStringLiteral("math_p1.gra"), QStringLiteral("math_p2.gra"), QStringLiteral("logbar.gra"),
        QStringLiteral("demo12.gra")}},
      {5,
       {QStringLiteral("demo21.gra"), QStringLiteral("datadem8.prn"),
        QStringLiteral("datadem1.prn"), QStringLiteral("install")}},
      {7, {QStringLiteral("zel32")}},
  };
  return groups;
}

TForm1::TForm1(InstallerUi& ui, const QString& ownFolder, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      ui_(ui),
      ownFolder_(ownFolder.isEmpty() ? QCoreApplication::applicationDirPath() : ownFolder) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Zelvo Graphics (32-bit) Windows 95  installation program."));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0, 128, 0));
  setPalette(pal);
  setAutoFillBackground(true);

  // Scaled to the screen, and further when the desktop's font is wider than the one the
  // window was laid out for, so that the final hint still fits into the edit box.
  const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
  const int hintWidth = QFontMetrics(QApplication::font("QLineEdit")).horizontalAdvance(kDoneHint);
  const double scale = std::max(double(dpi) / kDesignDpi, (hintWidth + 16.0) / kEditWidth);
  auto d = [scale](int v) { return int(v * scale + 0.5); };
  setFixedSize(d(622), d(271));

  GroupBox1 = new QGroupBox(kPrompt, this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(d(16), d(24), d(590), d(104));
  Edit1 = new QLineEdit(GroupBox1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(d(12), d(48), d(kEditWidth), d(34));
  // The group box's caption is read on the green background; the edit keeps its own colours.
  QPalette groupPal = GroupBox1->palette();
  groupPal.setColor(QPalette::WindowText, Qt::white);
  GroupBox1->setPalette(groupPal);
  Edit1->setPalette(QApplication::palette(Edit1));

  Button1 = new QPushButton(QStringLiteral("Install"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(d(104), d(188), d(112), d(44));
  Button3 = new QPushButton(QStringLiteral("OK"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setGeometry(d(255), d(188), d(112), d(44));
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(d(406), d(188), d(112), d(44));
  for (QPushButton* b : {Button1, Button3, Button2})
    b->setPalette(QApplication::palette(b));

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  Edit1->setFocus();
  FormCreate();
}

void TForm1::FormCreate() {
  // The program group's folders; they may exist from an earlier installation, and a real
  // failure shows when the entries are written.
  CreateMenuFolders(FindMenuFolders());
  // The proposal: the home folder stands for the drive of the Windows folder.
  Edit1->setText(QDir::cleanPath(QDir::homePath() + QStringLiteral("/Zelvo")));
  ShowButton(Button3, false);
}

void TForm1::ShowButton(QPushButton* button, bool on) {
  button->setVisible(on);
  button->setEnabled(on);
}

void TForm1::Button1Click() {
  QString dir = Edit1->text();
  if (dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  // The menu entries need a full path; an empty one (or "/" alone) would put the files into
  // whatever folder the process happens to be in.
  if (dir.isEmpty() || !QDir::isAbsolutePath(dir)) {
    ui_.Beep();
    return;
  }
  InstallDir = dir;
  ShowButton(Button2, false);

  // Installing into the folder the installer runs from: the files are in place already. The
  // same folder by any spelling of its path (a link, "..", a second slash) counts.
  const QString own = QFileInfo(ownFolder_).canonicalFilePath();
  const bool inPlace = !own.isEmpty() && own == QFileInfo(InstallDir).canonicalFilePath();
  if (!inPlace) {
    // One folder is made, not a chain of them: a missing parent shows as missing files below.
    if (mkdir(QFile::encodeName(InstallDir).constData(), 0777) == 0) {
      ui_.Message(InstallerUi::Box::Information,
                  QStringLiteral("New directory ") + InstallDir + QStringLiteral(" created "),
                  InstallerUi::OK);
    } else if (errno == EEXIST) {
      // A file of that name is no folder to install into: the user may enter another path.
      if (!QFileInfo(InstallDir).isDir()) {
        ui_.Message(InstallerUi::Box::Error,
                    QStringLiteral("Cannot install into ") + InstallDir +
                        QStringLiteral(": a file of that name exists."),
                    InstallerUi::OK);
        ShowButton(Button2, true);
        return;
      }
      const auto answer = ui_.Message(
          InstallerUi::Box::Warning,
          QStringLiteral("Directory ") + InstallDir + QStringLiteral(" already exists."),
          InstallerUi::OK | InstallerUi::Cancel);
      if (answer != InstallerUi::OK) {
        ShowButton(Button2, true);
        return;
      }
    }
    // Any other failure makes no box of its own: the copies fail and are reported.

    GroupBox1->setTitle(QStringLiteral("Please wait, files being transfred to [") + InstallDir +
                        QStringLiteral("]"));
    Edit1->setText(kProgressUnit);
    repaint();
    bool missing = false;
    for (const FileGroup& group : InstallFiles()) {
      Edit1->setText(kProgressUnit.repeated(group.bars));
      repaint();
      for (const QString& name : group.files)
        if (CopyInstallFile(name) != 0) missing = true;
    }
    if (missing)
      ui_.Message(InstallerUi::Box::Warning,
                  QStringLiteral("Warning some Zelvo Graphics files are missing."),
                  InstallerUi::OK);
  }

  QString error;
  if (!CreateShortcuts(error)) {
    // The copied files stay; the path comes back into the edit box so that Install can be
    // pressed again (the progress bar is no folder name).
    ui_.Message(InstallerUi::Box::Error, error, InstallerUi::OK);
    GroupBox1->setTitle(kPrompt);
    Edit1->setText(InstallDir);
    return;
  }

  Edit1->setText(kDoneHint);
  // Read from its start when it is wider than the box.
  Edit1->setCursorPosition(0);
  GroupBox1->setTitle(QStringLiteral("Zelvo Graphics installed in [") + InstallDir +
                      QStringLiteral("]."));
  ShowButton(Button1, false);
  ShowButton(Button3, true);
  Edit1->setReadOnly(true);
  repaint();
}

int TForm1::CopyInstallFile(const QString& name) {
  const QString from = QDir::currentPath() + QLatin1Char('/') + name;
  const int code = CopyFileAtomically(from, InstallDir + QLatin1Char('/') + name);
  if (code != 0) ui_.Beep();
  return code;
}

bool TForm1::CreateShortcuts(QString& error) {
  const QString program = InstallDir + QLatin1Char('/') + kProgramName;
  // An entry that starts nothing would be a failure reported as success.
  struct stat st {};
  int code = stat(QFile::encodeName(program).constData(), &st) != 0 ? errno : 0;
  if (!code && !S_ISREG(st.st_mode)) code = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (code) {
    error =
        QStringLiteral("Cannot make the menu entries: %1: %2.").arg(program, SystemMessage(code));
    return false;
  }
  const MenuFolders folders = FindMenuFolders();
  // Made at start already; again here, so that a second try after a failure can succeed.
  CreateMenuFolders(folders);
  return CreateProgramGroup(folders, error) &&
         !CreateShortcut(folders, program, InstallDir, QStringLiteral("Zel32"),
                         ShortcutKind::Program, error)
              .isEmpty() &&
         !CreateShortcut(folders, InstallDir + QLatin1Char('/') + kReadmeName, InstallDir,
                         QStringLiteral("Readme"), ShortcutKind::Document, error)
              .isEmpty();
}

void TForm1::Button3Click() {
  const MenuFolders folders = FindMenuFolders();
  // Nothing to show, or nothing to show it with: the installer just ends. A desktop that
  // refuses the request gets a beep.
  if (folders.error.isEmpty() && ui_.ShowFolder(folders.Group) == InstallerUi::Shown::Refused)
    ui_.Beep();
  close();
}

void TForm1::Button2Click() {
  close();
}

}  // namespace installer
