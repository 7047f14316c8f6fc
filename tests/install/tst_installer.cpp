#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <deque>

#include "Installu.h"
#include "Shortcuts.h"

using namespace installer;

namespace {

// The stand-in for the program: notes the folder it runs in and then the files it is given, a
// line each. The note appears whole, at once.
const QByteArray kScript =
    "#!/bin/sh\n{ pwd && printf '%s\\n' \"$@\"; } > \"$ZEL_TEST_MARKER.new\" && "
    "mv \"$ZEL_TEST_MARKER.new\" \"$ZEL_TEST_MARKER\"\n";

// What the question before installing into a folder that holds the program's files adds.
const QString kReplaces = QStringLiteral(
    " Installing replaces the program's files there, the samples (.gra, .prn) among them, with "
    "any changes made to them; the preferences in zel32.cfg are kept.");

// Answers the installer's boxes from a queue and records everything it is shown.
class ScriptedUi : public InstallerUi {
 public:
  struct Message {
    Box type;
    QString text;
    int buttons;
  };
  std::vector<Message> messages;
  int beeps = 0;
  std::deque<Button> answers;
  Shown showAnswer = Shown::Opened;
  QStringList shownFolders;

  void Beep() override { ++beeps; }
  Button Message(Box type, const QString& text, int buttons) override {
    messages.push_back({type, text, buttons});
    if (!answers.empty()) {
      const Button a = answers.front();
      answers.pop_front();
      return a;
    }
    return OK;
  }
  Shown ShowFolder(const QString& path) override {
    shownFolders << path;
    return showAnswer;
  }
};

// Records the text of the edit box each time it is painted: the progress bar as the user sees it.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QLineEdit* edit) : edit_(edit) { edit->installEventFilter(this); }
  QStringList texts;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && (texts.isEmpty() || texts.last() != edit_->text()))
      texts << edit_->text();
    return false;
  }

 private:
  QLineEdit* edit_;
};

QStringList AllFiles() {
  QStringList names;
  for (const TForm1::FileGroup& g : TForm1::InstallFiles())
    names << g.files;
  return names;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes, bool program = false) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  f.close();
  if (program)
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                     QFileDevice::ExeOther);
}

// Everything under `root` but the source folder: each folder, and each file with the digest
// of its bytes, so that a test can tell that nothing was made, changed or left behind.
QStringList Snapshot(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = path.mid(root.size());
    if (rel.startsWith("/source/") || rel == "/source" || rel == "/ran") continue;
    const QFileInfo info(path);
    out << (info.isDir() ? rel + "/" : rel + " " + FileDigest(path));
  }
  out.sort();
  return out;
}

// desktop-file-validate's verdict on a desktop entry: empty when it finds nothing to say.
QString Validate(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("desktop-file-validate"), {path});
  if (!p.waitForFinished(20000)) return QStringLiteral("desktop-file-validate did not run");
  const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  if (p.exitCode() != 0 && out.isEmpty()) return QStringLiteral("exit code %1").arg(p.exitCode());
  return out.trimmed();
}

}  // namespace

class TestInstaller : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> tmp_;
  QString oldCwd_;
  QString src_, home_, data_, config_, marker_;
  QByteArrayList savedEnv_;

  QString Group() const { return data_ + "/applications/zelvo-graphics"; }
  QString Entry(const QString& name) const { return Group() + "/" + name; }

  // A fresh form for the sandbox, shown and exposed so that its repaints really paint.
  std::unique_ptr<TForm1> NewForm(ScriptedUi& ui, const QString& own = QString()) {
    auto form = std::make_unique<TForm1>(
        ui, own.isEmpty() ? tmp_->path() + QStringLiteral("/installer-home") : own);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qWarning("form not exposed");
    return form;
  }

  // Types a target into the edit box as a user does: select everything, type over it.
  static void Type(TForm1& form, const QString& text) {
    QTest::mouseClick(form.Edit1, Qt::LeftButton);
    QTest::keyClick(form.Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.Edit1, Qt::Key_Delete);
    for (const QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(form.Edit1, char(c.unicode()));
      } else {
        // Beyond ASCII a key sends its text, as a keyboard layout or an input method does.
        QTest::sendKeyEvent(QTest::Press, form.Edit1, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, form.Edit1, Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
      }
    }
    QCOMPARE(form.Edit1->text(), text);
  }
  static void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

  // The folder holds every file of the source, byte for byte, and nothing half-written.
  void CheckCopied(const QString& target, const QStringList& skip = {}) {
    for (const QString& name : AllFiles()) {
      const QString to = target + "/" + name;
      if (skip.contains(name)) {
        QVERIFY2(!QFile::exists(to), qPrintable(to));
        continue;
      }
      QCOMPARE(ReadAll(to), ReadAll(src_ + "/" + name));
    }
    for (const QString& program : {QStringLiteral("zel32"), QStringLiteral("install")})
      QVERIFY(QFileInfo(target + "/" + program).isExecutable());
    QVERIFY(QDir(target).entryList({".zelvo-*"}, QDir::Hidden | QDir::Files).isEmpty());
    // The manifest lists what was copied, with its digest, and the two menu entries.
    const QString manifest = QString::fromUtf8(ReadAll(target + "/install.lst"));
    QVERIFY2(manifest.startsWith("Zelvo Graphics installation\n"), qPrintable(manifest));
    for (const QString& name : AllFiles())
      if (!skip.contains(name))
        QVERIFY2(manifest.contains("file " + FileDigest(target + "/" + name) + " " + name + "\n"),
                 qPrintable(name + " not in " + manifest));
    QVERIFY(manifest.contains("entry " + Entry("zel32.desktop") + "\n"));
    QVERIFY(manifest.contains("entry " + Entry("readme.desktop") + "\n"));
  }

  void CheckFinished(TForm1& form, const QString& target) {
    QCOMPARE(form.InstallDir, target);
    QCOMPARE(form.GroupBox1->title(), "Zelvo Graphics installed in [" + target + "].");
    QCOMPARE(form.Edit1->text(),
             QString("Use [Applications menu | Zelvo Graphics] icons to run program or for more "
                     "information."));
    QVERIFY(form.Edit1->isReadOnly());
    QVERIFY(form.Button1->isHidden() && !form.Button1->isEnabled());
    QVERIFY(form.Button2->isHidden() && !form.Button2->isEnabled());
    QVERIFY(form.Button3->isVisible() && form.Button3->isEnabled());
    QVERIFY(form.Button4->isHidden());
    QVERIFY(form.Label1->text().isEmpty());
  }

  // A try that failed or was refused: the window ready for another, Cancel shown, the path in
  // the edit box, and the reason in the window.
  void CheckReady(TForm1& form, const QString& typed, const QString& why) {
    QVERIFY(form.Button1->isVisible() && form.Button1->isEnabled());
    QVERIFY(form.Button2->isVisible() && form.Button2->isEnabled());
    QVERIFY(form.Button3->isHidden());
    QCOMPARE(form.Edit1->text(), typed);
    QVERIFY(!form.Edit1->isReadOnly());
    QCOMPARE(form.GroupBox1->title(), QString("Enter desired Zelvo Graphics directory path."));
    QVERIFY2(form.Label1->isVisible() && form.Label1->text().contains(why),
             qPrintable(form.Label1->text()));
  }

  // Installs into `target` from a fresh window, as a user does.
  void InstallInto(const QString& target) {
    ScriptedUi ui;
    auto form = NewForm(ui);
    Type(*form, target);
    Click(form->Button1);
    CheckFinished(*form, target);
    Click(form->Button3);
  }

  // The menu entries point at `target` and pass desktop-file-validate.
  void CheckMenu(const QString& target) {
    const QString zel = Entry("zel32.desktop");
    const QString readme = Entry("readme.desktop");
    const QString dirEntry = data_ + "/desktop-directories/zelvo-graphics.directory";
    for (const QString& f : {zel, readme, dirEntry}) {
      QVERIFY2(QFileInfo(f).isFile(), qPrintable(f));
      const QString verdict = Validate(f);
      QVERIFY2(verdict.isEmpty(), qPrintable(f + ": " + verdict));
    }
    const QString text = QString::fromUtf8(ReadAll(zel));
    QVERIFY2(text.contains("\nName=Zel32\n"), qPrintable(text));
    QVERIFY(QString::fromUtf8(ReadAll(readme)).contains("\nName=Readme\nComment="));
    QVERIFY(QString::fromUtf8(ReadAll(readme)).contains("Exec=xdg-open \""));
    QString path;
    QVERIFY(EscapeDesktopValue(target, path));
    QVERIFY2(text.contains("\nPath=" + path + "\n"), qPrintable(text));
    QVERIFY(QFileInfo(data_ + "/icons/hicolor/scalable/apps/zelvo-graphics.svg").size() > 100);
    const QString menu =
        QString::fromUtf8(ReadAll(config_ + "/menus/applications-merged/zelvo-graphics.menu"));
    QVERIFY(menu.contains("<Name>Zelvo Graphics</Name>"));
    QVERIFY(menu.contains("<Filename>zelvo-graphics-zel32.desktop</Filename>"));
    QVERIFY(menu.contains("<Filename>zelvo-graphics-readme.desktop</Filename>"));
    QProcess xmllint;
    xmllint.start(
        QStringLiteral("xmllint"),
        {QStringLiteral("--noout"), config_ + "/menus/applications-merged/zelvo-graphics.menu"});
    QVERIFY(xmllint.waitForFinished(20000));
    QCOMPARE(xmllint.exitCode(), 0);
  }

  // Starts the Zel32 entry as the desktop would (GLib's launcher reads the Exec and Path keys
  // by the desktop-entry rules), with `files` to open, and returns the folder the program ran
  // in, followed by the files it was given, a line each.
  QString Launch(const QStringList& files = {}) {
    QFile::remove(marker_);
    QProcess p;
    p.start(QStringLiteral("gio"),
            QStringList{QStringLiteral("launch"), Entry("zel32.desktop")} + files);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
      return "gio failed: " + QString::fromUtf8(p.readAllStandardError());
    // A busy machine may take its time to start the program.
    for (int i = 0; i < 600 && !QFile::exists(marker_); ++i)
      QTest::qWait(50);
    return QString::fromUtf8(ReadAll(marker_)).trimmed();
  }

  bool NoMenuEntries() const {
    return !QFile::exists(Entry("zel32.desktop")) && !QFile::exists(Entry("readme.desktop"));
  }

 private slots:
  void initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable("desktop-file-validate").isEmpty(),
             "desktop-file-validate (desktop-file-utils) is needed");
    QVERIFY2(!QStandardPaths::findExecutable("gio").isEmpty(), "gio (libglib2.0-bin) is needed");
    QVERIFY2(!QStandardPaths::findExecutable("xmllint").isEmpty(),
             "xmllint (libxml2-utils) is needed");
    oldCwd_ = QDir::currentPath();
  }

  void init() {
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    const QString t = tmp_->path();
    src_ = t + "/source";
    home_ = t + "/home";
    data_ = t + "/data";
    config_ = t + "/config";
    marker_ = t + "/ran";
    QVERIFY(QDir().mkpath(src_) && QDir().mkpath(home_) && QDir().mkpath(t + "/installer-home"));
    qputenv("HOME", home_.toUtf8());
    qputenv("XDG_DATA_HOME", data_.toUtf8());
    qputenv("XDG_CONFIG_HOME", config_.toUtf8());
    qputenv("ZEL_TEST_MARKER", marker_.toUtf8());
    for (const QString& name : AllFiles()) {
      const bool program = name == "zel32" || name == "install";
      WriteFile(src_ + "/" + name,
                program ? QByteArray(kScript) : ("contents of " + name + "\r\n").toUtf8(), program);
    }
    // The installer copies from the folder it is started in.
    QVERIFY(QDir::setCurrent(src_));
  }

  void cleanup() {
    QDir::setCurrent(oldCwd_);
    // Folders a test made unwritable must be removable again.
    QDirIterator it(tmp_->path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
      chmod(QFile::encodeName(it.next()).constData(), 0755);
    tmp_.reset();
  }

  // --- The window as it opens ---------------------------------------------------------------

  void proposesTheHomeFolderAndMakesNothing() {
    const QStringList before = Snapshot(tmp_->path());
    ScriptedUi ui;
    auto form = NewForm(ui);
    QCOMPARE(form->windowTitle(), QString("Zelvo Graphics (32-bit) Linux installation program."));
    QCOMPARE(form->GroupBox1->title(), QString("Enter desired Zelvo Graphics directory path."));
    QCOMPARE(form->Edit1->text(), home_ + "/Zelvo");
    QVERIFY(form->Button1->isVisible() && form->Button2->isVisible());
    QVERIFY(form->Button3->isHidden() && !form->Button3->isEnabled());
    QCOMPARE(form->Button1->text(), QString("Install"));
    QCOMPARE(form->Button2->text(), QString("Cancel"));
    QCOMPARE(form->Button3->text(), QString("OK"));
    QVERIFY(form->Button4->isHidden());
    // Nothing is made before Install, and Cancel ends the installer with nothing made.
    QCOMPARE(Snapshot(tmp_->path()), before);
    Click(form->Button2);
    QVERIFY(!form->isVisible());
    QCOMPARE(Snapshot(tmp_->path()), before);
    QVERIFY(ui.messages.empty());
  }

  // --- Installing -----------------------------------------------------------------------------

  void installsCopiesAndMakesTheGroup() {
    ScriptedUi ui;
    auto form = NewForm(ui);
    PaintLog paints(form->Edit1);
    const QString target = tmp_->path() + "/Zelvo";
    Type(*form, target);
    Click(form->Button1);

    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].type, InstallerUi::Box::Information);
    QCOMPARE(ui.messages[0].text, "New directory " + target + " created ");
    QCOMPARE(ui.beeps, 0);
    CheckCopied(target);
    CheckFinished(*form, target);
    CheckMenu(target);
    // The progress bar grew before each group, as the user saw it.
    const QString u = TForm1::kProgressUnit;
    QStringList bars;
    for (const QString& t : paints.texts)
      if (t.startsWith('|') && (bars.isEmpty() || bars.last() != t)) bars << t;
    QCOMPARE(bars, QStringList({u, u.repeated(2), u.repeated(3), u.repeated(4), u.repeated(5),
                                u.repeated(7)}));
    // The entry starts the installed program in its folder.
    QCOMPARE(Launch(), target);

    // OK shows the group and ends the installer.
    Click(form->Button3);
    QCOMPARE(ui.shownFolders, QStringList{Group()});
    QCOMPARE(ui.beeps, 0);
    QVERIFY(!form->isVisible());
  }

  void trailingSlash_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("used");
    QTest::newRow("one slash") << "/Zelvo/"
                               << "/Zelvo";
    QTest::newRow("only one of two") << "/Zelvo//"
                                     << "/Zelvo/";
  }
  void trailingSlash() {
    QFETCH(QString, typed);
    QFETCH(QString, used);
    ScriptedUi ui;
    auto form = NewForm(ui);
    Type(*form, tmp_->path() + typed);
    Click(form->Button1);
    const QString target = tmp_->path() + used;
    QCOMPARE(form->InstallDir, target);
    QCOMPARE(ui.messages.at(0).text, "New directory " + target + " created ");
    QCOMPARE(ui.messages.size(), size_t(1));
    CheckCopied(target);
    CheckFinished(*form, target);
  }

  void existingFolderCancelThenOK() {
    ScriptedUi ui;
    auto form = NewForm(ui);
    const QString target = tmp_->path() + "/Zelvo";
    QVERIFY(QDir().mkdir(target));
    Type(*form, target);
    ui.answers = {InstallerUi::Cancel};
    const QStringList before = Snapshot(tmp_->path());
    Click(form->Button1);
    QCOMPARE(Snapshot(tmp_->path()), before);
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].type, InstallerUi::Box::Warning);
    QCOMPARE(ui.messages[0].text, "Directory " + target + " already exists.");
    QCOMPARE(ui.messages[0].buttons, InstallerUi::OK | InstallerUi::Cancel);
    // Ready for another try: Cancel is back, the path unchanged, nothing copied.
    QVERIFY(form->Button2->isVisible() && form->Button2->isEnabled());
    QVERIFY(form->Button1->isVisible() && form->Button1->isEnabled());
    QVERIFY(form->Button3->isHidden());
    QCOMPARE(form->Edit1->text(), target);
    QVERIFY(QDir(target).isEmpty());
    QVERIFY(NoMenuEntries());

    // The second time the user goes on: the files overwrite whatever is there, as the question
    // says now that the folder holds one of them.
    WriteFile(target + "/zel32.hlp", "old help");
    ui.messages.clear();
    Click(form->Button1);
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].text, "Directory " + target + " already exists." + kReplaces);
    CheckCopied(target);
    CheckFinished(*form, target);
    CheckMenu(target);

    // Cancel of the window itself ends the installer.
    ScriptedUi ui2;
    auto second = NewForm(ui2);
    Click(second->Button2);
    QVERIFY(!second->isVisible());
    QVERIFY(ui2.messages.empty());
  }

  void secondInstallIntoANewFolder() {
    const QString first = tmp_->path() + "/First";
    const QString second = tmp_->path() + "/Second";
    {
      ScriptedUi ui;
      auto form = NewForm(ui);
      Type(*form, first);
      Click(form->Button1);
      CheckFinished(*form, first);
      Click(form->Button3);
    }
    ScriptedUi ui;
    auto form = NewForm(ui);
    Type(*form, second);
    Click(form->Button1);
    // The menu folders exist from the first time; the new folder is still reported as new.
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].type, InstallerUi::Box::Information);
    QCOMPARE(ui.messages[0].text, "New directory " + second + " created ");
    CheckCopied(second);
    CheckFinished(*form, second);
    CheckMenu(second);
    QCOMPARE(Launch(), second);
  }

  void fromTheTargetFolderItself() {
    // The installer runs from the target: the files there stay as they are and only the menu
    // entries are made, whatever spelling of the path is typed.
    const QString target = tmp_->path() + "/Zelvo";
    QVERIFY(QDir().mkdir(target));
    WriteFile(target + "/zel32", kScript, true);
    QVERIFY(QFile::link(target, tmp_->path() + "/Link"));
    ScriptedUi ui;
    auto form = NewForm(ui, target);
    Type(*form, tmp_->path() + "/Link/");
    Click(form->Button1);
    QVERIFY(ui.messages.empty());
    QCOMPARE(ui.beeps, 0);
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden),
             QStringList({"install.lst", "zel32"}));
    QCOMPARE(ReadAll(target + "/zel32"), kScript);
    CheckFinished(*form, tmp_->path() + "/Link");
    QVERIFY(QFileInfo(Entry("zel32.desktop")).isFile());
    QVERIFY(Validate(Entry("zel32.desktop")).isEmpty());
    QCOMPARE(QFileInfo(Launch()).canonicalFilePath(), target);
  }

  void oneSampleMissing() {
    QVERIFY(QFile::remove(src_ + "/demo21.gra"));
    ScriptedUi ui;
    auto form = NewForm(ui);
    const QString target = tmp_->path() + "/Zelvo";
    Type(*form, target);
    Click(form->Button1);
    QCOMPARE(ui.beeps, 1);
    QCOMPARE(ui.messages.size(), size_t(2));
    QCOMPARE(ui.messages[0].type, InstallerUi::Box::Information);
    QCOMPARE(ui.messages[1].type, InstallerUi::Box::Warning);
    // The warning names the file and the system's reason.
    QCOMPARE(ui.messages[1].text, "Warning some Zelvo Graphics files are missing.\n\n" + src_ +
                                      "/demo21.gra: No such file or directory.");
    QCOMPARE(ui.messages[1].buttons, int(InstallerUi::OK));
    CheckCopied(target, {"demo21.gra"});
    CheckFinished(*form, target);
    CheckMenu(target);
  }

  // The graph files are the program's to the desktop, as with the Debian package: the entry
  // names their type and the program's windows, the type is installed and compiled, and a
  // graph file opened from the desktop starts the program with it.
  void graphFilesOpenTheProgram() {
    const QString target = tmp_->path() + "/Zelvo";
    InstallInto(target);
    const QString entry = QString::fromUtf8(ReadAll(Entry("zel32.desktop")));
    QVERIFY2(entry.contains("\nMimeType=application/x-zelvo-graph;\n"), qPrintable(entry));
    QVERIFY2(entry.contains("\nStartupWMClass=Zelvo Graphics\n"), qPrintable(entry));
    QVERIFY2(entry.contains("/zel32\" %F\n"), qPrintable(entry));
    QCOMPARE(ReadAll(data_ + "/mime/packages/zelvo-graphics.xml"),
             ReadAll(ZEL_RESOURCES "/../packaging/zelvo-graphics.xml"));
    QVERIFY(QFileInfo(data_ + "/mime/mime.cache").isFile());

    const QString graph = tmp_->path() + "/my graph.gra";
    WriteFile(graph, ReadAll(ZEL_RESOURCES "/demo12.gra"));
    QProcess gio;
    gio.start("gio", {"info", "-a", "standard::content-type", graph});
    QVERIFY(gio.waitForFinished(20000));
    QVERIFY2(
        gio.readAllStandardOutput().contains("standard::content-type: application/x-zelvo-graph"),
        "the desktop does not call a .gra file a graph file");
    gio.start("gio", {"mime", "application/x-zelvo-graph"});
    QVERIFY(gio.waitForFinished(20000));
    const QString handlers = QString::fromUtf8(gio.readAllStandardOutput());
    QVERIFY2(handlers.contains("zelvo-graphics-zel32.desktop"), qPrintable(handlers));
    QCOMPARE(Launch({graph}), target + "\n" + graph);
  }

  // --- Targets that cannot work ---------------------------------------------------------------

  // A folder that takes no file: one sentence with the folder and the reason, in the box and
  // in the window, not a line for each file; nothing is left behind.
  void folderThatTakesNoFiles_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only") << true << "Permission denied";
    // Root writes into a read-only folder; the file-size limit refuses every write even then.
    QTest::newRow("file-size limit") << false << "File too large";
  }
  void folderThatTakesNoFiles() {
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    if (readOnly && geteuid() == 0) QSKIP("root writes into any folder");
    const QString target = tmp_->path() + "/Zelvo";
    QVERIFY(QDir().mkdir(target));
    if (readOnly) QVERIFY(chmod(QFile::encodeName(target).constData(), 0555) == 0);
    const QStringList before = Snapshot(tmp_->path());
    ScriptedUi ui;
    auto form = NewForm(ui);
    Type(*form, target);
    rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    if (!readOnly) {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit none = old;
      none.rlim_cur = 0;
      QVERIFY(setrlimit(RLIMIT_FSIZE, &none) == 0);
    }
    Click(form->Button1);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    const QString sentence =
        "Zelvo Graphics was not installed: cannot write into " + target + ": " + reason + ".";
    QCOMPARE(ui.messages.size(), size_t(2));
    QCOMPARE(ui.messages[0].text, "Directory " + target + " already exists.");
    QCOMPARE(ui.messages[1].type, InstallerUi::Box::Error);
    QCOMPARE(ui.messages[1].text, sentence);
    QCOMPARE(form->Label1->text(), sentence);
    QCOMPARE(ui.beeps, 1);
    QCOMPARE(Snapshot(tmp_->path()), before);
    CheckReady(*form, target, sentence);
  }

  void refusedTargets_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty") << ""
                           << "Enter the folder to install into, such as ";
    QTest::newRow("the root") << "/"
                              << "The root folder cannot hold Zelvo Graphics";
    QTest::newRow("relative") << "Zelvo"
                              << "\"Zelvo\" is not a full path: enter one that starts with /";
    QTest::newRow("tilde") << "~/Zelvo"
                           << "~ is not expanded here: enter the full path, such as ";
    QTest::newRow("control character") << "/tmp/a\tb"
                                       << "holds a control character";
  }
  void refusedTargets() {
    QFETCH(QString, typed);
    QFETCH(QString, why);
    const QStringList before = Snapshot(tmp_->path());
    ScriptedUi ui;
    auto form = NewForm(ui);
    if (typed.contains('\t')) {
      // A tab moves the focus; pasted text can hold one.
      form->Edit1->setText(typed);
    } else if (typed.isEmpty()) {
      QTest::keyClick(form->Edit1, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(form->Edit1, Qt::Key_Delete);
    } else {
      Type(*form, typed);
    }
    Click(form->Button1);
    // Refused input: the beep, and the reason in the window, with the window as it was.
    QCOMPARE(ui.beeps, 1);
    QVERIFY(ui.messages.empty());
    CheckReady(*form, typed, why);
    QCOMPARE(Snapshot(tmp_->path()), before);
    // The reason goes once the input is accepted.
    Type(*form, tmp_->path() + "/Zelvo");
    Click(form->Button1);
    CheckFinished(*form, tmp_->path() + "/Zelvo");
  }

  void aFileInTheWay() {
    const QString target = tmp_->path() + "/Zelvo";
    WriteFile(target, "a file");
    const QStringList before = Snapshot(tmp_->path());
    ScriptedUi ui;
    auto form = NewForm(ui);
    Type(*form, target);
    Click(form->Button1);
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].type, InstallerUi::Box::Error);
    QCOMPARE(ui.messages[0].text,
             "Cannot install into " + target + ": a file of that name exists.");
    QCOMPARE(Snapshot(tmp_->path()), before);
    CheckReady(*form, target, "a file of that name exists");
  }

  void folderThatCannotBeMade_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("below a file") << "/file/Zelvo"
                                  << "Not a directory";
    QTest::newRow("parent missing") << "/no/such/Zelvo"
                                    << "No such file or directory";
    QString longPath;
    while (longPath.size() < 4000)
      longPath += "/" + QString(199, QChar('z'));
    QTest::newRow("4000 characters") << longPath.left(4000) << "No such file or directory";
    QTest::newRow("name too long") << "/" + QString(300, QChar('n')) << "File name too long";
    QTest::newRow("unwritable parent") << "/locked/Zelvo"
                                       << "Permission denied";
  }
  void folderThatCannotBeMade() {
    QFETCH(QString, target);
    QFETCH(QString, reason);
    if (target.startsWith("/locked")) {
      if (geteuid() == 0) QSKIP("root writes into any folder");
      QVERIFY(QDir().mkdir(tmp_->path() + "/locked"));
      QVERIFY(chmod(QFile::encodeName(tmp_->path() + "/locked").constData(), 0555) == 0);
    }
    WriteFile(tmp_->path() + "/file", "a file");
    target = tmp_->path() + target;
    const QStringList before = Snapshot(tmp_->path());
    ScriptedUi ui;
    auto form = NewForm(ui);
    Type(*form, target);
    Click(form->Button1);
    // The folder and the system's reason, at once: nothing is copied and no menu entry made.
    QCOMPARE(ui.beeps, 0);
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].type, InstallerUi::Box::Error);
    QCOMPARE(ui.messages[0].text, "Cannot create the directory " + target + ": " + reason + ".");
    QCOMPARE(Snapshot(tmp_->path()), before);
    CheckReady(*form, target, reason);
  }

  // Whatever fails, the try leaves everything as it found it: the target, the menu's folders
  // and the entries of an earlier installation.
  void failedInstallLeavesNothing_data() {
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("earlier");
    QTest::newRow("program missing") << "program"
                                     << "the program could not be copied" << false;
    QTest::newRow("program unreadable, into an installation")
        << "program"
        << "the program could not be copied" << true;
    QTest::newRow("menu folder blocked") << "menu folder"
                                         << "Not a directory" << false;
    QTest::newRow("menu file blocked") << "menu file"
                                       << "Is a directory" << false;
    QTest::newRow("entry blocked, over an installation") << "entry"
                                                         << "Is a directory" << true;
  }
  void failedInstallLeavesNothing() {
    QFETCH(QString, breakage);
    QFETCH(QString, error);
    QFETCH(bool, earlier);
    const QString target = tmp_->path() + "/Zelvo";
    if (earlier) InstallInto(target);
    if (breakage == "program") {
      QVERIFY(QFile::remove(src_ + "/zel32"));
      if (earlier) QVERIFY(QDir().mkdir(src_ + "/zel32"));
    } else if (breakage == "menu folder") {
      QVERIFY(QDir().mkpath(data_));
      WriteFile(data_ + "/desktop-directories", "in the way");
    } else if (breakage == "menu file") {
      QVERIFY(QDir().mkpath(config_ + "/menus/applications-merged/zelvo-graphics.menu"));
    } else {
      QVERIFY(QFile::remove(Entry("readme.desktop")));
      QVERIFY(QDir().mkpath(Entry("readme.desktop")));
    }
    // The preferences and a sample as an earlier installation left them, changed by the user.
    if (earlier) WriteFile(target + "/demo12.gra", "the user's own");
    const QStringList before = Snapshot(tmp_->path());
    ScriptedUi ui;
    auto form = NewForm(ui);
    Type(*form, target);
    Click(form->Button1);
    QVERIFY(!ui.messages.empty());
    QCOMPARE(ui.messages.back().type, InstallerUi::Box::Error);
    QVERIFY2(ui.messages.back().text.contains(error), qPrintable(ui.messages.back().text));
    if (breakage == "program")
      QVERIFY2(ui.messages.back().text.contains(src_ + "/zel32: "),
               qPrintable(ui.messages.back().text));
    QCOMPARE(Snapshot(tmp_->path()), before);
    CheckReady(*form, target, error);
    // The window's status line says why, too.
    if (breakage == "program")
      QVERIFY2(form->Label1->text().contains(src_ + "/zel32: "), qPrintable(form->Label1->text()));
  }

  void secondInstallKeepsThePreferences() {
    const QString target = tmp_->path() + "/Zelvo";
    InstallInto(target);
    WriteFile(target + "/zel32.cfg", "the user's preferences");
    WriteFile(target + "/demo12.gra", "a sample the user changed");
    WriteFile(src_ + "/zel32", QByteArray(kScript) + "# newer\n", true);
    ScriptedUi ui;
    auto form = NewForm(ui);
    Type(*form, target);
    Click(form->Button1);
    // Asked first, and told that the samples are replaced and the preferences kept.
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].type, InstallerUi::Box::Warning);
    QCOMPARE(ui.messages[0].buttons, InstallerUi::OK | InstallerUi::Cancel);
    QCOMPARE(ui.messages[0].text, "Directory " + target + " already exists." + kReplaces);
    QCOMPARE(ui.beeps, 0);
    CheckFinished(*form, target);
    // The program files are replaced; the preferences stay, and so does their manifest line
    // from the first installation.
    QCOMPARE(ReadAll(target + "/zel32"), QByteArray(kScript) + "# newer\n");
    QCOMPARE(ReadAll(target + "/demo12.gra"), ReadAll(src_ + "/demo12.gra"));
    QCOMPARE(ReadAll(target + "/zel32.cfg"), QByteArray("the user's preferences"));
    const QString manifest = QString::fromUtf8(ReadAll(target + "/install.lst"));
    QCOMPARE(manifest.count(" zel32.cfg\n"), 1);
    QVERIFY(!manifest.contains(FileDigest(target + "/zel32.cfg")));
    QCOMPARE(Launch(), target);
  }

  void awkwardFolderNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces") << "My Programs/Zelvo Graphics";
    QTest::newRow("quotes") << "it's \"here\"";
    QTest::newRow("dollar and backtick") << "$HOME `id`";
    QTest::newRow("backslash") << "back\\slash";
    QTest::newRow("non-ASCII") << "Programme für Grafik ÄÖÜ ßπ";
    QTest::newRow("leading blank") << " Zelvo";
    QTest::newRow("shell characters") << "a;b&c|d<e>f*g?h#i(j)~k";
    QTest::newRow("percent") << "Zel 100%";
    QTest::newRow("percent field code") << "100% Zelvo %f %% $x";
  }
  void awkwardFolderNames() {
    QFETCH(QString, name);
    const QString parent = tmp_->path() + "/" + name.section('/', 0, -2);
    if (name.contains('/')) QVERIFY(QDir().mkpath(parent));
    const QString target = tmp_->path() + "/" + name;
    ScriptedUi ui;
    auto form = NewForm(ui);
    Type(*form, target);
    Click(form->Button1);
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].text, "New directory " + target + " created ");
    QCOMPARE(ui.beeps, 0);
    CheckCopied(target);
    CheckFinished(*form, target);
    CheckMenu(target);
    // GLib starts the entry, whatever the folder's name, and hands it the files to open.
    QCOMPARE(Launch(), target);
    const QString graph = tmp_->path() + "/a graph $HOME 100%.gra";
    WriteFile(graph, "1\r\n");
    QCOMPARE(Launch({graph}), target + "\n" + graph);
  }

  void menuFoldersThatCannotBeFound_data() {
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no HOME, no XDG") << QByteArray() << QByteArray()
                                     << "Cannot find the folder for the menu entries: neither "
                                        "XDG_DATA_HOME nor HOME names an absolute folder.";
    QTest::newRow("relative XDG_DATA_HOME")
        << QByteArray("relative/home") << QByteArray("relative/data")
        << "Cannot find the folder for the menu entries: "
           "neither XDG_DATA_HOME nor HOME names an absolute "
           "folder.";
    QTest::newRow("XDG_DATA_HOME is a file")
        << QByteArray("") << QByteArray("FILE") << "Not a directory.";
  }
  void menuFoldersThatCannotBeFound() {
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, dataHome);
    QFETCH(QString, reason);
    if (dataHome == "FILE") {
      WriteFile(tmp_->path() + "/datafile", "x");
      dataHome = (tmp_->path() + "/datafile").toUtf8();
    }
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", dataHome);
    const QString target = tmp_->path() + "/Zelvo";
    const QStringList before = Snapshot(tmp_->path());
    ScriptedUi ui;
    auto form = NewForm(ui);
    Type(*form, target);
    Click(form->Button1);
    // The error box names the folder and the reason; nothing stays, and Install can be pressed
    // again.
    QCOMPARE(ui.messages.back().type, InstallerUi::Box::Error);
    QVERIFY2(ui.messages.back().text.endsWith(reason), qPrintable(ui.messages.back().text));
    QCOMPARE(Snapshot(tmp_->path()), before);
    CheckReady(*form, target, reason.left(20));

    // With the environment mended, the second press finishes the job.
    qputenv("HOME", home_.toUtf8());
    qputenv("XDG_DATA_HOME", data_.toUtf8());
    ui.messages.clear();
    Click(form->Button1);
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].text, "New directory " + target + " created ");
    CheckCopied(target);
    CheckFinished(*form, target);
    CheckMenu(target);
  }

  // --- Uninstalling ---------------------------------------------------------------------------

  // Started from inside an installed folder, or told the folder, the installer offers to
  // remove what it installed there, and only that.
  void uninstall_data() {
    QTest::addColumn<bool>("fromInside");
    QTest::newRow("started from the folder") << true;
    QTest::newRow("--uninstall FOLDER") << false;
  }
  void uninstall() {
    QFETCH(bool, fromInside);
    const QStringList before = Snapshot(tmp_->path());
    const QString target = tmp_->path() + "/Zelvo";
    InstallInto(target);
    // What the user added or changed since is theirs.
    WriteFile(target + "/my data.prn", "1 2\r\n");
    WriteFile(target + "/zel32.cfg", "the user's preferences");
    ScriptedUi ui;
    std::unique_ptr<TForm1> form;
    if (fromInside) {
      form = NewForm(ui, target);
    } else {
      form = std::make_unique<TForm1>(ui, tmp_->path() + "/installer-home", target + "/");
      form->show();
      QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    QVERIFY(form->Button4->isVisible() && form->Button4->isEnabled());
    QCOMPARE(form->Button4->text(), QString("Uninstall"));
    QVERIFY(form->Edit1->text() == target || form->Edit1->text() == target + "/");
    QVERIFY(form->Label1->text().contains(target));

    // Asked first; Cancel changes nothing.
    const QStringList installed = Snapshot(tmp_->path());
    ui.answers = {InstallerUi::Cancel};
    Click(form->Button4);
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].type, InstallerUi::Box::Warning);
    QVERIFY(ui.messages[0].text.startsWith("Remove Zelvo Graphics from " + target + "?"));
    QCOMPARE(Snapshot(tmp_->path()), installed);

    Click(form->Button4);
    QCOMPARE(ui.messages.size(), size_t(3));
    QCOMPARE(ui.messages[2].type, InstallerUi::Box::Information);
    QCOMPARE(ui.messages[2].text, "Zelvo Graphics removed from " + target +
                                      ".\n\nKept, as they were changed since the installation:\n" +
                                      target + "/zel32.cfg");
    QCOMPARE(form->GroupBox1->title(), "Zelvo Graphics removed from [" + target + "].");
    // Left: the folder with the user's files; the menu as it was before the installation.
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden),
             QStringList({"my data.prn", "zel32.cfg"}));
    QStringList expected = before;
    expected << "/Zelvo/"
             << "/Zelvo/my data.prn " + FileDigest(target + "/my data.prn")
             << "/Zelvo/zel32.cfg " + FileDigest(target + "/zel32.cfg");
    // The folders the installation made for the menu, the icon and the file type go too, with
    // the file type database compiled in them.
    expected.sort();
    QCOMPARE(Snapshot(tmp_->path()), expected);
    QVERIFY(form->Button3->isVisible() && form->Button1->isHidden() && form->Button4->isHidden());
    Click(form->Button3);
    QVERIFY(ui.shownFolders.isEmpty());
    QVERIFY(!form->isVisible());
  }

  // The menu's folders that hold another program's files stay, and the file types left are
  // compiled again without the graph files'.
  void uninstallKeepsOtherProgramsFiles() {
    QVERIFY(QDir().mkpath(data_ + "/applications") && QDir().mkpath(data_ + "/mime/packages"));
    WriteFile(data_ + "/applications/other.desktop",
              "[Desktop Entry]\nType=Application\nName=Other\nExec=other\n");
    WriteFile(data_ + "/mime/packages/other.xml",
              "<?xml version=\"1.0\"?>\n<mime-info "
              "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "<mime-type type=\"application/x-other-test\"><glob pattern=\"*.othertest\"/>"
              "</mime-type>\n</mime-info>\n");
    const QString target = tmp_->path() + "/Zelvo";
    InstallInto(target);
    QVERIFY(ReadAll(data_ + "/mime/mime.cache").contains("x-zelvo-graph"));
    ScriptedUi ui;
    auto form = NewForm(ui, target);
    Click(form->Button4);
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(Group()));
    QVERIFY(!QFile::exists(data_ + "/mime/packages/zelvo-graphics.xml"));
    QVERIFY(QFileInfo(data_ + "/applications/other.desktop").isFile());
    QVERIFY(QFileInfo(data_ + "/mime/packages/other.xml").isFile());
    const QByteArray cache = ReadAll(data_ + "/mime/mime.cache");
    QVERIFY(cache.contains("x-other-test"));
    QVERIFY(!cache.contains("x-zelvo-graph"));
    // Folders made for the icon and the menu, empty again, go.
    QVERIFY(!QFile::exists(data_ + "/icons"));
    QVERIFY(!QFile::exists(config_ + "/menus"));
  }

  void uninstallKeepsAnotherFoldersEntries() {
    const QString first = tmp_->path() + "/First";
    const QString second = tmp_->path() + "/Second";
    InstallInto(first);
    InstallInto(second);
    ScriptedUi ui;
    auto form = NewForm(ui, first);
    Click(form->Button4);
    QCOMPARE(ui.messages.back().text, "Zelvo Graphics removed from " + first + ".");
    QVERIFY(!QFile::exists(first));
    // The menu entries are the second folder's, and stay.
    CheckMenu(second);
    QCOMPARE(Launch(), second);
    CheckCopied(second);
  }

  void uninstallWithoutAnInstallation() {
    const QString target = tmp_->path() + "/Zelvo";
    InstallInto(target);
    QVERIFY(QFile::remove(target + "/install.lst"));
    const QStringList before = Snapshot(tmp_->path());
    ScriptedUi ui;
    auto form = std::make_unique<TForm1>(ui, tmp_->path() + "/installer-home", target);
    form->show();
    Click(form->Button4);
    QCOMPARE(ui.beeps, 1);
    QVERIFY(ui.messages.empty());
    QVERIFY2(form->Label1->text().startsWith("There is no installation to remove in " + target),
             qPrintable(form->Label1->text()));
    QCOMPARE(Snapshot(tmp_->path()), before);
  }

  // A manifest names only the installer's own files: whatever else it lists stays.
  void uninstallIgnoresForeignNames() {
    const QString target = tmp_->path() + "/Zelvo";
    InstallInto(target);
    WriteFile(tmp_->path() + "/precious", "keep me");
    QFile m(target + "/install.lst");
    QVERIFY(m.open(QIODevice::Append));
    m.write("file " + FileDigest(tmp_->path() + "/precious").toLatin1() + " ../precious\n");
    m.write("entry " + (tmp_->path() + "/precious").toUtf8() + "\n");
    QVERIFY(QDir().mkdir(tmp_->path() + "/empty"));
    m.write("folder " + (tmp_->path() + "/empty").toUtf8() + "\n");
    m.close();
    ScriptedUi ui;
    auto form = NewForm(ui, target);
    Click(form->Button4);
    QCOMPARE(ReadAll(tmp_->path() + "/precious"), QByteArray("keep me"));
    QVERIFY(QFileInfo(tmp_->path() + "/empty").isDir());
    QVERIFY(!QFile::exists(target));
    QVERIFY(NoMenuEntries());
  }

  // --- OK: showing the group ------------------------------------------------------------------

  void okShowsTheGroup_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("beeps");
    QTest::newRow("shown") << int(InstallerUi::Shown::Opened) << 0;
    QTest::newRow("refused") << int(InstallerUi::Shown::Refused) << 1;
    QTest::newRow("nothing to show it") << int(InstallerUi::Shown::Unreachable) << 0;
  }
  void okShowsTheGroup() {
    QFETCH(int, answer);
    QFETCH(int, beeps);
    ScriptedUi ui;
    ui.showAnswer = InstallerUi::Shown(answer);
    auto form = NewForm(ui);
    Type(*form, tmp_->path() + "/Zelvo");
    Click(form->Button1);
    QVERIFY(form->Button3->isVisible());
    Click(form->Button3);
    QCOMPARE(ui.shownFolders, QStringList{Group()});
    QCOMPARE(ui.beeps, beeps);
    QVERIFY(!form->isVisible());
  }

  // --- The real message boxes -----------------------------------------------------------------

  void desktopBoxesAnswer() {
    const QString target = tmp_->path() + "/Zelvo";
    QVERIFY(QDir().mkdir(target));
    DesktopUi ui;
    TForm1 form(ui, tmp_->path() + "/installer-home");
    ui.SetParent(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Type(form, target);
    QString seen;
    QTimer::singleShot(0, [&seen] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      seen = box->windowTitle() + ": " + box->text();
      QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    Click(form.Button1);
    QCOMPARE(seen, "Warning: Directory " + target + " already exists.");
    QVERIFY(form.Button2->isVisible());
    QVERIFY(QDir(target).isEmpty());
  }

  // --- The desktop's file formats -------------------------------------------------------------

  void quoteExecArgument_data() {
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "/opt/zel32"
                           << "\"/opt/zel32\"";
    QTest::newRow("blank") << "/a b/zel32"
                           << "\"/a b/zel32\"";
    QTest::newRow("escaped four") << "\"`$\\"
                                  << "\"\\\"\\`\\$\\\\\"";
    QTest::newRow("percent") << "100%f"
                             << "\"100%%f\"";
    QTest::newRow("single quote") << "it's"
                                  << "\"it's\"";
  }
  void quoteExecArgument() {
    QFETCH(QString, arg);
    QFETCH(QString, quoted);
    QCOMPARE(QuoteExecArgument(arg), quoted);
  }

  void escapeDesktopValue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("backslash") << "a\\b" << true << "a\\\\b";
    QTest::newRow("line break") << "a\nb\tc\rd" << true << "a\\nb\\tc\\rd";
    QTest::newRow("leading blank") << " a b" << true << "\\sa b";
    QTest::newRow("control") << QString("a") + QChar(1) << false << "";
    QTest::newRow("delete") << QString("a") + QChar(0x7f) << false << "";
    QTest::newRow("non-ASCII") << "für" << true << "für";
  }
  void escapeDesktopValue() {
    QFETCH(QString, value);
    QFETCH(bool, ok);
    QFETCH(QString, escaped);
    QString out;
    QCOMPARE(EscapeDesktopValue(value, out), ok);
    if (ok) QCOMPARE(out, escaped);
  }

  void shortcutFileName_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("name");
    QTest::newRow("no extension") << "/a/zel32"
                                  << "zel32.desktop";
    QTest::newRow("extension") << "/a/readme.txt"
                               << "readme.desktop";
    QTest::newRow("last extension only") << "/a.b/x.tar.gz"
                                         << "x.tar.desktop";
  }
  void shortcutFileName() {
    QFETCH(QString, target);
    QFETCH(QString, name);
    QCOMPARE(ShortcutFileName(target), name);
  }

  void copiesAtomically() {
    const QString t = tmp_->path();
    WriteFile(t + "/prog", QByteArray(200000, 'p'), true);
    QCOMPARE(CopyFileAtomically(t + "/prog", t + "/copy"), 0);
    QCOMPARE(ReadAll(t + "/copy"), QByteArray(200000, 'p'));
    QCOMPARE(QFileInfo(t + "/copy").permissions(), QFileInfo(t + "/prog").permissions());
    // A failed copy leaves the old file whole and no temporary file behind.
    QCOMPARE(CopyFileAtomically(t + "/missing", t + "/copy"), ENOENT);
    QCOMPARE(ReadAll(t + "/copy"), QByteArray(200000, 'p'));
    QCOMPARE(CopyFileAtomically(t + "/prog", t + "/nowhere/copy"), ENOENT);
    QCOMPARE(CopyFileAtomically(t, t + "/copy"), EISDIR);
    // A pipe under a file's name does not hang the installer.
    QVERIFY(mkfifo(QFile::encodeName(t + "/pipe").constData(), 0644) == 0);
    QCOMPARE(CopyFileAtomically(t + "/pipe", t + "/copy"), EINVAL);
    QCOMPARE(ReadAll(t + "/copy"), QByteArray(200000, 'p'));
    QVERIFY(QDir(t).entryList({".zelvo-*"}, QDir::Hidden | QDir::Files).isEmpty());
  }
};

QTEST_MAIN(TestInstaller)
#include "tst_installer.moc"
