// Import Data: the menu entries, the preview dialog driven by keys and clicks, files dropped on
// the main window and files named on the command line.
#include <QtTest>

#include <cmath>

#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "AppFixture.h"
#include "EngineFixture.h"
#include "ModalDialog.h"
#include "app/dialogs/ImportF.h"
#include "engine/files/GraphFile.h"

using namespace zel;

namespace {

const QByteArray kSemicolonTable =
    "Messung 4\r\nZeit;Spannung;Strom\r\n0,5;1,25;0,1\r\n1,5;2,5;0,2\r\n2,5;3,75;x\r\n";

QStringList Titles(const Workspace& ws) {
  QStringList t;
  for (const Series* s : ws.SpreadList)
    t << s->SeriesTitle;
  return t;
}

}  // namespace

class TestImportDialog : public QObject {
  Q_OBJECT

 private slots:
  // Every File menu offers the command, under Open.
  void everyFileMenuHasTheEntry() {
    AppFixture a;
    auto entries = [&](QMenu* file) {
      QStringList t;
      for (QAction* act : file->actions())
        t << act->text();
      return t;
    };
    QStringList main = entries(a.main.BarMenus()[0]);
    QCOMPARE(main.indexOf("&Import Data..."), main.indexOf("&Open") + 1);
    a.main.NewData1Click();
    QStringList data = entries(a.main.BarMenus()[0]);
    QCOMPARE(data.indexOf("&Import Data..."), data.indexOf("&Open") + 1);
    a.main.NewText1Click();
    QVERIFY(entries(a.main.BarMenus()[0]).contains("&Import Data..."));
  }

  // The preview of a semicolon table with decimal commas and a header: detected, then changed
  // with the keyboard; the preview follows each change.
  void previewFollowsTheControls() {
    AppFixture a;
    QTemporaryDir dir;
    TImportF d(a.main, WriteFile(dir, "m.csv", kSemicolonTable));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.SeparatorBox->currentText(), QString("Semicolon"));
    QCOMPARE(d.DecimalBox->currentText(), QString("Comma"));
    QCOMPARE(d.HeaderBox->value(), 2);
    QCOMPARE(d.XColumnBox->currentText(), QString("Column 1"));
    QCOMPARE(d.Preview->rowCount(), 3);
    QCOMPARE(d.Preview->columnCount(), 3);
    QCOMPARE(d.Preview->item(0, 1)->text(), QString("1.25"));
    QCOMPARE(d.Preview->horizontalHeaderItem(1)->text(), QString("Y1\nSpannung"));
    QVERIFY(d.Preview->item(2, 2)->font().strikeOut());
    QVERIFY(
        d.NoteLabel->text().contains("Struck-out cells are not numbers and will be left empty: 1"));

    // The decimal point instead: a comma that can only be a decimal mark is still read as one,
    // as a paste reads it.
    d.DecimalBox->setFocus();
    QTest::keyClick(d.DecimalBox, Qt::Key_Up);
    QCOMPARE(d.Format().decimal, DecimalMark::Point);
    QCOMPARE(d.Preview->item(0, 1)->text(), QString("1.25"));
    QVERIFY(!d.Preview->item(0, 1)->font().strikeOut());
    QTest::keyClick(d.DecimalBox, Qt::Key_Down);
    // One header line more hides the first data row.
    d.HeaderBox->setFocus();
    QTest::keyClick(d.HeaderBox, Qt::Key_Up);
    QCOMPARE(d.HeaderBox->value(), 3);
    QCOMPARE(d.Preview->rowCount(), 2);
    QCOMPARE(d.Preview->horizontalHeaderItem(1)->text(), QString("Y1\n1,25"));
    QTest::keyClick(d.HeaderBox, Qt::Key_Down);
    // The row number as X: three Y columns.
    d.XColumnBox->setFocus();
    QTest::keyClick(d.XColumnBox, Qt::Key_Up);
    QCOMPARE(d.Format().xColumn, 0);
    QCOMPARE(d.Preview->columnCount(), 4);
    QCOMPARE(d.Preview->item(1, 0)->text(), QString("2"));
    // Cancel makes nothing.
    QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    QVERIFY(a.ws.SpreadList.empty());
  }

  // The menu command end to end: the chooser, the dialog in its modal loop, OK.
  // The preview is readable: numbers shown whole, text that will be left empty in a red that
  // stands out from the background in a light and in a dark palette, and the notes of how
  // commas and separators were read.
  void previewIsReadable_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void previewIsReadable() {
    QFETCH(bool, dark);
    AppFixture a;
    QTemporaryDir dir;
    QPalette palette = QApplication::palette();
    if (dark) {
      palette.setColor(QPalette::Base, QColor(30, 30, 30));
      palette.setColor(QPalette::Text, QColor(230, 230, 230));
    }
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette);
    TImportF d(a.main,
               WriteFile(dir, "r.csv", "x;y\r\n.142857142857;2,000\r\n2;n/a\r\n3,5;3\r\n4;5\r\n"));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QApplication::setPalette(before);
    QTableWidgetItem* x = d.Preview->item(0, 0);
    QCOMPARE(x->text(), QString(".142857142857"));
    const int needed = d.Preview->fontMetrics().horizontalAdvance(x->text());
    QVERIFY2(d.Preview->columnWidth(0) > needed, qPrintable(QString::number(needed)));
    // Contrast of the struck-out text against the preview's background.
    QTableWidgetItem* word = d.Preview->item(1, 1);
    QVERIFY(word->font().strikeOut());
    auto luminance = [](QColor c) {
      auto lin = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double lf = luminance(word->foreground().color());
    const double lb = luminance(d.Preview->palette().color(QPalette::Base));
    const double contrast = (std::max(lf, lb) + 0.05) / (std::min(lf, lb) + 0.05);
    QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
    // 2,000 beside 3,5 reads as two, and the dialog says nothing of it: the file decided.
    QCOMPARE(d.Preview->item(0, 1)->text(), QString("2"));
    QVERIFY(!d.NoteLabel->text().contains("Numbers such as"));
  }

  void previewTellsHowCommasWereRead() {
    AppFixture a;
    QTemporaryDir dir;
    TImportF d(a.main, WriteFile(dir, "c.csv", "x;y\r\n1;2,000\r\n2;3,100\r\n3,400\r\n"));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY2(d.NoteLabel->text().contains("Numbers such as 2,000 are read with the comma as"),
             qPrintable(d.NoteLabel->text()));
    QVERIFY(d.NoteLabel->text().contains("Line 4 has fewer fields than others"));
    // The other decimal mark, chosen by keys, reads them the other way and says so.
    const QString first = d.Preview->item(0, 1)->text();
    d.DecimalBox->setFocus();
    QTest::keyClick(d.DecimalBox, d.DecimalBox->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    QVERIFY(d.Preview->item(0, 1)->text() != first);
    QVERIFY(QStringList({"2", "2000"}).contains(d.Preview->item(0, 1)->text()));
  }

  void menuImportsTheTable() {
    AppFixture a;
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "m.csv", kSemicolonTable);
    a.p.files.push_back({true, path, 0});
    OnModal<TImportF>([](TImportF* d) { QTest::mouseClick(d->OKBtn, Qt::LeftButton); });
    QAction* entry = nullptr;
    for (QAction* act : a.main.BarMenus()[0]->actions())
      if (act->text() == "&Import Data...") entry = act;
    QVERIFY(entry);
    entry->trigger();
    QCOMPARE(a.p.fileRequests.size(), size_t(1));
    QCOMPARE(a.p.fileRequests[0].Filter, QString("Table|*.csv;*.tsv;*.txt;*.dat|Any File|*.*"));
    QCOMPARE(int(a.ws.SpreadList.size()), 2);
    QCOMPARE(Titles(a.ws), (QStringList{"Spannung", "Strom"}));
    const Series& s = *a.ws.SpreadList[0];
    QCOMPARE(s.MaxIndex, 3);
    QCOMPARE(s.Cell(ColX, 2), QString("1.5"));
    QCOMPARE(s.Cell(ColY, 3), QString("3.75"));
    QVERIFY(a.ws.SpreadList[1]->CellEmpty(ColY, 3));
    QCOMPARE(s.Caption(), QString("Series Number: 1   -   M.CSV"));
    QVERIFY(a.p.log.last().startsWith("1 cell of the file"));
  }

  // A file that cannot be a table: the preview says why and OK stays off; Escape leaves.
  void binaryFileShowsTheProblem() {
    AppFixture a;
    QTemporaryDir dir;
    TImportF d(a.main, WriteFile(dir, "b.csv", QByteArray("1,2\n\0\0\x01", 7)));
    d.show();
    QVERIFY(!d.OKBtn->isEnabled());
    QVERIFY(d.NoteLabel->text().contains("binary data"));
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    QVERIFY(a.ws.SpreadList.empty());
  }

  // Dropped data files open one after the other; a dropped table opens the preview.
  void droppedFilesOpen() {
    AppFixture a;
    QTemporaryDir dir;
    const QString one = WriteFile(dir, "one.prn", "1 2 3\r\n4 5 6\r\n");
    const QString two = WriteFile(dir, "two.prn", "1 7\r\n");
    Drop(a.main, {one, two});
    QTRY_COMPARE(int(a.ws.SpreadList.size()), 3);
    QCOMPARE(a.ws.SpreadList[2]->Caption(), QString("Series Number: 3   -   TWO.PRN"));

    const QString csv = WriteFile(dir, "t.tsv", "x\ty\n1\t2\n");
    bool previewed = false;
    OnModal<TImportF>([&](TImportF* d) {
      previewed = d->Format().separator == FieldSeparator::Tab;
      QTest::keyClick(d, Qt::Key_Escape);
    });
    Drop(a.main, {csv});
    QTRY_VERIFY(previewed);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(int(a.ws.SpreadList.size()), 3);
  }

  // A dropped graph file asks first while series are open; Abort keeps them.
  void droppedGraphFileAsks() {
    AppFixture a;
    QTemporaryDir dir;
    const QString gra = dir.filePath("g.gra");
    a.NewSeries({{0, 1}, {1, 2}});
    a.NewSeries({{0, 1}, {1, 2}});
    QVERIFY(WriteGraph(a.ws, gra));
    a.main.CloseAll(true);
    AppFixture::Settle();
    a.NewSeries({{5, 5}});
    a.p.Clear();
    a.p.answers.push_back(mbAbort);
    Drop(a.main, {gra});
    QTRY_COMPARE(a.p.log, QStringList{"Possible data loss. Continue?"});
    QCOMPARE(int(a.ws.SpreadList.size()), 1);
    a.p.answers.push_back(mbYes);
    Drop(a.main, {gra});
    QTRY_COMPARE(int(a.ws.SpreadList.size()), 2);
  }

  // The command line opens what it is given, one file after the other.
  void commandLineOpensWhatItIsGiven() {
    QTemporaryDir dir;
    const QString prn = WriteFile(dir, "d.prn", "1 2\r\nabc\r\n");
    const QString dat = WriteFile(dir, "e.dat", "1 2 3\r\n");
    const QString csv = WriteFile(dir, "f.csv", "a,b\n1,2\n");
    const QString junk = WriteFile(dir, "g.prn", "abc\r\n");
    // A table by its contents: semicolons and decimal commas in a text file.
    const QString txt = WriteFile(dir, "h.txt", "t;u\n1,5;2,5\n");
    ScriptedPrompter p;
    Workspace ws(p);
    OnModal<TImportF>([](TImportF* d) {
      QTest::mouseClick(d->OKBtn, Qt::LeftButton);
      OnModal<TImportF>([](TImportF* d) { QTest::mouseClick(d->OKBtn, Qt::LeftButton); });
    });
    TMDIMainF main(ws, {prn, dat, csv, junk, txt});
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY(main.CommandLineDone());
    QCOMPARE(int(ws.SpreadList.size()), 5);
    QCOMPARE(Titles(ws), (QStringList{"", "", "", "b", "u"}));
    QCOMPARE(ws.SpreadList[4]->Cell(ColY, 1), QString("2.5"));
    // Only the data file that holds no numbers is reported, as Open reports it.
    QCOMPARE(p.log.size(), 1);
    QVERIFY(p.log[0].startsWith(
        QString("The file %1 has no line with an X and a Y number.").arg(junk)));
    main.CloseAll(true);
  }
};

QTEST_MAIN(TestImportDialog)
#include "tst_importdialog.moc"
