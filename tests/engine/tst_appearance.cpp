// The rules behind the series appearance dialogs: legend texts for every series at once, the
// printer colour items, the graph type without a fit, and titles as the graph file keeps them.
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Appearance.h"
#include "engine/data/Series.h"
#include "engine/files/GraphFile.h"
#include "engine/graph/DrawGraph.h"

using namespace zel;

namespace {

// A workspace with series of the numbers given (each with two points).
struct Open {
  // The prompter must stand before the workspace: members are built in the order they are
  // declared, and `ws` is built from `p`.
  ScriptedPrompter p;
  Workspace ws{p};
  explicit Open(const QList<int>& numbers) {
    ws.NewRowCount = 4;
    for (int n : numbers) {
      // Both fields are set again before each CreateSeries, so that the new series gets number `n`
      // and not simply the next one: Open({1, 3, 5}) gives #1, #3 and #5, the gaps the label tests
      // need.
      ws.LoadingSeries = true;
      ws.LoadSeriesNumber = n;
      Series* s = ws.CreateSeries();
      s->SetCell(ColX, 1, "1");
      s->SetCell(ColY, 1, "2");
      s->SetCell(ColX, 2, "3");
      s->SetCell(ColY, 2, "5");
    }
    ws.SortSpreadList();
  }
  QStringList Titles() const {
    QStringList t;
    for (const Series* s : ws.SpreadList)
      t << s->SeriesTitle;
    return t;
  }
};

}  // namespace

// A slot ending in _data fills a table, and the slot of the same name without the ending runs once
// for each row, with QFETCH reading the columns by name and type.
class TestAppearance : public QObject {
  Q_OBJECT

 private slots:
  void autoLabel_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("done");
    // `text` goes into the call and `box` is what the same variable holds afterwards; `titles` are
    // those of series 1, 3 and 5 in that order.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("titles");
    const QStringList old = {"a", "b", "c"};
    QTest::newRow("Series + ##") << int(AutoLabel::SeriesNumber) << "whatever" << true
                                 << "Series #3"
                                 << QStringList{"Series #1", "Series #3", "Series #5"};
    QTest::newRow("Text + ##") << int(AutoLabel::TextNumber) << "Run" << true << "Run #3"
                               << QStringList{"Run #1", "Run #3", "Run #5"};
    // A text that already ends in the number of series 3 is refused and changes nothing, so a
    // second press does not give "Run #3 #3".
    QTest::newRow("Text + ## again")
        << int(AutoLabel::TextNumber) << "Run #3" << false << "Run #3" << old;
    QTest::newRow("Text + ## of another number")
        << int(AutoLabel::TextNumber) << "Run #4" << true << "Run #4 #3"
        << QStringList{"Run #4 #1", "Run #4 #3", "Run #4 #5"};
    // "#13" ends in the digit 3 but not in "#3", so the number is still appended. A test on the
    // last digit alone would refuse here.
    QTest::newRow("Text + ## ending in 13")
        << int(AutoLabel::TextNumber) << "Run #13" << true << "Run #13 #3"
        << QStringList{"Run #13 #1", "Run #13 #3", "Run #13 #5"};
    QTest::newRow("Text + ## empty") << int(AutoLabel::TextNumber) << "" << false << "" << old;
    QTest::newRow("Text only") << int(AutoLabel::TextOnly) << "Run #4" << true << "Run #4"
                               << QStringList{"Run #4", "Run #4", "Run #4"};
    QTest::newRow("Text only, own number")
        << int(AutoLabel::TextOnly) << "Run #3" << false << "Run #3" << old;
    QTest::newRow("Text only empty") << int(AutoLabel::TextOnly) << "" << false << "" << old;
    QTest::newRow("Text only, a blank")
        << int(AutoLabel::TextOnly) << " " << true << " " << QStringList{" ", " ", " "};
    QTest::newRow("Clear") << int(AutoLabel::Clear) << "Run" << true << ""
                           << QStringList{"", "", ""};
  }
  void autoLabel() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, done);
    QFETCH(QString, box);
    QFETCH(QStringList, titles);
    Open o({1, 3, 5});
    o.ws.SpreadList[0]->SeriesTitle = "a";
    o.ws.SpreadList[1]->SeriesTitle = "b";
    o.ws.SpreadList[2]->SeriesTitle = "c";
    // The call changes `text` in place, so `box` can only be compared after it. On success `text`
    // becomes the new title of series 3, the one given here; on a refusal it stays as it was.
    QCOMPARE(ApplyAutoLabel(o.ws, AutoLabel(kind), 3, text), done);
    QCOMPARE(text, box);
    QCOMPARE(o.Titles(), titles);
    // A refusal is the beep alone.
    QCOMPARE(o.p.log, done ? QStringList{} : QStringList{"beep"});
  }

  void printColorItems_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("item");
    QTest::newRow("Default") << 2 << 0;
    QTest::newRow("Black") << 0 << 1;
    QTest::newRow("Red") << 3 << 2;
    QTest::newRow("Green") << 1 << 3;
    QTest::newRow("Blue") << 14 << 4;
    QTest::newRow("another table entry") << 4 << 0;
    QTest::newRow("negative") << -1 << 0;
    QTest::newRow("huge") << 7777 << 0;
  }
  void printColorItems() {
    QFETCH(int, stored);
    QFETCH(int, item);
    QCOMPARE(PrintColorItemOf(stored), item);
  }

  void printColorValues() {
    // Stored value by item, so the list needs an entry for each item up to PrintColorItemCount.
    // The values are not in order, which is why both directions are checked: item 4 gives 14, and
    // 14 gives 4 again.
    const QList<int> values = {2, 0, 3, 1, 14};
    for (int item = 0; item < PrintColorItemCount; ++item) {
      QCOMPARE(PrintColorOfItem(item), values[item]);
      QCOMPARE(PrintColorItemOf(PrintColorOfItem(item)), item);
    }
  }

  void graphTypeWithoutFit() {
    // Line, Bar, Fit, None, Line & Bar, Line & Fit, Bar & Fit.
    const QList<bool> needs = {false, false, true, false, false, true, true};
    // Types count from 1 and the lists from 0, hence t - 1 below. A type that needs no fit maps to
    // itself; Fit (3) and Line & Fit (6) become Line (1), and Bar & Fit (7) keeps its bars as 2.
    const QList<int> without = {1, 2, 1, 4, 5, 1, 2};
    for (int t = 1; t <= GraphTypeCount; ++t) {
      QCOMPARE(GraphTypeNeedsFit(t), needs[t - 1]);
      QCOMPARE(GraphTypeWithoutFit(t), without[t - 1]);
    }
  }

  void oneLineText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QString("a\r\nb");
    QTest::newRow("LF") << QString("a\nb");
    QTest::newRow("CR") << QString("a\rb");
    QTest::newRow("VT") << QString("a\vb");
    QTest::newRow("FF") << QString("a\fb");
    QTest::newRow("NEL") << (QString("a") + QChar(0x85) + "b");
    QTest::newRow("line separator") << (QString("a") + QChar(0x2028) + "b");
    QTest::newRow("paragraph separator") << (QString("a") + QChar(0x2029) + "b");
  }
  // Every line break becomes a blank, in the graph and in the file, which stays one text a line.
  void oneLineText() {
    QFETCH(QString, text);
    const QString line = OneLineText(text);
    // Break characters are replaced one for one, so the length stays: CR LF turns into two blanks
    // and the text has 4 characters, the other rows have 3. The split below skips empty parts and
    // so accepts both.
    QCOMPARE(line.size(), text.size());
    QCOMPARE(line.front(), QChar('a'));
    QCOMPARE(line.back(), QChar('b'));
    QCOMPARE(line.trimmed().split(' ', Qt::SkipEmptyParts), (QStringList{"a", "b"}));

    Open o({1});
    o.ws.MainTitle1 = text;
    o.ws.MainTitle2 = "second";
    o.ws.SpreadList[0]->SeriesTitle = text;
    const QByteArray bytes = GraphFileBytes(o.ws);
    Open back({});
    QVERIFY(LoadGraphFromBytes(back.ws, bytes, "t.gra"));
    QCOMPARE(back.ws.MainTitle1, line);
    // A break left in the first title would push the later lines of the file down, so the second
    // title and a cell value show that reading kept its place.
    QCOMPARE(back.ws.MainTitle2, QString("second"));
    QCOMPARE(back.ws.SpreadList.at(0)->SeriesTitle, line);
    QCOMPARE(back.ws.SpreadList.at(0)->Cell(ColY, 2), QString("5"));
  }

  void titlesRoundTrip_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("latin1");
    // All three are Latin-1 characters: the file holds one byte each.
    QTest::newRow("micro, degree, angstrom") << QString("5 µm at 20 °C, 3 Å") << true;
    QTest::newRow("beyond Latin-1") << QString("Δt → ∞") << false;
    QTest::newRow("control characters") << QString("a\x01\x02\tb\x1f") << true;
  }
  // What a user types comes back from the file as typed; texts Latin-1 can hold stay Latin-1.
  void titlesRoundTrip() {
    QFETCH(QString, title);
    QFETCH(bool, latin1);
    Open o({2});
    o.ws.MainTitle1 = title;
    o.ws.XTitle3 = title;
    o.ws.YRTitle = title;
    o.ws.SpreadList[0]->SeriesTitle = title;
    const QByteArray bytes = GraphFileBytes(o.ws);
    // The micro sign is one byte in Latin-1 and two in UTF-8, so the search tells the encodings
    // apart. The control characters are the same bytes in both, and that row rests on the
    // comparisons after loading.
    QVERIFY(bytes.contains(latin1 ? title.toLatin1() : title.toUtf8()));
    Open back({});
    QVERIFY(LoadGraphFromBytes(back.ws, bytes, "t.gra"));
    QCOMPARE(back.ws.MainTitle1, title);
    QCOMPARE(back.ws.XTitle3, title);
    QCOMPARE(back.ws.YRTitle, title);
    QCOMPARE(back.ws.SpreadList.at(0)->SeriesTitle, title);
    QCOMPARE(back.ws.SpreadList.at(0)->SeriesNumber, 2);
  }

  // A title of 10,000 characters and one of line breaks and control characters draw on one
  // line, and the file holds them.
  void longAndBrokenTitlesDraw() {
    Open o({1, 2});
    QString longTitle;
    for (int i = 0; i < 10000; ++i)
      longTitle += QChar(u'A' + i % 26);
    o.ws.MainTitle1 = longTitle;
    o.ws.MainTitle2 = "top\r\nbottom\x0b\x0c\x01";
    o.ws.XTitle1 = QString(200, QChar(0x2028));
    o.ws.SpreadList[0]->SeriesTitle = longTitle;
    o.ws.SpreadList[1]->SeriesTitle = "one\ntwo";
    QImage image(800, 600, QImage::Format_RGB32);
    {
      QPainter p(&image);
      DrawGraph(p, o.ws, 800, 600, 800);
    }
    // The second main title row is drawn on one text row: nothing yellow two rows further down.
    const int row2 = 2 * 40 * 600 / 1000;
    const QRgb yellow = qRgb(255, 255, 0);
    auto yellowIn = [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 800; ++x)
          if (image.pixel(x, y) == yellow) return true;
      return false;
    };
    // row2 is 80 * 600 / 1000 = 48, so yellow must turn up in pixel rows 40 to 55 and be absent
    // from 62 to 71; the upper end of each band is excluded.
    QVERIFY(yellowIn(row2 - 8, row2 + 8));
    QVERIFY(!yellowIn(row2 + 14, row2 + 24));

    const QByteArray bytes = GraphFileBytes(o.ws);
    Open back({});
    QVERIFY(LoadGraphFromBytes(back.ws, bytes, "t.gra"));
    QCOMPARE(back.ws.MainTitle1, longTitle);
    // CR LF and VT FF each leave two blanks, while \x01 is no line break and stays.
    QCOMPARE(back.ws.MainTitle2, QString("top  bottom  \x01"));
    QCOMPARE(back.ws.XTitle1, QString(200, QChar(' ')));
    QCOMPARE(back.ws.SpreadList.at(0)->SeriesTitle, longTitle);
    QCOMPARE(back.ws.SpreadList.at(1)->SeriesTitle, QString("one two"));
    QCOMPARE(back.p.log, QStringList{});
  }
};

// Drawing text needs the application object that QTEST_MAIN creates. The moc file is included
// after it because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
