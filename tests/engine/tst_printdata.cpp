#include <QtTest>

#include <sys/resource.h>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "PdfText.h"
#include "ScriptedPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/PrintData.h"
#include "engine/data/Series.h"

using namespace zel;

namespace {

constexpr int kDpi = 300;
constexpr int kLine = 55;

// A workspace whose series the cases fill.
struct Sheet {
  ScriptedPrompter p;
  Workspace ws{p};

  Series* Add(int rows) {
    ws.NewRowCount = rows;
    return ws.CreateSeries();
  }
  // Rows 1..n hold X = r and Y = 1 + 2r, a straight line that every fit meets exactly.
  Series* AddLine(int n, int fitKind) {
    Series* s = Add(n);
    for (int r = 1; r <= n; ++r) {
      s->SetCell(ColX, r, QString::number(r));
      s->SetCell(ColY, r, QString::number(1 + 2 * r));
    }
    if (fitKind != 0) {
      s->FitObj.FitKind = fitKind;
      s->FitObj.RunFit();
    }
    return s;
  }
};

// A4 without margins, so the printable area is the whole sheet: 2480 x 3508 pixels at 300 dpi
// (the last line 60 in portrait, 39 in landscape).
void SetUpPage(QPdfWriter& w, bool landscape) {
  w.setResolution(kDpi);
  w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                              landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                              QMarginsF(0, 0, 0, 0)));
}

void Build(const QString& scenario, Sheet& sheet) {
  Workspace& ws = sheet.ws;
  if (scenario == "plain") {
    Series* a = sheet.Add(6);
    a->SetCell(ColX, 1, "1");
    a->SetCell(ColY, 1, "2");
    a->SetCell(ColX, 4, "3");
    a->SetCell(ColY, 4, "5.5");
    a->SetCell(ColY, 5, "-7");
    Series* b = sheet.Add(3);
    b->SetCell(ColX, 2, "7");
    b->SetCell(ColY, 2, "8");
  } else if (scenario == "titles") {
    ws.MainTitle1 = "Alpha";
    ws.MainTitle3 = "Gamma";
    Series* a = sheet.AddLine(2, 0);
    a->SeriesTitle = "Run A";
  } else if (scenario == "graph name") {
    ws.GraFileName = "/data/RUN1.GRA";
    sheet.AddLine(1, 0);
  } else if (scenario.startsWith("fit ")) {
    sheet.AddLine(6, scenario.mid(4).toInt());
  } else if (scenario == "long plain") {
    sheet.AddLine(100, 0);
  } else if (scenario == "break in coefficients") {
    sheet.AddLine(48, 1);
  } else if (scenario == "break after r2") {
    sheet.AddLine(46, 1);
  } else if (scenario == "sparse long plain") {
    Series* s = sheet.Add(200);
    for (int r = 1; r <= 200; r += 2) {
      s->SetCell(ColX, r, QString::number(r));
      s->SetCell(ColY, r, "1");
    }
  } else if (scenario == "series heading at the end") {
    sheet.AddLine(48, 0);
    sheet.AddLine(1, 0);
  }
}

struct Printed {
  PrintOutcome outcome;
  QMap<QString, QString> lines;
  int pages = 0;
};

Printed PrintToPdf(Sheet& sheet, const QString& pdf, bool landscape) {
  Printed r;
  {
    QPdfWriter w(pdf);
    SetUpPage(w, landscape);
    r.outcome = PrintData(w, sheet.ws);
  }
  r.lines = pdftext::Lines(pdftext::Words(pdf), kDpi, kLine);
  r.pages = pdftext::PageCount(pdf);
  return r;
}

// The printed lines as "page/line: text", for the failure message.
QString Dump(const QMap<QString, QString>& lines) {
  QStringList out;
  for (auto it = lines.begin(); it != lines.end(); ++it)
    out << it.key() + ": " + it.value();
  return out.join('\n');
}

long PeakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

class TestPrintData : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    if (!pdftext::HaveTool("pdftotext") || !pdftext::HaveTool("pdfinfo"))
      QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the printout back");
    QVERIFY(dir_.isValid());
  }

  // The equation line of each fit kind, as the table prints it.
  void equationTexts_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("no fit") << 0 << QString();
    QTest::newRow("linear") << 1 << QStringLiteral("Y   = A + B*X");
    QTest::newRow("order 2") << 2 << QStringLiteral("Y   = A + B*X + C*X^2");
    QTest::newRow("order 3") << 3 << QStringLiteral("Y   = A + B*X + C*X^2 + D*X^3");
    QTest::newRow("order 4") << 4 << QStringLiteral("Y   = A + B*X + C*X^2 + D*X^3 + E*X^4");
    QTest::newRow("order 5") << 5
                             << QStringLiteral("Y   = A + B*X + C*X^2 + D*X^3 + E*X^4 + F*X^5");
    QTest::newRow("power") << 6 << QStringLiteral("Y   = A*X^B");
    QTest::newRow("exponential") << 7 << QStringLiteral("Y   = A*e^(B*X)");
    QTest::newRow("logarithmic") << 8 << QStringLiteral("Y   = A + B*Ln(X)");
    QTest::newRow("unknown") << 9 << QString();
  }
  void equationTexts() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QCOMPARE(FitEquationText(kind), text);
  }

  void lines_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("pages");
    // "page/line: text"; a text ending in "*" is matched as a prefix.
    QTest::addColumn<QStringList>("expected");
    // Texts that start no line of the printout ("2/ Index": none of page 2).
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("two plain series")
        << "plain" << false << 1
        << QStringList{"1/3: NoName.gra", "1/7: Series #1",  "1/9: Index X Y",
                       "1/11: 1 1 2",     "1/12: 4 3 5.5",   "1/13: 5 -7",
                       "1/16: Series #2", "1/18: Index X Y", "1/20: 2 7 8"}
        << QStringList{"Page", "YFit"};
    QTest::newRow("main titles, landscape")
        << "titles" << true << 1
        << QStringList{"1/3: Alpha",      "1/4: Gamma",  "1/7: Series #1", "1/8: Run A",
                       "1/10: Index X Y", "1/12: 1 1 3", "1/13: 2 2 5"}
        << QStringList{"NoName.gra"};
    QTest::newRow("graph file name")
        << "graph name" << false << 1 << QStringList{"1/3: /data/RUN1.GRA", "1/7: Series #1"}
        << QStringList{"NoName.gra"};
    QTest::newRow("linear fit") << "fit 1" << false << 1
                                << QStringList{"1/9: Index X Y YFit", "1/11: 1 1 3 3",
                                               "1/16: 6 6 13 13",     "1/18: A = 1",
                                               "1/19: B = 2",         "1/20: R^2 = 1",
                                               "1/21: Y = A + B*X"}
                                << QStringList{"C ="};
    QTest::newRow("cubic fit") << "fit 3" << false << 1
                               << QStringList{"1/18: A = *",   "1/19: B = *",
                                              "1/20: C = *",   "1/21: D = *",
                                              "1/22: R^2 = *", "1/23: Y = A + B*X + C*X^2 + D*X^3"}
                               << QStringList{"E ="};
    QTest::newRow("power fit: A and B only")
        << "fit 6" << false << 1
        << QStringList{"1/18: A = *", "1/19: B = *", "1/20: R^2 = *", "1/21: Y = A*X^B"}
        << QStringList{"C =", "D ="};
    QTest::newRow("exponential fit")
        << "fit 7" << false << 1 << QStringList{"1/20: R^2 = *", "1/21: Y = A*e^(B*X)"}
        << QStringList{"C ="};
    QTest::newRow("log fit") << "fit 8" << false << 1
                             << QStringList{"1/20: R^2 = *", "1/21: Y = A + B*Ln(X)"}
                             << QStringList{"C ="};
    // Row r stands on line 10 + r: row 50 fills line 60, the last; the next page carries its
    // number on line 3, the continued heading on line 5 and the column headings on line 7.
    QTest::newRow("page break in a table")
        << "long plain" << false << 2
        << QStringList{"1/60: 50 50 101", "2/3: Page 2",    "2/5: Series #1 (continued)",
                       "2/7: Index X Y",  "2/9: 51 51 103", "2/58: 100 100 201"}
        << QStringList{"Page 1"};
    // The break comes after A: the headings come again, since B still follows.
    QTest::newRow("page break in the coefficients")
        << "break in coefficients" << false << 2
        << QStringList{"1/58: 48 48 97 97",   "1/60: A = 1",
                       "2/3: Page 2",         "2/5: Series #1 (continued)",
                       "2/7: Index X Y YFit", "2/9: B = 2",
                       "2/10: R^2 = 1",       "2/11: Y = A + B*X"}
        << QStringList{};
    // After R² no headings: the equation stands right below the continued heading.
    QTest::newRow("page break after R2")
        << "break after r2" << false << 2
        << QStringList{"1/60: R^2 = 1", "2/3: Page 2", "2/5: Series #1 (continued)",
                       "2/7: Y = A + B*X"}
        << QStringList{"2/ Index"};
    // Rows 1, 3, 5, ... on lines 11, 12, ...: a continued table still gets its headings while
    // rows follow, although the row numbers run ahead of the count of rows.
    QTest::newRow("sparse rows across pages")
        << "sparse long plain" << false << 2
        << QStringList{"1/60: 99 99 1", "2/3: Page 2", "2/5: Series #1 (continued)",
                       "2/7: Index X Y", "2/9: 101 101 1"}
        << QStringList{};
    // The second heading would start below the last line: it moves to a new page with its
    // page number.
    QTest::newRow("series heading on a new page")
        << "series heading at the end" << false << 2
        << QStringList{"1/58: 48 48 97", "2/3: Page 2", "2/5: Series #2", "2/7: Index X Y",
                       "2/9: 1 1 3"}
        << QStringList{"Series #2 (continued)"};
  }

  void lines() {
    QFETCH(QString, scenario);
    QFETCH(bool, landscape);
    QFETCH(int, pages);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    Sheet sheet;
    Build(scenario, sheet);
    const Printed r = PrintToPdf(sheet, dir_.filePath("lines.pdf"), landscape);
    QVERIFY2(r.outcome.ok, qPrintable(r.outcome.error));
    QCOMPARE(r.outcome.pages, pages);
    QCOMPARE(r.pages, pages);
    for (const QString& e : expected) {
      const QString key = e.section(": ", 0, 0);
      const QString text = e.section(": ", 1);
      const QString got = r.lines.value(key);
      const bool match = text.endsWith('*') ? got.startsWith(text.chopped(1)) : got == text;
      QVERIFY2(match, qPrintable(QString("line %1: expected \"%2\", printed \"%3\"\n%4")
                                     .arg(key, text, got, Dump(r.lines))));
    }
    for (const QString& a : absent) {
      const QString page = a.contains("/ ") ? a.section("/ ", 0, 0) + "/" : QString();
      const QString text = page.isEmpty() ? a : a.section("/ ", 1);
      for (auto it = r.lines.begin(); it != r.lines.end(); ++it)
        QVERIFY2(!it.key().startsWith(page) || !it.value().startsWith(text),
                 qPrintable("printed \"" + it.value() + "\" on " + it.key()));
    }
  }

  // Left-aligned texts start at their column (in hundredths of the 2480-pixel width, 24 pixels
  // each); centred lines have their middle at column 50.
  void columns_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("word");  // the first word of that text on the page
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("centred");
    QTest::newRow("plain Index") << "plain" << 1 << "Index" << 20 << false;
    QTest::newRow("plain Y") << "plain" << 1 << "Y" << 70 << false;
    QTest::newRow("plain row number") << "plain" << 1 << "4" << 20 << false;
    QTest::newRow("plain Y cell") << "plain" << 1 << "5.5" << 70 << false;
    QTest::newRow("fitted Index") << "fit 1" << 1 << "Index" << 15 << false;
    QTest::newRow("fitted YFit") << "fit 1" << 1 << "YFit" << 75 << false;
    QTest::newRow("coefficient") << "fit 1" << 1 << "A" << 35 << false;
    QTest::newRow("equation") << "fit 1" << 1 << "Y" << 55 << false;
    QTest::newRow("graph file name") << "plain" << 1 << "NoName.gra" << 50 << true;
    QTest::newRow("series heading") << "plain" << 1 << "Series" << 50 << true;
    QTest::newRow("page label") << "long plain" << 2 << "Page" << 50 << true;
    QTest::newRow("continued heading") << "long plain" << 2 << "Series" << 50 << true;
    QTest::newRow("continued Index") << "long plain" << 2 << "Index" << 20 << false;
    QTest::newRow("continued row") << "long plain" << 2 << "51" << 20 << false;
  }
  void columns() {
    QFETCH(QString, scenario);
    QFETCH(int, page);
    QFETCH(QString, word);
    QFETCH(int, column);
    QFETCH(bool, centred);
    Sheet sheet;
    Build(scenario, sheet);
    const QString pdf = dir_.filePath("columns.pdf");
    {
      QPdfWriter w(pdf);
      SetUpPage(w, false);
      QVERIFY(PrintData(w, sheet.ws).ok);
    }
    const auto words = pdftext::Words(pdf);
    const double px = kDpi / 72.0;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const auto& w = words[i];
      if (w.page != page || w.text != word) continue;
      if (!centred) {
        QVERIFY2(std::abs(w.xMin * px - column * 24) <= 3,
                 qPrintable(QString("starts at %1 px").arg(w.xMin * px)));
        return;
      }
      // The line's last word: the words that follow on the same line.
      double right = w.xMax;
      for (std::size_t j = i + 1;
           j < words.size() && words[j].page == page && std::abs(words[j].yMin - w.yMin) < 1; ++j)
        right = words[j].xMax;
      const double middle = (w.xMin + right) / 2 * px;
      QVERIFY2(std::abs(middle - column * 24) <= 6,
               qPrintable(QString("middle %1 px").arg(middle)));
      return;
    }
    QFAIL("the word was not printed");
  }

  // The texts in order, as the page reads from top to bottom.
  void layoutOrder() {
    Sheet sheet;
    Build("fit 1", sheet);
    sheet.AddLine(2, 0);
    const QString pdf = dir_.filePath("order.pdf");
    {
      QPdfWriter w(pdf);
      SetUpPage(w, false);
      QVERIFY(PrintData(w, sheet.ws).ok);
    }
    // Blanks are compared loosely: the layout text spaces words by their positions.
    const QString text = pdftext::LayoutText(pdf).remove(' ');
    qsizetype at = 0;
    for (const char* t : {"NoName.gra", "Series #1", "Index", "YFit", "A   = 1", "B   = 2",
                          "R^2 = 1", "Y   = A + B*X", "Series #2", "Index"}) {
      const qsizetype found = text.indexOf(QString::fromLatin1(t).remove(' '), at);
      QVERIFY2(found >= 0,
               qPrintable(QString("\"%1\" missing after offset %2:\n%3").arg(t).arg(at).arg(text)));
      at = found + 1;
    }
  }

  // Headings in the series' printer colour (series 3 is red on paper), table rows in black.
  void headingInPrinterColour() {
    if (!pdftext::HaveTool("pdftoppm")) QSKIP("pdftoppm (poppler-utils) is needed");
    Sheet sheet;
    sheet.AddLine(2, 0);
    sheet.AddLine(2, 0);
    sheet.AddLine(2, 0);
    const QString pdf = dir_.filePath("colour.pdf");
    {
      QPdfWriter w(pdf);
      SetUpPage(w, false);
      QVERIFY(PrintData(w, sheet.ws).ok);
    }
    const auto words = pdftext::Words(pdf);
    auto boxOf = [&](const QString& text, int nth) {
      for (const auto& w : words)
        if (w.text == text && nth-- == 0)
          return QRect(QPoint(int(w.xMin * 100 / 72), int(w.yMin * 100 / 72)),
                       QPoint(int(w.xMax * 100 / 72), int(w.yMax * 100 / 72)));
      return QRect();
    };
    const QImage page = pdftext::RenderPage(pdf, 1, 100, dir_.filePath("colour"));
    QVERIFY(!page.isNull());
    const QRect heading3 = boxOf("#3", 0);
    const QRect heading2 = boxOf("#2", 0);
    const QRect row = boxOf("Index", 2);
    QVERIFY(heading3.isValid() && heading2.isValid() && row.isValid());
    QVERIFY(pdftext::CountColour(page, heading3, PrinterSeriesColor(3), 40) > 5);
    QVERIFY(pdftext::CountColour(page, heading2, PrinterSeriesColor(2), 40) > 5);
    QCOMPARE(pdftext::CountColour(page, row, PrinterSeriesColor(3), 40), 0);
    QVERIFY(pdftext::CountColour(page, row, Qt::black, 40) > 5);
  }

  // A device that cannot start reports it; nothing is left open.
  void deviceThatCannotStart() {
    Sheet sheet;
    sheet.AddLine(3, 0);
    QPdfWriter w(dir_.filePath("no-such-folder/out.pdf"));
    const PrintOutcome r = PrintData(w, sheet.ws);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
  }

  // No data window: the title block alone, on one page.
  void noSeries() {
    Sheet sheet;
    const Printed r = PrintToPdf(sheet, dir_.filePath("empty.pdf"), false);
    QVERIFY(r.outcome.ok);
    QCOMPARE(r.pages, 1);
    QCOMPARE(r.lines.value("1/3"), QString("NoName.gra"));
    QCOMPARE(r.lines.size(), 1);
  }

  // A long table: 1,000 rows, 50 on the first page and 52 on each further one.
  void pageCountOfLongTable() {
    Sheet sheet;
    sheet.AddLine(1000, 0);
    const long before = PeakKilobytes();
    const Printed r = PrintToPdf(sheet, dir_.filePath("long.pdf"), false);
    QVERIFY(r.outcome.ok);
    const int expected = 1 + (1000 - 50 + 51) / 52;
    QCOMPARE(r.outcome.pages, expected);
    QCOMPARE(r.pages, expected);
    QCOMPARE(r.lines.value(QString("%1/3").arg(expected)), QString("Page %1").arg(expected));
    QVERIFY(PeakKilobytes() - before < 200 * 1024);
  }

  // The pages are counted before anything is drawn, reported as they begin, and a stop request
  // ends the document before the next page.
  void progressAndStop_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("stop");
    QTest::newRow("one page") << 10 << false;
    QTest::newRow("many pages") << 300 << false;
    QTest::newRow("many pages, stopped") << 300 << true;
  }
  void progressAndStop() {
    QFETCH(int, rows);
    QFETCH(bool, stop);
    Sheet sheet;
    sheet.AddLine(rows, 0);
    sheet.AddLine(rows / 2, 1);
    const QString pdf = dir_.filePath("progress.pdf");
    PrintProgress progress;
    progress.Stop = stop;
    PrintOutcome r;
    int counted = 0;
    {
      QPdfWriter w(pdf);
      SetUpPage(w, false);
      counted = PrintDataPageCount(w, sheet.ws);
      r = PrintData(w, sheet.ws, &progress);
    }
    QCOMPARE(progress.Pages.load(), counted);
    QCOMPARE(r.cancelled, stop);
    QCOMPARE(r.ok, !stop);
    if (stop) {
      QCOMPARE(r.pages, 1);
      QCOMPARE(progress.Page.load(), 1);
      QCOMPARE(pdftext::PageCount(pdf), 1);
    } else {
      QCOMPARE(r.pages, counted);
      QCOMPARE(progress.Page.load(), counted);
      QCOMPARE(pdftext::PageCount(pdf), counted);
      QCOMPARE(counted > 1, rows > 100);
    }
  }
};

QTEST_MAIN(TestPrintData)
#include "tst_printdata.moc"
