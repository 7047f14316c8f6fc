#include "Installu.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "Shortcuts.h"

namespace installer {

namespace {

const QString kPrompt = QStringLiteral("Enter desired Zelvo Graphics directory path.");

// The window was laid out at 120 pixels per inch.
constexpr int kDesignDpi = 120;
// The width of the edit box in that layout.
constexpr int kEditWidth = 566;

const QString kDoneHint = QStringLiteral(
    "Use [Applications menu | Zelvo Graphics] icons to run program or for more information.");

// The first line of the manifest; the rest are "file DIGEST NAME", "entry PATH" and
// "folder PATH" lines.
const QByteArray kManifestHeading = "Zelvo Graphics installation";
// A manifest is a few lines; anything much longer is no manifest of this installer.
constexpr qint64 kManifestLimit = 64 * 1024;

// What an installation put into its folder and into the menu.
struct Manifest {
  QList<std::pair<QString, QString>> files;  // name, SHA-256 as installed
  QStringList entries;                       // menu entries, by path
  QStringList folders;                       // the menu's folders the installations made
};

QByteArray ManifestText(const Manifest& m) {
  QByteArray out = kManifestHeading + '\n';
  for (const auto& [name, digest] : m.files)
    out += "file " + digest.toLatin1() + ' ' + name.toUtf8() + '\n';
  for (const QString& entry : m.entries)
    out += "entry " + entry.toUtf8() + '\n';
  for (const QString& folder : m.folders)
    out += "folder " + folder.toUtf8() + '\n';
  return out;
}

// Reads the manifest of `folder`; false, with `error` saying why, when there is none.
bool ReadManifest(const QString& folder, Manifest& m, QString& error) {
  const QString path = folder + QLatin1Char('/') + TForm1::kManifestName;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    error = path + QStringLiteral(": ") + f.errorString();
    return false;
  }
  const QByteArray bytes = f.read(kManifestLimit + 1);
  const QList<QByteArray> lines = bytes.split('\n');
  if (bytes.size() > kManifestLimit || lines.first() != kManifestHeading) {
    error = path + QStringLiteral(": not a list this installer wrote");
    return false;
  }
  for (const QByteArray& line : lines) {
    if (line.startsWith("file ")) {
      const QList<QByteArray> parts = line.mid(5).split(' ');
      if (parts.size() >= 2)
        m.files.append(
            {QString::fromUtf8(line.mid(5 + parts[0].size() + 1)), QString::fromLatin1(parts[0])});
    } else if (line.startsWith("entry ")) {
      m.entries << QString::fromUtf8(line.mid(6));
    } else if (line.startsWith("folder ")) {
      m.folders << QString::fromUtf8(line.mid(7));
    }
  }
  return true;
}

// Whether `folder` is one of the menu's folders or one above them that MakeFolders could have
// made: only those an installation made are removed again, and only when empty.
bool IsMenuFolder(const MenuFolders& folders, const QString& folder) {
  if (folder.isEmpty() || folder == QLatin1String("/")) return false;
  for (const QString& f :
       {folders.Group, folders.Directories, folders.Menus, folders.Icons, folders.Mime})
    if (f == folder || f.startsWith(folder + QLatin1Char('/'))) return true;
  return false;
}

// The first paragraph of a message, for the window's status line.
QString FirstParagraph(const QString& text) {
  return text.section(QStringLiteral("\n\n"), 0, 0);
}

// The question before installing into a folder that exists: what becomes of what it holds.
QString ExistingFolderWarning(const QString& dir) {
  QString text = QStringLiteral("Directory ") + dir + QStringLiteral(" already exists.");
  bool holdsFiles = false;
  for (const TForm1::FileGroup& group : TForm1::InstallFiles())
    for (const QString& name : group.files)
      holdsFiles = holdsFiles || (name != TForm1::kPreferencesName &&
                                  QFileInfo::exists(dir + QLatin1Char('/') + name));
  if (holdsFiles)
    text += QStringLiteral(
        " Installing replaces the program's files there, the samples (.gra, .prn) among them, "
        "with any changes made to them; the preferences in zel32.cfg are kept.");
  return text;
}

}  // namespace

// What an installation has changed so far, so that a failure can take all of it back.
struct TForm1::Journal {
  QStringList madeFolders;      // in the order made
  QStringList temporaries;      // copies not yet renamed into place
  QStringList newFiles;         // files that did not exist before
  QList<PlannedFile> replaced;  // files written over, with their old bytes

  // Writes a file whole and notes how to take it back.
  int Write(const QString& path, const QByteArray& bytes) {
    QFile old(path);
    const bool existed = QFileInfo(path).isFile();
    QByteArray before;
    if (existed && old.open(QIODevice::ReadOnly)) before = old.readAll();
    if (const int code = WriteFileAtomically(path, bytes, 0644)) return code;
    if (existed)
      replaced.append({path, before});
    else
      newFiles << path;
    return 0;
  }
  int MakeFolder(const QString& path) {
    QStringList made;
    const int code = MakeFolders(path, made);
    madeFolders << made;
    return code;
  }
  void Undo() {
    for (const QString& t : std::as_const(temporaries))
      unlink(QFile::encodeName(t).constData());
    for (const QString& f : std::as_const(newFiles))
      unlink(QFile::encodeName(f).constData());
    for (const PlannedFile& f : std::as_const(replaced))
      WriteFileAtomically(f.path, f.bytes, 0644);
    // Innermost first; a folder that holds anything else stays.
    for (auto it = madeFolders.crbegin(); it != madeFolders.crend(); ++it)
      rmdir(QFile::encodeName(*it).constData());
    *this = Journal();
  }
};

namespace {}  // namespace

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

TForm1::TForm1(InstallerUi& ui, const QString& ownFolder, const QString& uninstallFolder,
               QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      ui_(ui),
      ownFolder_(ownFolder.isEmpty() ? QCoreApplication::applicationDirPath() : ownFolder),
      uninstallFolder_(uninstallFolder) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Zelvo Graphics (32-bit) Linux installation program."));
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
  // The group box's caption and the status line are read on the green background; the edit
  // keeps its own colours.
  QPalette groupPal = GroupBox1->palette();
  groupPal.setColor(QPalette::WindowText, Qt::white);
  GroupBox1->setPalette(groupPal);
  Edit1->setPalette(QApplication::palette(Edit1));

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(d(16), d(132), d(590), d(50));
  Label1->setWordWrap(true);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Label1->setPalette(groupPal);

  Button1 = new QPushButton(QStringLiteral("Install"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(d(104), d(188), d(112), d(44));
  Button3 = new QPushButton(QStringLiteral("OK"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setGeometry(d(255), d(188), d(112), d(44));
  // In the place of OK, which is hidden while Uninstall is offered.
  Button4 = new QPushButton(QStringLiteral("Uninstall"), this);
  Button4->setObjectName(QStringLiteral("Button4"));
  Button4->setGeometry(d(255), d(188), d(112), d(44));
  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(d(406), d(188), d(112), d(44));
  for (QPushButton* b : {Button1, Button3, Button4, Button2})
    b->setPalette(QApplication::palette(b));

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  Edit1->setFocus();
  FormCreate();
}

void TForm1::FormCreate() {
  // Nothing is made here: the menu's folders come with the first installation.
  ShowButton(Button3, false);
  // Started with a folder to uninstall, or from an installed folder: that folder is offered
  // for removal (and Install makes its menu entries again).
  QString installed = uninstallFolder_;
  if (installed.isEmpty() && QFileInfo(ownFolder_ + QLatin1Char('/') + kManifestName).isFile())
    installed = ownFolder_;
  uninstallOffered_ = !installed.isEmpty();
  ShowButton(Button4, uninstallOffered_);
  if (uninstallOffered_) {
    Edit1->setText(QDir::cleanPath(installed));
    Label1->setText(QStringLiteral("Uninstall removes what was installed in ") +
                    QDir::cleanPath(installed) +
                    QStringLiteral(" and its menu entries; files added there stay."));
    return;
  }
  // The proposal: the home folder stands for the drive of the Windows folder.
  Edit1->setText(QDir::cleanPath(QDir::homePath() + QStringLiteral("/Zelvo")));
}

void TForm1::ShowButton(QPushButton* button, bool on) {
  button->setVisible(on);
  button->setEnabled(on);
}

namespace {

// Why a typed target cannot be installed into, or an empty string when it can.
QString Refusal(const QString& typed, const QString& dir) {
  const QString example = QDir::cleanPath(QDir::homePath() + QStringLiteral("/Zelvo"));
  if (typed.trimmed().isEmpty())
    return QStringLiteral("Enter the folder to install into, such as ") + example +
           QLatin1Char('.');
  if (typed == QLatin1String("/"))
    return QStringLiteral(
               "The root folder cannot hold Zelvo Graphics: enter a folder below it, "
               "such as ") +
           example + QLatin1Char('.');
  if (typed.startsWith(QLatin1Char('~')))
    return QStringLiteral("~ is not expanded here: enter the full path, such as ") + example +
           QLatin1Char('.');
  // The menu entries need a full path; a relative one would put the files into whatever folder
  // the process happens to be in.
  if (!QDir::isAbsolutePath(dir))
    return QStringLiteral("\"") + typed +
           QStringLiteral("\" is not a full path: enter one that starts with /, such as ") +
           example + QLatin1Char('.');
  for (const QChar c : dir)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      return QStringLiteral(
          "The folder's name holds a control character, which no menu entry "
          "can carry: enter another.");
  return {};
}

}  // namespace

void TForm1::Button1Click() {
  const QString typed = Edit1->text();
  QString dir = typed;
  if (dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  // Refused input: the beep, and the reason in the window, where it is seen also on a desktop
  // that sounds no beep.
  if (const QString why = Refusal(typed, dir); !why.isEmpty()) {
    ui_.Beep();
    Label1->setText(why);
    return;
  }
  Label1->clear();
  InstallDir = dir;
  ShowButton(Button2, false);
  ShowButton(Button4, false);

  Journal journal;
  QString error;
  if (!Install(journal, error)) {
    // Whatever this try made is taken back; a folder-exists Cancel leaves no error.
    journal.Undo();
    if (!error.isEmpty()) Fail(error);
    return;
  }

  // The desktop learns the graph file type and its program only from compiled databases.
  RefreshDesktopDatabases(FindMenuFolders());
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

bool TForm1::Install(Journal& journal, QString& error) {
  const MenuFolders folders = FindMenuFolders();
  if (!folders.error.isEmpty()) {
    error = folders.error;
    return false;
  }
  Manifest manifest;
  QString ignored;
  ReadManifest(InstallDir, manifest, ignored);
  QList<std::pair<QString, QString>> staged;  // name, temporary copy

  // Installing into the folder the installer runs from: the files are in place already. The
  // same folder by any spelling of its path (a link, "..", a second slash) counts.
  const QString own = QFileInfo(ownFolder_).canonicalFilePath();
  const bool inPlace = !own.isEmpty() && own == QFileInfo(InstallDir).canonicalFilePath();
  if (!inPlace) {
    // One folder is made, not a chain of them: a missing parent is most often a typing error.
    if (mkdir(QFile::encodeName(InstallDir).constData(), 0777) == 0) {
      journal.madeFolders << InstallDir;
      ui_.Message(InstallerUi::Box::Information,
                  QStringLiteral("New directory ") + InstallDir + QStringLiteral(" created "),
                  InstallerUi::OK);
    } else if (const int code = errno; code != EEXIST) {
      error = QStringLiteral("Cannot create the directory %1: %2.")
                  .arg(InstallDir, SystemMessage(code));
      return false;
    } else if (!QFileInfo(InstallDir).isDir()) {
      // A file of that name is no folder to install into: the user may enter another path.
      error = QStringLiteral("Cannot install into ") + InstallDir +
              QStringLiteral(": a file of that name exists.");
      return false;
    } else if (ui_.Message(InstallerUi::Box::Warning, ExistingFolderWarning(InstallDir),
                           InstallerUi::OK | InstallerUi::Cancel) != InstallerUi::OK) {
      ShowButton(Button2, true);
      ShowButton(Button4, uninstallOffered_);
      return false;
    }

    GroupBox1->setTitle(QStringLiteral("Please wait, files being transferred to [") + InstallDir +
                        QStringLiteral("]"));
    Edit1->setText(kProgressUnit);
    repaint();
    // Every file is copied beside its place first; only when the installation is complete do
    // the copies take their names, so a failure leaves the folder as it was.
    QStringList failures;
    QString programMissing;  // the program's path and why it could not be read
    for (const FileGroup& group : InstallFiles()) {
      Edit1->setText(kProgressUnit.repeated(group.bars));
      repaint();
      for (const QString& name : group.files) {
        const QString to = InstallDir + QLatin1Char('/') + name;
        // The preferences the user has set are theirs: a second installation keeps them.
        if (name == kPreferencesName && QFileInfo(to).isFile()) continue;
        const QString from = QDir::currentPath() + QLatin1Char('/') + name;
        QString temp;
        bool writing = false;
        if (const int code = CopyToTemporary(from, InstallDir, temp, writing)) {
          ui_.Beep();
          // The folder takes no file (read-only, full): every other copy would fail the same
          // way, so one sentence says why.
          if (writing) {
            error = QStringLiteral("Zelvo Graphics was not installed: cannot write into %1: %2.")
                        .arg(InstallDir, SystemMessage(code));
            return false;
          }
          if (name == kProgramName)
            programMissing = QStringLiteral("%1: %2").arg(from, SystemMessage(code));
          else
            failures << QStringLiteral("%1: %2.").arg(from, SystemMessage(code));
          continue;
        }
        journal.temporaries << temp;
        staged.append({name, temp});
      }
    }
    if (!programMissing.isEmpty()) {
      error = QStringLiteral(
                  "Zelvo Graphics was not installed: the program could not be copied "
                  "from ") +
              programMissing + QLatin1Char('.');
      if (!failures.isEmpty())
        error += QStringLiteral("\n\nNor could these files:\n") + failures.join(QLatin1Char('\n'));
      return false;
    }
    if (!failures.isEmpty())
      ui_.Message(InstallerUi::Box::Warning,
                  QStringLiteral("Warning some Zelvo Graphics files are missing.\n\n") +
                      failures.join(QLatin1Char('\n')),
                  InstallerUi::OK);
  } else {
    // An entry that starts nothing would be a failure reported as success.
    const QString program = InstallDir + QLatin1Char('/') + kProgramName;
    struct stat st {};
    int code = stat(QFile::encodeName(program).constData(), &st) != 0 ? errno : 0;
    if (!code && !S_ISREG(st.st_mode)) code = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (code) {
      error =
          QStringLiteral("Cannot make the menu entries: %1: %2.").arg(program, SystemMessage(code));
      return false;
    }
  }

  // The manifest: what was copied now, what an earlier installation copied that was not
  // copied again (the kept preferences among them), and the menu entries.
  for (const auto& [name, temp] : staged) {
    const QString digest = FileDigest(temp);
    bool known = false;
    for (auto& file : manifest.files)
      if (file.first == name) {
        file.second = digest;
        known = true;
      }
    if (!known) manifest.files.append({name, digest});
  }
  manifest.entries = {folders.Group + QStringLiteral("/zel32.desktop"),
                      folders.Group + QStringLiteral("/readme.desktop")};

  if (!CreateShortcuts(journal, error)) return false;
  // The menu's folders this installation made, with those of an earlier one into this folder,
  // for Uninstall to remove when they are empty again.
  for (const QString& made : std::as_const(journal.madeFolders))
    if (made != InstallDir && !manifest.folders.contains(made)) manifest.folders << made;

  QString manifestTemp;
  if (const int code = WriteTemporaryFile(InstallDir, ManifestText(manifest), 0644, manifestTemp)) {
    error = QStringLiteral("Cannot write %1: %2.")
                .arg(InstallDir + QLatin1Char('/') + kManifestName, SystemMessage(code));
    return false;
  }
  journal.temporaries << manifestTemp;
  staged.append({kManifestName, manifestTemp});

  // Everything is in place beside its name: the copies take their names.
  for (const auto& [name, temp] : staged) {
    const QString to = InstallDir + QLatin1Char('/') + name;
    const bool existed = QFileInfo::exists(to);
    if (rename(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData()) != 0) {
      error = QStringLiteral("Cannot write %1: %2.").arg(to, SystemMessage(errno));
      return false;
    }
    journal.temporaries.removeOne(temp);
    if (!existed) journal.newFiles << to;
  }
  return true;
}

void TForm1::Fail(const QString& message) {
  ui_.Message(InstallerUi::Box::Error, message, InstallerUi::OK);
  // Not installed: the path comes back into the edit box for another try (the progress bar
  // is no folder name), and Cancel with it.
  Label1->setText(FirstParagraph(message));
  GroupBox1->setTitle(kPrompt);
  Edit1->setText(InstallDir);
  Edit1->setReadOnly(false);
  ShowButton(Button1, true);
  ShowButton(Button2, true);
  ShowButton(Button4, uninstallOffered_);
  repaint();
}

bool TForm1::CreateShortcuts(Journal& journal, QString& error) {
  const MenuFolders folders = FindMenuFolders();
  if (!folders.error.isEmpty()) {
    error = folders.error;
    return false;
  }
  for (const QString& dir :
       {folders.Group, folders.Directories, folders.Menus, folders.Icons, folders.Mime})
    if (const int code = journal.MakeFolder(dir)) {
      error = QStringLiteral("Cannot create the folder %1: %2.").arg(dir, SystemMessage(code));
      return false;
    }
  QList<PlannedFile> files = ProgramGroupFiles(folders);
  const struct {
    QString target;
    QString name;
    ShortcutKind kind;
  } shortcuts[] = {
      {InstallDir + QLatin1Char('/') + kProgramName, QStringLiteral("Zel32"),
       ShortcutKind::Program},
      {InstallDir + QLatin1Char('/') + kReadmeName, QStringLiteral("Readme"),
       ShortcutKind::Document},
  };
  for (const auto& s : shortcuts) {
    QByteArray text;
    if (!ShortcutText(s.target, InstallDir, s.name, s.kind, text, error)) return false;
    files.append({folders.Group + QLatin1Char('/') + ShortcutFileName(s.target), text});
  }
  for (const PlannedFile& f : files)
    if (const int code = journal.Write(f.path, f.bytes)) {
      error = QStringLiteral("Cannot write %1: %2.").arg(f.path, SystemMessage(code));
      return false;
    }
  return true;
}

void TForm1::Button4Click() {
  QString dir = Edit1->text();
  if (dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  Manifest manifest;
  QString why;
  if (!QDir::isAbsolutePath(dir) || !ReadManifest(dir, manifest, why)) {
    ui_.Beep();
    Label1->setText(QStringLiteral("There is no installation to remove in ") + dir +
                    (why.isEmpty() ? QString() : QStringLiteral(": ") + why) + QLatin1Char('.'));
    return;
  }
  if (ui_.Message(
          InstallerUi::Box::Warning,
          QStringLiteral("Remove Zelvo Graphics from ") + dir +
              QStringLiteral("? The files installed there and the menu entries are removed; files "
                             "added or changed since stay."),
          InstallerUi::OK | InstallerUi::Cancel) != InstallerUi::OK)
    return;

  QStringList kept, failed;
  auto removeFile = [&failed](const QString& path) {
    if (unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
      failed << QStringLiteral("%1: %2.").arg(path, SystemMessage(errno));
  };
  // Only the installer's own file names, directly in the folder, and only as installed: a
  // file the user has changed since (the preferences, an edited sample) is theirs now.
  QStringList known;
  for (const FileGroup& group : InstallFiles())
    known << group.files;
  for (const auto& [name, digest] : std::as_const(manifest.files)) {
    if (!known.contains(name)) continue;
    const QString path = dir + QLatin1Char('/') + name;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) continue;
    if (!info.isSymLink() && info.isFile() && FileDigest(path) == digest)
      removeFile(path);
    else
      kept << path;
  }
  // The menu entries go only while they are still this folder's: a later installation into
  // another folder has written its own over them.
  const MenuFolders folders = FindMenuFolders();
  if (folders.error.isEmpty()) {
    const struct {
      QString target;
      QString name;
      ShortcutKind kind;
    } shortcuts[] = {
        {dir + QLatin1Char('/') + kProgramName, QStringLiteral("Zel32"), ShortcutKind::Program},
        {dir + QLatin1Char('/') + kReadmeName, QStringLiteral("Readme"), ShortcutKind::Document},
    };
    bool groupInUse = false;
    for (const auto& s : shortcuts) {
      const QString entry = folders.Group + QLatin1Char('/') + ShortcutFileName(s.target);
      QByteArray mine;
      QString ignored;
      QFile f(entry);
      const bool ours = manifest.entries.contains(entry) &&
                        ShortcutText(s.target, dir, s.name, s.kind, mine, ignored) &&
                        f.open(QIODevice::ReadOnly) && f.readAll() == mine;
      f.close();
      if (ours)
        removeFile(entry);
      else if (QFileInfo::exists(entry))
        groupInUse = true;
    }
    if (!groupInUse) {
      for (const PlannedFile& file : ProgramGroupFiles(folders))
        removeFile(file.path);
      rmdir(QFile::encodeName(folders.Group).constData());
      RefreshDesktopDatabases(folders, manifest.folders);
    }
    // The folders the installations made, innermost first, each only when empty.
    QStringList made = manifest.folders;
    made.removeIf([&folders](const QString& f) { return !IsMenuFolder(folders, f); });
    std::sort(made.begin(), made.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : std::as_const(made))
      rmdir(QFile::encodeName(folder).constData());
  }
  removeFile(dir + QLatin1Char('/') + kManifestName);
  // The folder goes when nothing else is left in it.
  rmdir(QFile::encodeName(dir).constData());

  uninstalled_ = true;
  InstallDir = dir;
  QString report = QStringLiteral("Zelvo Graphics removed from ") + dir + QLatin1Char('.');
  if (!kept.isEmpty())
    report += QStringLiteral("\n\nKept, as they were changed since the installation:\n") +
              kept.join(QLatin1Char('\n'));
  if (!failed.isEmpty())
    report += QStringLiteral("\n\nNot removed:\n") + failed.join(QLatin1Char('\n'));
  ui_.Message(failed.isEmpty() ? InstallerUi::Box::Information : InstallerUi::Box::Warning, report,
              InstallerUi::OK);
  GroupBox1->setTitle(QStringLiteral("Zelvo Graphics removed from [") + dir + QStringLiteral("]."));
  Label1->setText(FirstParagraph(report));
  Edit1->setReadOnly(true);
  ShowButton(Button1, false);
  ShowButton(Button4, false);
  ShowButton(Button2, false);
  ShowButton(Button3, true);
}

void TForm1::Button3Click() {
  const MenuFolders folders = FindMenuFolders();
  // Nothing to show, or nothing to show it with: the installer just ends. A desktop that
  // refuses the request gets a beep.
  if (!uninstalled_ && folders.error.isEmpty() &&
      ui_.ShowFolder(folders.Group) == InstallerUi::Shown::Refused)
    ui_.Beep();
  close();
}

void TForm1::Button2Click() {
  close();
}

}  // namespace installer
