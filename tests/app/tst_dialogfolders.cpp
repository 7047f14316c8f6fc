// The folder a file chooser opens in: kept only from a save that worked, and never one of the
// system's folders where starting the chooser could block (reading /proc/kmsg, a device).
#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include "ModalDialog.h"
#include "ScriptedPrompter.h"
#include "app/core/QtPrompter.h"
#include "app/core/UserSettings.h"
#include "engine/core/Workspace.h"
#include "engine/files/FileReplace.h"
#include "engine/graph/Picture.h"

using namespace zel;

namespace {

FileDialogRequest ExportRequest() {
  FileDialogRequest r;
  r.Title = QStringLiteral("Export Graph");
  r.Filter = QStringLiteral("PNG File|*.png");
  return r;
}

// What an older program or a hand edit may have left in the settings: the chooser's folder
// stored as it is.
void StoreFolder(const QString& settingsFile, const FileDialogRequest& r, const QString& folder) {
  QString key = r.Title + QLatin1Char('_') + r.Filter;
  for (QChar& c : key)
    if (!c.isLetterOrNumber()) c = QLatin1Char('_');
  QSettings settings(settingsFile, QSettings::IniFormat);
  settings.setValue(QStringLiteral("DialogFolders/") + key, folder);
}

}  // namespace

class TestDialogFolders : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  QString Settings(const char* name) { return dir_.filePath(QLatin1String(name) + ".conf"); }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // A save dialog's folder is kept only once a save into it has worked: the graph exported into
  // /proc fails and leaves the folder kept before, also for the next start.
  void keptOnlyAfterASave() {
    const QString settings = Settings("kept");
    const FileDialogRequest r = ExportRequest();
    const DialogFolders folders(settings);
    const QString good = dir_.filePath("pictures");
    QVERIFY(QDir().mkpath(good));

    folders.Remember(r, good + "/graph.png");
    QVERIFY2(folders.Folder(r).isEmpty(), "kept before anything was saved");
    ScriptedPrompter p;
    Workspace ws(p);
    QString why;
    QVERIFY2(WriteGraphPicture(ws, GraphWindowPage(200, 150, 20, 1024), good + "/graph.png",
                               PictureFormat::Png, &why),
             qPrintable(why));
    QCOMPARE(folders.Folder(r), good);

    // A folder a picture cannot go into (a folder stands under its name).
    const QString refusing = dir_.filePath("refusing");
    QVERIFY(QDir().mkpath(refusing + "/graph.png"));
    for (const QString& failed : {QStringLiteral("/proc/graph.png"), refusing + "/graph.png"}) {
      folders.Remember(r, failed);
      QVERIFY(
          !WriteGraphPicture(ws, GraphWindowPage(200, 150, 20, 1024), failed, PictureFormat::Png));
      QCOMPARE(folders.Folder(r), good);
      QCOMPARE(DialogFolders(settings).Folder(r), good);
    }
    // A save elsewhere does not stand for the chooser's folder.
    const QString other = dir_.filePath("other");
    QVERIFY(QDir().mkpath(other));
    folders.Remember(r, other + "/graph.png");
    QVERIFY(ReplaceFile(dir_.filePath("elsewhere.txt"), "x"));
    QCOMPARE(DialogFolders(settings).Folder(r), good);
    QVERIFY(ReplaceFile(other + "/graph.png", "x"));
    QCOMPARE(DialogFolders(settings).Folder(r), other);
  }

  // A file chosen to be opened is there: its folder is kept at once, unless it is a system one.
  void openedKeptAtOnce() {
    const QString settings = Settings("opened");
    FileDialogRequest r;
    r.Title = QStringLiteral("Open");
    r.Filter = QStringLiteral("Graph File|*.gra");
    r.MustExist = true;
    const DialogFolders folders(settings);
    folders.Remember(r, dir_.filePath("a.gra"));
    QCOMPARE(folders.Folder(r), dir_.path());
    folders.Remember(r, QStringLiteral("/proc/kmsg"));
    QCOMPARE(folders.Folder(r), dir_.path());
  }

  void systemFoldersNeverOffered_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("offered");
    QTest::newRow("/proc") << "/proc" << false;
    QTest::newRow("/proc/self") << "/proc/self" << false;
    QTest::newRow("/sys") << "/sys" << false;
    QTest::newRow("/sys/kernel") << "/sys/kernel" << false;
    QTest::newRow("/dev") << "/dev" << false;
    QTest::newRow("/dev/shm") << "/dev/shm" << false;
    QTest::newRow("a link to /proc") << "@link" << false;
    QTest::newRow("a file") << "@file" << false;
    QTest::newRow("a folder that is gone") << "@gone" << false;
    QTest::newRow("a relative folder") << "pictures" << false;
    QTest::newRow("a folder of one's own") << "@own" << true;
    QTest::newRow("/procedures, not /proc") << "@procedures" << true;
  }

  // A remembered folder that could block the chooser's start is ignored, wherever it came from.
  void systemFoldersNeverOffered() {
    QFETCH(QString, folder);
    QFETCH(bool, offered);
    QTemporaryDir own;
    if (folder == "@link") {
      folder = own.filePath("kernel");
      QVERIFY(QFile::link("/proc", folder));
    } else if (folder == "@file") {
      folder = own.filePath("file");
      QVERIFY(ReplaceFile(folder, "x"));
    } else if (folder == "@gone") {
      folder = own.filePath("gone");
    } else if (folder == "@own") {
      folder = own.path();
    } else if (folder == "@procedures") {
      folder = own.filePath("proc");
      QVERIFY(QDir().mkpath(folder));
    }
    const QString settings = own.filePath("folders.conf");
    const FileDialogRequest r = ExportRequest();
    StoreFolder(settings, r, folder);
    QCOMPARE(UsableDialogFolder(folder), offered);
    QCOMPARE(DialogFolders(settings).Folder(r), offered ? folder : QString());
  }

  // A folder the user may not read is no place to start either.
  void unreadableFolderNotOffered() {
    if (::geteuid() == 0) QSKIP("root reads every folder");
    QTemporaryDir own;
    const QString locked = own.filePath("locked");
    QVERIFY(QDir().mkpath(locked));
    QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0300), 0);
    QVERIFY(!UsableDialogFolder(locked));
    ::chmod(QFile::encodeName(locked).constData(), 0700);
  }

  // The real chooser, with /proc kept as its folder from an older run, opens elsewhere.
  void chooserDoesNotStartInAKeptSystemFolder() {
    const QString settings = Settings("chooser");
    const FileDialogRequest r = ExportRequest();
    StoreFolder(settings, r, QStringLiteral("/proc"));
    QtPrompter prompter;
    prompter.KeepDialogFolders(settings);
    QString shown;
    bool seen = false;
    OnModal<QFileDialog>([&](QFileDialog* d) {
      seen = true;
      shown = d->directory().absolutePath();
      d->reject();
    });
    FileDialogRequest asked = r;
    QVERIFY(!prompter.SaveFileName(asked));
    QVERIFY(seen);
    QVERIFY2(!shown.startsWith("/proc"), qPrintable(shown));
  }
};

QTEST_MAIN(TestDialogFolders)
#include "tst_dialogfolders.moc"
