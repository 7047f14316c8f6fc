#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "engine/files/ProgramFiles.h"

using namespace zel;

namespace {

void Touch(const QString& path) {
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
}

}  // namespace

class TestProgramFiles : public QObject {
  Q_OBJECT

 private slots:
  void sharedDataFolder() {
    QCOMPARE(SharedDataFolderFor("/usr/bin/zel32"), QString("/usr/share/zelvo-graphics"));
    QCOMPARE(SharedDataFolderFor("/opt/zg/bin/zel32"), QString("/opt/zg/share/zelvo-graphics"));
  }

  void locate_data() {
    QTest::addColumn<QStringList>("files");  // made below the temporary folder
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<bool>("systemWide");
    QTest::addColumn<QString>("help");
    QTest::addColumn<QString>("samples");
    QTest::addColumn<QString>("preferences");
    // "@" stands for the temporary folder.
    QTest::newRow("folder of its own")
        << QStringList{"Zelvo/zel32", "Zelvo/zel32.hlp", "Zelvo/demo12.gra"} << "@/Zelvo/zel32"
        << "@/config" << false << "@/Zelvo/zel32.hlp"
        << "@/Zelvo"
        << "@/Zelvo/zel32.cfg";
    QTest::newRow("build tree, help not yet there")
        << QStringList{"build/bin/zel32"} << "@/build/bin/zel32"
        << "@/config" << false << "@/build/bin/zel32.hlp"
        << "@/build/bin"
        << "@/build/bin/zel32.cfg";
    QTest::newRow("system-wide") << QStringList{"usr/bin/zel32",
                                                "usr/share/zelvo-graphics/zel32.hlp"}
                                 << "@/usr/bin/zel32"
                                 << "@/config" << true << "@/usr/share/zelvo-graphics/zel32.hlp"
                                 << "@/usr/share/zelvo-graphics"
                                 << "@/config/zelvo-graphics/zel32.cfg";
    QTest::newRow("system-wide, no XDG_CONFIG_HOME")
        << QStringList{"usr/bin/zel32", "usr/share/zelvo-graphics/zel32.hlp"} << "@/usr/bin/zel32"
        << "" << true << "@/usr/share/zelvo-graphics/zel32.hlp"
        << "@/usr/share/zelvo-graphics"
        << "@/home/.config/zelvo-graphics/zel32.cfg";
    QTest::newRow("system-wide, relative XDG_CONFIG_HOME")
        << QStringList{"usr/bin/zel32", "usr/share/zelvo-graphics/zel32.hlp"} << "@/usr/bin/zel32"
        << "relative/config" << true << "@/usr/share/zelvo-graphics/zel32.hlp"
        << "@/usr/share/zelvo-graphics"
        << "@/home/.config/zelvo-graphics/zel32.cfg";
    QTest::newRow("a help file beside wins")
        << QStringList{"usr/bin/zel32", "usr/bin/zel32.hlp", "usr/share/zelvo-graphics/zel32.hlp"}
        << "@/usr/bin/zel32"
        << "@/config" << false << "@/usr/bin/zel32.hlp"
        << "@/usr/bin"
        << "@/usr/bin/zel32.cfg";
    QTest::newRow("named after the program")
        << QStringList{"usr/bin/zel32.bin", "usr/share/zelvo-graphics/zel32.hlp"}
        << "@/usr/bin/zel32.bin"
        << "@/config" << true << "@/usr/share/zelvo-graphics/zel32.hlp"
        << "@/usr/share/zelvo-graphics"
        << "@/config/zelvo-graphics/zel32.cfg";
    QTest::newRow("another program's help is not its own")
        << QStringList{"usr/bin/zel64", "usr/share/zelvo-graphics/zel32.hlp"} << "@/usr/bin/zel64"
        << "@/config" << false << "@/usr/bin/zel64.hlp"
        << "@/usr/bin"
        << "@/usr/bin/zel64.cfg";
  }
  void locate() {
    QFETCH(QStringList, files);
    QFETCH(QString, program);
    QFETCH(QString, configHome);
    QFETCH(bool, systemWide);
    QFETCH(QString, help);
    QFETCH(QString, samples);
    QFETCH(QString, preferences);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString t = tmp.path();
    for (const QString& f : files)
      Touch(t + "/" + f);
    auto at = [&t](QString s) { return s.replace("@", t); };
    const ProgramFiles found = LocateProgramFiles(at(program), at(configHome), t + "/home");
    QCOMPARE(found.SystemWide, systemWide);
    QCOMPARE(found.Help, at(help));
    QCOMPARE(found.Samples, at(samples));
    QCOMPARE(found.Preferences, at(preferences));
    QCOMPARE(found.PreferencesBeside, !systemWide);
    // A user's file elsewhere is seeded from the one shipped with the program.
    QCOMPARE(found.Shipped,
             systemWide ? found.Samples + "/" + QFileInfo(program).completeBaseName() + ".cfg"
                        : QString());
  }

  void unwritableFolderKeepsPreferencesInTheConfigFolder() {
    if (geteuid() == 0) QSKIP("root writes into any folder");
    QTemporaryDir tmp;
    const QString t = tmp.path();
    Touch(t + "/ro/zel32");
    Touch(t + "/ro/zel32.hlp");
    QVERIFY(chmod(QFile::encodeName(t + "/ro").constData(), 0555) == 0);
    const ProgramFiles found = LocateProgramFiles(t + "/ro/zel32", t + "/config", t + "/home");
    chmod(QFile::encodeName(t + "/ro").constData(), 0755);
    QVERIFY(!found.SystemWide);
    QCOMPARE(found.Help, t + "/ro/zel32.hlp");
    QVERIFY(!found.PreferencesBeside);
    QCOMPARE(found.Preferences, t + "/config/zelvo-graphics/zel32.cfg");
    QCOMPARE(found.Shipped, t + "/ro/zel32.cfg");
  }

  void runningProgramKeepsItsFilesBesideItself() {
    // The tests run from the build tree, a writable folder of their own.
    const ProgramFiles found = LocateProgramFiles();
    const QString stem = QCoreApplication::applicationFilePath();
    QCOMPARE(found.Preferences, stem + ".cfg");
    QCOMPARE(found.Help, stem + ".hlp");
    QVERIFY(found.PreferencesBeside);
  }
};

QTEST_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
