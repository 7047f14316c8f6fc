#include <QtTest>

#include <QMenu>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "AppFixture.h"
#include "CupsQueue.h"
#include "PdfText.h"
#include "app/core/SharedPrinter.h"
#include "app/data/SpreadF.h"
#include "app/graph/GraphF.h"
#include "app/text/TextF.h"
#include "engine/data/PrintData.h"
#include "platform/Help.h"

using namespace zel;

namespace {

const QMenu* FileMenu(const ChildForm& child) {
  for (const MenuGroup& g : child.MenuGroups())
    if (g.group == 1) return g.menu;
  return nullptr;
}

QList<QPointF> Line(int n) {
  QList<QPointF> points;
  for (int i = 1; i <= n; ++i)
    points << QPointF(i, 1 + 2 * i);
  return points;
}

// The pixel rows holding a dark horizontal run of at least `length` pixels.
int LongDarkRows(const QImage& image, int length) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    int run = 0;
    int best = 0;
    for (int x = 0; x < image.width(); ++x) {
      run = qGray(image.pixel(x, y)) < 80 ? run + 1 : 0;
      best = std::max(best, run);
    }
    if (best >= length) ++rows;
  }
  return rows;
}

}  // namespace

class TestPrinting : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::unique_ptr<CupsQueue> queue_;
  QString queueSkip_;

  // The test queue, started on first use; null (with the reason in queueSkip_) when this
  // machine cannot print through CUPS.
  CupsQueue* Queue() {
    if (!queue_ && queueSkip_.isEmpty()) {
      if (!pdftext::HaveTool("pdftotext") || !pdftext::HaveTool("pdftoppm")) {
        queueSkip_ = "poppler-utils is missing";
        return nullptr;
      }
      auto q = std::make_unique<CupsQueue>();
      queueSkip_ = q->Start();
      if (queueSkip_.isEmpty()) queue_ = std::move(q);
    }
    return queue_.get();
  }

 private slots:
  void cleanupTestCase() { queue_.reset(); }

  void fileMenus_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("entries");
    const QStringList dataAndGraph{"-", "Print &Data", "&Print Graph", "P&rint Setup...",
                                   "-", "E&xit"};
    QTest::newRow("data window") << "data" << dataAndGraph;
    QTest::newRow("graph window") << "graph" << dataAndGraph;
    QTest::newRow("text window") << "text"
                                 << QStringList{"-", "&Print Text", "P&rint Setup...", "-",
                                                "E&xit"};
  }
  // The print entries stand at the end of the File menu, before Exit, with the printing help.
  void fileMenus() {
    QFETCH(QString, window);
    QFETCH(QStringList, entries);
    AppFixture a;
    a.NewSeries(Line(3));
    const ChildForm* child = a.Form(1);
    if (window == "graph") {
      a.main.ViewGraph();
      child = a.main.GraphF;
    } else if (window == "text") {
      child = a.main.NewTextWindow();
    }
    QVERIFY(child);
    const QMenu* file = FileMenu(*child);
    QVERIFY(file);
    const QStringList texts = EntryTexts(file);
    QCOMPARE(texts.mid(texts.size() - entries.size()), entries);
    for (const QAction* act : file->actions())
      if (act->text().contains("P&rint") || act->text().startsWith("Print") ||
          act->text().startsWith("&Print"))
        QCOMPARE(HelpContextOf(act), 1300);
  }

  // The dialog of every printout offers no page range (all pages always print); cancelling it
  // prints nothing and says nothing.
  void printDialogWithoutPageRange_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("data window, Print Data") << "data";
    QTest::newRow("data window, Print Graph") << "data graph";
    QTest::newRow("graph window, Print Data") << "graph data";
    QTest::newRow("graph window, Print Graph") << "graph";
    QTest::newRow("text window, Print Text") << "text";
  }
  void printDialogWithoutPageRange() {
    QFETCH(QString, command);
    AppFixture a;
    a.NewSeries(Line(3));
    TSpreadF* data = a.Form(1);
    int dialogs = 0;
    bool pageRange = true;
    QTimer::singleShot(0, &a.main, [&] {
      if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
        ++dialogs;
        pageRange = d->testOption(QAbstractPrintDialog::PrintPageRange);
        d->reject();
      }
    });
    if (command == "data") {
      data->PrintData1->trigger();
    } else if (command == "data graph") {
      data->PrintGraph1->trigger();
      QVERIFY(a.main.GraphF);  // the graph is shown first
    } else if (command == "text") {
      TTextF* t = a.main.NewTextWindow();
      t->Print1->trigger();
    } else {
      a.main.ViewGraph();
      (command == "graph" ? a.main.GraphF->PrintGraph1 : a.main.GraphF->PrintData1)->trigger();
    }
    QCOMPARE(dialogs, 1);
    QVERIFY(!pageRange);
    QVERIFY(a.p.log.isEmpty());
  }

  // A printer that cannot start is reported, and the shared printer prints again afterwards.
  void failureReported_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("data") << "data";
    QTest::newRow("graph") << "graph";
    QTest::newRow("text") << "text";
  }
  void failureReported() {
    QFETCH(QString, what);
    AppFixture a;
    a.NewSeries(Line(3));
    a.main.ViewGraph();
    QPrinter& printer = a.main.Printer().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    auto print = [&] {
      if (what == "data") return a.main.Printer().PrintData();
      if (what == "graph") return a.main.Printer().PrintGraph();
      return a.main.Printer().PrintText({"one", "two"}, QFont());
    };
    printer.setOutputFileName(dir_.filePath("missing-folder/out.pdf"));
    QVERIFY(!print());
    QCOMPARE(int(a.p.messages.size()), 1);
    QCOMPARE(a.p.messages[0].type, MsgType::Error);
    QVERIFY2(a.p.messages[0].text.contains("could not be started"),
             qPrintable(a.p.messages[0].text));
    const QString good = dir_.filePath(what + "-after-failure.pdf");
    printer.setOutputFileName(good);
    QVERIFY(print());
    QCOMPARE(int(a.p.messages.size()), 1);
    QVERIFY(QFileInfo(good).size() > 0);
  }

  // A long printout runs beside the window: a second one meanwhile is refused with a message,
  // the progress dialog appears and counts the pages, and Cancel, clicked, ends it with no file
  // written (an existing one stays as it was) and no message. The printer prints again after.
  void cancelledPrintout() {
    AppFixture a;
    a.NewSeries(Line(3));
    QPrinter& printer = a.main.Printer().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString out = dir_.filePath("cancelled.pdf");
    {
      QFile old(out);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("the file as it was");
    }
    printer.setOutputFileName(out);
    const QStringList lines(200000, QStringLiteral("A line of text, and one more like it."));
    QVERIFY(a.main.Printer().StartText(lines, QFont(), &a.main));
    PrintJob* job = a.main.Printer().Running();
    QVERIFY(job);

    QVERIFY(!a.main.Printer().StartData());
    QCOMPARE(int(a.p.messages.size()), 1);
    QCOMPARE(a.p.messages[0].type, MsgType::Information);
    QVERIFY2(a.p.messages[0].text.contains("still being printed"),
             qPrintable(a.p.messages[0].text));
    QCOMPARE(a.main.Printer().Running(), job);

    QTRY_VERIFY_WITH_TIMEOUT(job->Dialog() && job->Dialog()->isVisible(), 60000);
    QProgressDialog* dialog = job->Dialog();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->labelText().contains(" of "), 10000);
    QVERIFY2(dialog->labelText().startsWith("Printing page "), qPrintable(dialog->labelText()));
    QVERIFY(dialog->maximum() > 100);
    QPushButton* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QSignalSpy ended(&a.main.Printer(), &SharedPrinter::PrintoutEnded);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 60000);
    QVERIFY(!a.main.Printer().Running());
    QCOMPARE(int(a.p.messages.size()), 1);
    QFile kept(out);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the file as it was"));
    kept.close();
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(dir_.path()).entryList({"*zelvo-print*"}, QDir::Files | QDir::Hidden).size(), 0);

    QVERIFY(a.main.Printer().PrintText({"after"}, QFont()));
    QCOMPARE(int(a.p.messages.size()), 1);
    QCOMPARE(pdftext::PageCount(out), 1);
  }

  // Print Setup while a printout runs is refused with a message, and shows no dialog: the
  // printout is handed over with the paper and orientation it was drawn for, which stay as they
  // were prepared also when the printer changes meanwhile.
  void printSetupRefusedWhileRunning() {
    AppFixture a;
    a.NewSeries(Line(3));
    QPrinter& printer = a.main.Printer().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir_.filePath("setup-refused.pdf"));
    printer.setPageOrientation(QPageLayout::Portrait);
    const QStringList lines(200000, QStringLiteral("A line of text, and one more like it."));
    QVERIFY(a.main.Printer().StartText(lines, QFont(), &a.main));
    PrintJob* job = a.main.Printer().Running();
    QVERIFY(job);
    bool setupShown = false;
    QTimer::singleShot(0, &a.main, [&] {
      if (auto* d = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget())) {
        setupShown = true;
        d->reject();
      }
    });
    a.Form(1)->PrintSetup1->trigger();
    QVERIFY(!setupShown);
    QCOMPARE(int(a.p.messages.size()), 1);
    QCOMPARE(a.p.messages[0].type, MsgType::Information);
    QVERIFY2(a.p.messages[0].text.contains("Print Setup") &&
                 a.p.messages[0].text.contains("still being printed"),
             qPrintable(a.p.messages[0].text));
    // Whatever changes the printer meanwhile, the hand-over keeps what was prepared.
    printer.setPageOrientation(QPageLayout::Landscape);
    QCOMPARE(job->Settings().Layout.orientation(), QPageLayout::Portrait);
    QSignalSpy ended(&a.main.Printer(), &SharedPrinter::PrintoutEnded);
    job->Cancel();
    QCOMPARE(ended.count(), 1);
  }

  // Cancel ends the printout at once: the progress dialog goes, and a new printout is taken
  // straight away rather than refused; the cancelled one's drawing stops soon after and leaves
  // nothing behind.
  void newPrintoutRightAfterCancel() {
    AppFixture a;
    a.NewSeries(Line(3));
    QPrinter& printer = a.main.Printer().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString out = dir_.filePath("after-cancel.pdf");
    printer.setOutputFileName(out);
    const QStringList lines(200000, QStringLiteral("A line of text, and one more like it."));
    QVERIFY(a.main.Printer().StartText(lines, QFont(), &a.main));
    QPointer<PrintJob> job = a.main.Printer().Running();
    QVERIFY(job);
    QTRY_VERIFY_WITH_TIMEOUT(job->Dialog() && job->Dialog()->isVisible(), 60000);
    QPointer<QProgressDialog> dialog = job->Dialog();
    QSignalSpy ended(&a.main.Printer(), &SharedPrinter::PrintoutEnded);
    QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    QCOMPARE(ended.count(), 1);
    QVERIFY(!a.main.Printer().Running());
    QVERIFY(!dialog || !dialog->isVisible());
    QVERIFY(a.main.Printer().StartText({"right after"}, QFont(), &a.main));
    QVERIFY(a.p.messages.empty());
    QVERIFY(a.main.Printer().Wait());
    QCOMPARE(pdftext::PageCount(out), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!job || !job->Drawing(), 5000);
    QCOMPARE(QDir(dir_.path()).entryList({"*zelvo-print*"}, QDir::Files | QDir::Hidden).size(), 0);
  }

  // Print to File writes through the file replacer every save uses: a link keeps pointing where
  // it did and its file takes the printout; a named pipe, a device or a link another user planted
  // in a shared folder is refused at once, with the reason, and stays as it was.
  void printToFileKeepsWhatIsNotAFile_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("reason");  // empty: printed
    QTest::newRow("link") << "link"
                          << "";
    QTest::newRow("named pipe") << "pipe"
                                << "Is a named pipe (FIFO), not a file";
    QTest::newRow("device") << "device"
                            << "Is a character device, not a file";
    QTest::newRow("link planted in a shared folder")
        << "planted"
        << "Is a link that another user made in the shared folder";
  }
  void printToFileKeepsWhatIsNotAFile() {
    QFETCH(QString, node);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString target = dir.filePath("out.pdf");
    const QString real = dir.filePath("real.pdf");
    const QByteArray name = QFile::encodeName(target);
    if (node == "link") {
      QVERIFY(QFile::link("real.pdf", target));
    } else if (node == "pipe") {
      QCOMPARE(::mkfifo(name.constData(), 0644), 0);
    } else if (node == "device") {
      if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("making a device needs root");
    } else {
      if (::geteuid() != 0) QSKIP("a link of another user needs root");
      const QString shared = dir.filePath("shared");
      QVERIFY(QDir().mkdir(shared));
      QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
      target = shared + "/out.pdf";
      QVERIFY(QFile::link(real, target));
      QCOMPARE(::lchown(QFile::encodeName(target).constData(), 65534, gid_t(-1)), 0);
    }
    struct stat before;
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &before), 0);
    AppFixture a;
    a.NewSeries(Line(3));
    QPrinter& printer = a.main.Printer().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    QElapsedTimer clock;
    clock.start();
    const bool printed = a.main.Printer().PrintGraph();
    QVERIFY2(clock.elapsed() < 20000, "the printout waited");
    struct stat after;
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &after), 0);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    if (reason.isEmpty()) {
      QVERIFY(printed);
      QVERIFY(a.p.messages.empty());
      QCOMPARE(pdftext::PageCount(real), 1);
      return;
    }
    QVERIFY(!printed);
    QCOMPARE(int(a.p.messages.size()), 1);
    QCOMPARE(a.p.messages[0].type, MsgType::Error);
    QVERIFY2(a.p.messages[0].text.contains(reason) && a.p.messages[0].text.contains(target),
             qPrintable(a.p.messages[0].text));
    QVERIFY(!QFileInfo::exists(real));
  }

  // Through the print server, a cancelled printout never reaches the queue; the next one does.
  void cupsCancelled() {
    CupsQueue* q = Queue();
    if (!q) QSKIP(qPrintable(queueSkip_));
    AppFixture a;
    a.NewSeries(Line(3));
    QPrinter& printer = a.main.Printer().Printer();
    printer.setPrinterName(q->Name());
    QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
    const QStringList before = q->Printed();
    const QStringList lines(200000, QStringLiteral("A line of text, and one more like it."));
    QVERIFY(a.main.Printer().StartText(lines, QFont(), &a.main));
    PrintJob* job = a.main.Printer().Running();
    QVERIFY(job);
    QTRY_VERIFY_WITH_TIMEOUT(job->Dialog() && job->Dialog()->isVisible(), 60000);
    QSignalSpy ended(&a.main.Printer(), &SharedPrinter::PrintoutEnded);
    QTest::mouseClick(job->Dialog()->findChild<QPushButton*>(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 60000);
    QVERIFY(a.p.log.isEmpty());

    QVERIFY(a.main.Printer().PrintText({"after the cancelled one"}, QFont()));
    const QString pdf = q->WaitForPdf(before);
    QVERIFY2(!pdf.isEmpty(), "no PDF arrived from the print queue within 60 s");
    QCOMPARE(pdftext::PageCount(pdf), 1);
    QStringList arrived = q->Printed();
    for (const QString& f : before)
      arrived.removeAll(f);
    QCOMPARE(arrived.size(), 1);
  }

  // Through the print server: the data tables of three series, the third long enough to run
  // onto a second page, arrive as a PDF whose texts, order, pages and colours are the
  // printout's.
  void cupsDataTables() {
    CupsQueue* q = Queue();
    if (!q) QSKIP(qPrintable(queueSkip_));
    AppFixture a;
    a.ws.MaxDataIndex = 120;
    a.NewSeries(Line(3));
    Series* fitted = a.NewSeries(Line(6));
    fitted->FitObj.FitKind = 1;
    fitted->FitObj.RunFit();
    a.NewSeries(Line(120));
    QPrinter& printer = a.main.Printer().Printer();
    printer.setPrinterName(q->Name());
    QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
    const QStringList before = q->Printed();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(a.main.Printer().PrintData());
    const QString pdf = q->WaitForPdf(before);
    QVERIFY2(!pdf.isEmpty(), "no PDF arrived from the print queue within 60 s");
    qInfo("data tables printed through CUPS in %lld ms", clock.elapsed());
    QVERIFY(a.p.log.isEmpty());

    // An A4 page, upright, between 3300 and 3508 pixels high within its margins: the last line
    // is 57 to 60. Page 1 takes the title, series 1 (3 rows, to line 14), series 2 (6 rows and
    // its fit, to line 31) and series 3's headings on line 37, then 21 to 24 of its rows; the
    // next pages start their rows on line 9 and take 49 to 52 each: three pages for 120 rows.
    const QRect paint = printer.pageLayout().paintRectPixels(SharedPrinter::Resolution);
    QVERIFY2(paint.height() >= 3300 && paint.height() <= 3508,
             qPrintable(QString::number(paint.height())));
    QCOMPARE(pdftext::PageCount(pdf), 3);

    const QString text = pdftext::LayoutText(pdf).remove(' ');
    qsizetype at = 0;
    for (const char* t :
         {"NoName.gra", "Series #1", "Index", "Series #2", "YFit", "A = 1", "B = 2", "R^2 = 1",
          "Y = A + B*X", "Series #3", "Page 2", "Series #3 (continued)", "120"}) {
      const qsizetype found = text.indexOf(QString::fromLatin1(t).remove(' '), at);
      QVERIFY2(found >= 0,
               qPrintable(QString("\"%1\" missing after offset %2:\n%3").arg(t).arg(at).arg(text)));
      at = found + 1;
    }

    // "Page 2" on line 3 and the continued heading on line 5 of the printable area.
    const double top = printer.pageLayout().paintRectPixels(SharedPrinter::Resolution).top();
    const auto lines = pdftext::Lines(pdftext::Words(pdf), SharedPrinter::Resolution, 55, top);
    QCOMPARE(lines.value("2/3"), QString("Page 2"));
    QCOMPARE(lines.value("2/5"), QString("Series #3 (continued)"));
    QCOMPARE(lines.value("2/7"), QString("Index X Y"));

    // Series 1's heading prints green, its table black.
    const QImage page = pdftext::RenderPage(pdf, 1, 100, dir_.filePath("cups-data"));
    QVERIFY(!page.isNull());
    for (const auto& w : pdftext::Words(pdf)) {
      if (w.page != 1 || w.text != "#1") continue;
      const QRect box(QPoint(int(w.xMin * 100 / 72), int(w.yMin * 100 / 72)),
                      QPoint(int(w.xMax * 100 / 72), int(w.yMax * 100 / 72)));
      QVERIFY(pdftext::CountColour(page, box, PrinterSeriesColor(1), 40) > 5);
      QCOMPARE(pdftext::CountColour(page, box, Qt::black, 40), 0);
    }
  }

  // Print Setup's orientation holds for the next printout from another window: landscape
  // chosen in the text window's Print Setup, the data window's Print Data prints across.
  void cupsOrientationKept() {
    CupsQueue* q = Queue();
    if (!q) QSKIP(qPrintable(queueSkip_));
    AppFixture a;
    a.NewSeries(Line(3));
    TSpreadF* data = a.Form(1);
    TTextF* t = a.main.NewTextWindow();
    QVERIFY(t);
    QPrinter& printer = a.main.Printer().Printer();
    printer.setPrinterName(q->Name());
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    bool landscapeChosen = false;
    QTimer::singleShot(0, &a.main, [&] {
      auto* d = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      if (auto* landscape = d->findChild<QRadioButton*>("landscape")) {
        landscape->click();
        landscapeChosen = true;
      }
      d->accept();
    });
    t->PrintSetup1->trigger();
    QVERIFY(landscapeChosen);
    bool printed = false;
    QTimer::singleShot(0, &a.main, [&] {
      if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
        printed = true;
        d->accept();
      }
    });
    const QStringList before = q->Printed();
    data->PrintData1->trigger();
    QVERIFY(printed);
    // The printout runs beside the windows: it has reached the queue once it has ended.
    QVERIFY(a.main.Printer().Wait());
    const QString pdf = q->WaitForPdf(before);
    QVERIFY(!pdf.isEmpty());
    // The server may turn the sheet rather than the page: either way the lines of text run
    // along the long side of the paper.
    const QString info = QString::fromUtf8(pdftext::Run("pdfinfo", {pdf}));
    const bool landscapeSheet = info.contains("842 x 595");
    bool found = false;
    for (const auto& w : pdftext::Words(pdf)) {
      if (w.text != "NoName.gra") continue;
      found = true;
      const bool upright = w.xMax - w.xMin > w.yMax - w.yMin;
      QVERIFY2(upright == landscapeSheet, qPrintable(info));
    }
    QVERIFY(found);
  }

  // Through the print server: a printout prepared upright is queued upright, whatever the
  // printer is set to while it is drawn.
  void cupsHandOverAsPrepared() {
    CupsQueue* q = Queue();
    if (!q) QSKIP(qPrintable(queueSkip_));
    AppFixture a;
    a.NewSeries(Line(3));
    QPrinter& printer = a.main.Printer().Printer();
    printer.setPrinterName(q->Name());
    printer.setPageOrientation(QPageLayout::Portrait);
    const QStringList before = q->Printed();
    QVERIFY(a.main.Printer().StartText(QStringList(3000, "An upright line."), QFont(), &a.main));
    printer.setPageOrientation(QPageLayout::Landscape);
    QVERIFY(a.main.Printer().Wait());
    printer.setPageOrientation(QPageLayout::Portrait);
    const QString pdf = q->WaitForPdf(before);
    QVERIFY2(!pdf.isEmpty(), "no PDF arrived from the print queue within 60 s");
    const QString info = QString::fromUtf8(pdftext::Run("pdfinfo", {pdf}));
    QVERIFY2(info.contains("595 x 842"), qPrintable(info));
  }

  // The graph through the print server: one page with the black frame and a series in its
  // printer colour (series 3 prints red).
  void cupsGraph() {
    CupsQueue* q = Queue();
    if (!q) QSKIP(qPrintable(queueSkip_));
    AppFixture a;
    a.NewSeries(Line(5));
    a.NewSeries(Line(5));
    Series* third = a.NewSeries({{1, 1}, {2, 9}, {3, 2}, {4, 8}, {5, 3}});
    third->GraphType = 1;
    a.main.ViewGraph();
    QPrinter& printer = a.main.Printer().Printer();
    printer.setPrinterName(q->Name());
    printer.setColorMode(QPrinter::Color);
    const QStringList before = q->Printed();
    QVERIFY(a.main.Printer().PrintGraph());
    const QString pdf = q->WaitForPdf(before);
    QVERIFY2(!pdf.isEmpty(), "no PDF arrived from the print queue within 60 s");
    QCOMPARE(pdftext::PageCount(pdf), 1);
    QVERIFY(a.p.log.isEmpty());
    const QImage page =
        pdftext::RenderPage(pdf, 1, SharedPrinter::Resolution, dir_.filePath("cups-graph"));
    QVERIFY(!page.isNull());
    // The frame's top and bottom edges: dark runs across half the page.
    QVERIFY(LongDarkRows(page, page.width() / 2) >= 2);
    QVERIFY(pdftext::CountColour(page, page.rect(), PrinterSeriesColor(3), 60) > 50);
  }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
