// Files given on the command line, dropped on the main window or chosen in a dialog open by
// their kind, and the program keeps their names whole, so that a save goes back where the file
// came from.
#include <QtTest>

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "AppFixture.h"
#include "EngineFixture.h"
#include "ModalDialog.h"
#include "app/core/QtPrompter.h"
#include "app/dialogs/ImportF.h"
#include "app/graph/GraphF.h"
#include "engine/files/GraphFile.h"

using namespace zel;

namespace {

// Three lines of three numbers: a data file of two series. Read as a graph file it would be
// one series numbered 7 of four rows of 0, drawn on log axes.
const QByteArray kThreeColumns = "1 2 3\r\n4 5 6\r\n7 8 9\r\n";

QByteArray TwentyPoints() {
  QByteArray text;
  for (int i = 1; i <= 20; ++i)
    text += QByteArray::number(i) + ' ' + QByteArray::number(i * i) + "\r\n";
  return text;
}

// The working folder for one test, put back afterwards.
struct WorkingFolder {
  QString old = QDir::currentPath();
  explicit WorkingFolder(const QString& folder) { QDir::setCurrent(folder); }
  ~WorkingFolder() { QDir::setCurrent(old); }
};

// The program started with these arguments, once it has dealt with them.
struct Started {
  ScriptedPrompter p;
  Workspace ws{p};
  TMDIMainF main;
  explicit Started(const QStringList& args) : main(ws, args) {
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY(main.CommandLineDone());
  }
  ~Started() {
    main.CloseAll(true);
    AppFixture::Settle();
  }
};

QAction* MenuEntry(TMDIMainF& main, const QString& text) {
  for (QMenu* m : main.BarMenus())
    for (QAction* a : m->actions())
      if (a->text() == text) return a;
  return nullptr;
}

}  // namespace

class TestOpenByKind : public QObject {
  Q_OBJECT

 private slots:
  // A data file opens as one, whatever it holds, and a graph file of another name as a graph.
  void commandLineOpensByKind_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("rows");  // of the series made, in order
    QTest::addColumn<bool>("graph");       // a graph window shows
    QTest::newRow("three columns") << "pts.prn" << kThreeColumns << QList<int>{3, 3} << false;
    QTest::newRow("two columns of twenty points")
        << "pts.prn" << TwentyPoints() << QList<int>{20} << false;
    QTest::newRow("upper-case name") << "PTS.PRN" << kThreeColumns << QList<int>{3, 3} << false;
    QTest::newRow("another name reads as a graph file")
        << "pts.bak" << kThreeColumns << QList<int>{4} << true;
  }
  void commandLineOpensByKind() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, rows);
    QFETCH(bool, graph);
    QTemporaryDir dir;
    const QString path = WriteFile(dir, name, bytes);
    Started s({path});
    QList<int> made;
    for (const Series* series : s.ws.SpreadList)
      made << series->MaxIndex;
    QCOMPARE(made, rows);
    QCOMPARE(s.main.GraphF != nullptr, graph);
    QVERIFY(s.p.log.isEmpty());
    if (!graph) {
      QCOMPARE(s.ws.GraFileName, NoGraphFileName);
      QVERIFY(!s.ws.LogX && !s.ws.LogY);
      QCOMPARE(s.ws.SpreadList.back()->DataFileName, path);
      QCOMPARE(s.ws.SpreadList[0]->Cell(ColY, 3), QString(rows[0] == 3 ? "8" : "9"));
    }
  }

  // A .csv is a table for the import preview even when it holds a graph file.
  void commandLineShowsATableInThePreview() {
    QTemporaryDir dir;
    const QString gra = dir.filePath("g.gra");
    {
      ScriptedPrompter p;
      Workspace ws(p);
      AddSeries(ws, {{1, 2}, {2, 3}});
      QVERIFY(WriteGraph(ws, gra));
    }
    const QString csv = dir.filePath("g.csv");
    QVERIFY(QFile::copy(gra, csv));
    bool previewed = false;
    OnModal<TImportF>([&](TImportF* d) {
      previewed = true;
      QTest::keyClick(d, Qt::Key_Escape);
    });
    Started s({csv});
    QVERIFY(previewed);
    QVERIFY(s.ws.SpreadList.empty());
    QCOMPARE(s.ws.GraFileName, NoGraphFileName);
  }

  // Dropped on a workspace with series, a data file adds its series without a question.
  void droppedDataFileAddsItsSeries() {
    AppFixture a;
    QTemporaryDir dir;
    const QString prn = WriteFile(dir, "pts.prn", kThreeColumns);
    Series* mine = a.NewSeries({{5, 5}});
    a.p.Clear();
    Drop(a.main, {prn});
    QTRY_COMPARE(int(a.ws.SpreadList.size()), 3);
    QVERIFY(a.p.log.isEmpty());
    QCOMPARE(a.ws.SpreadList[0], mine);
    QCOMPARE(mine->Cell(ColX, 1), QString("5"));
    QCOMPARE(a.ws.SpreadList[1]->Cell(ColY, 2), QString("5"));
    QCOMPARE(a.ws.SpreadList[2]->Cell(ColY, 2), QString("6"));
    QCOMPARE(a.ws.GraFileName, NoGraphFileName);
  }

  // A graph file opened by a relative name is saved back into its own folder: Save Graph
  // proposes it there, and taking that name writes over it without a question.
  void graphFromARelativeNameSavesInPlace() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("gk"));
    const QString whole = dir.filePath("gk/T.gra");
    {
      ScriptedPrompter p;
      Workspace ws(p);
      AddSeries(ws, {{1, 2}, {2, 3}});
      QVERIFY(WriteGraph(ws, whole));
    }
    const QByteArray before = Contents(whole);
    WorkingFolder here(dir.path());
    Started s({"gk/T.gra"});
    QCOMPARE(s.ws.GraFileName, whole);
    QVERIFY(s.main.GraphF);
    QCOMPARE(s.main.Recent().Files().front().Path, whole);
    s.ws.MainTitle1 = "Changed";
    // Ctrl+S in the graph window, and the name the dialog offers taken.
    s.p.files.push_back({true, whole, 0});
    s.main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(s.main.GraphF->Outer()));
    QTRY_VERIFY(FocusWidget());
    QTest::keyClick(FocusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(s.p.log, QStringList{"save"});
    QCOMPARE(s.p.fileRequests[0].FileName, dir.filePath("gk/T"));
    QVERIFY(Contents(whole) != before);
    QVERIFY(Contents(whole).contains("Changed"));
    QVERIFY(!QFileInfo::exists(dir.filePath("T.gra")));
  }

  // A name the open dialog gives relative to the working folder is kept whole.
  void openDialogNameIsKeptWhole() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("gk"));
    WriteFile(dir, "gk/d.prn", kThreeColumns);
    WorkingFolder here(dir.path());
    AppFixture a;
    a.p.files.push_back({true, "gk/d.prn", 1});
    QTest::keyClick(FocusWidget() ? FocusWidget() : &a.main, Qt::Key_F3);
    QTRY_COMPARE(int(a.ws.SpreadList.size()), 2);
    QCOMPARE(a.ws.SpreadList.back()->DataFileName, dir.filePath("gk/d.prn"));
  }

  // A data file opened by a relative name: Save Data proposes it in its own folder.
  void dataFromARelativeNameSavesInPlace() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("gk"));
    WriteFile(dir, "gk/d.prn", TwentyPoints());
    WorkingFolder here(dir.path());
    Started s({"gk/d.prn"});
    QCOMPARE(s.ws.SpreadList.size(), size_t(1));
    Series* series = s.ws.SpreadList[0];
    QCOMPARE(series->DataFileName, dir.filePath("gk/d.prn"));
    ActivateSeriesWindow(s.main, series->SeriesNumber);
    QAction* save = MenuEntry(s.main, "&Save Data");
    QVERIFY(save);
    s.p.files.push_back({false, {}, 0});
    save->trigger();
    QCOMPARE(s.p.fileRequests.size(), size_t(1));
    QCOMPARE(s.p.fileRequests[0].FileName, dir.filePath("gk/d"));
  }

  // The file chooser itself opens in the folder of a relative name and gives the name back
  // whole; Enter takes the name offered.
  void fileChooserOpensInTheFolderOfARelativeName() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("gk"));
    WriteFile(dir, "gk/T.gra", "1\r\n");
    WorkingFolder here(dir.path());
    QtPrompter prompter;
    FileDialogRequest request;
    request.Title = "Save Graph";
    request.Filter = "Graph File|*.gra";
    request.FilterIndex = 1;
    request.DefaultExt = "gra";
    request.FileName = "gk/T";
    QString shown;
    OnModal<QFileDialog>([&](QFileDialog* d) {
      shown = d->directory().absolutePath();
      QTest::keyClick(FocusWidget(), Qt::Key_Return);
    });
    QVERIFY(prompter.SaveFileName(request));
    QCOMPARE(shown, dir.filePath("gk"));
    QCOMPARE(request.FileName, dir.filePath("gk/T.gra"));
  }
};

QTEST_MAIN(TestOpenByKind)
#include "tst_openbykind.moc"
