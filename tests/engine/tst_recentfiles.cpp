// The recent-files list of the File menus: newest first, each file once, at most eight, and
// kept in the user's settings as lines that a damaged file cannot turn into anything else.
#include <QtTest>

#include "engine/core/RecentFiles.h"

using namespace zel;

class TestRecentFiles : public QObject {
  Q_OBJECT

 private slots:
  void newestFirstEachOnceAtMostEight() {
    RecentFiles r;
    for (int i = 1; i <= 10; ++i)
      r.Note(QStringLiteral("/data/f%1.prn").arg(i), RecentKind::Data);
    QCOMPARE(int(r.Files().size()), RecentFiles::MaxFiles);
    QCOMPARE(r.Files().front().Path, QString("/data/f10.prn"));
    QCOMPARE(r.Files().back().Path, QString("/data/f3.prn"));

    // Opened again, as another kind: to the front, once, with the new kind.
    r.Note("/data/f5.prn", RecentKind::Text);
    QCOMPARE(int(r.Files().size()), 8);
    QCOMPARE(r.Files().front(), (RecentFile{"/data/f5.prn", RecentKind::Text}));
    QCOMPARE(std::count_if(r.Files().begin(), r.Files().end(),
                           [](const RecentFile& f) { return f.Path == "/data/f5.prn"; }),
             1);
    r.Forget("/data/f5.prn");
    QCOMPARE(int(r.Files().size()), 7);
    r.Note("", RecentKind::Graph);
    QCOMPARE(int(r.Files().size()), 7);
  }

  void relativeNamesAreMadeAbsolute() {
    RecentFiles r;
    r.Note("demo.gra", RecentKind::Graph);
    QCOMPARE(r.Files().front().Path, QDir::current().absoluteFilePath("demo.gra"));
  }

  void settingsLinesReadBack_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("all kinds") << QStringList{"graph:/a.gra", "data:/b.prn", "text:/c d.txt"}
                               << QStringList{"graph:/a.gra", "data:/b.prn", "text:/c d.txt"};
    QTest::newRow("damaged lines left out")
        << QStringList{"picture:/a.png", "graph:relative.gra", "nothing", ":/x", "data:/b.prn"}
        << QStringList{"data:/b.prn"};
    QTest::newRow("a path with a colon")
        << QStringList{"text:/tmp/a:b.txt"} << QStringList{"text:/tmp/a:b.txt"};
    QTest::newRow("twice listed once")
        << QStringList{"data:/b.prn", "graph:/b.prn"} << QStringList{"data:/b.prn"};
    QStringList many;
    for (int i = 0; i < 20; ++i)
      many << QStringLiteral("data:/f%1.prn").arg(i);
    QTest::newRow("more than eight") << many << many.mid(0, 8);
  }

  void settingsLinesReadBack() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, kept);
    RecentFiles r;
    r.FromStrings(lines);
    QCOMPARE(r.ToStrings(), kept);
  }

  void filterIndexAndCaption() {
    QCOMPARE(RecentFiles::FilterIndex(RecentKind::Data), 1);
    QCOMPARE(RecentFiles::FilterIndex(RecentKind::Graph), 2);
    QCOMPARE(RecentFiles::FilterIndex(RecentKind::Text), 3);
    QCOMPARE(RecentFiles::Caption(0, "/home/a&b.gra"), QString("&1 /home/a&&b.gra"));
    QCOMPARE(RecentFiles::Caption(7, "/x.prn"), QString("&8 /x.prn"));
  }
};

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
