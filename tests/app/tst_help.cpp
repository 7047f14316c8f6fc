#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/Help.h"

using namespace zel;

namespace {

const QString kHelpSource = QStringLiteral(ZEL_FIXTURES "/../../resources/zel32.hlp");

const int kContexts[] = {100,  200,  300,  400,  500,  550,  560,  600,  700,  800,  900, 1000,
                         1100, 1120, 1140, 1160, 1200, 1300, 1400, 1410, 1420, 1500, 1600};

QPushButton* ViewerButton(HelpViewer* v, const QString& caption) {
  for (QPushButton* b : v->findChildren<QPushButton*>())
    if (b->text().remove(QLatin1Char('&')) == caption) return b;
  return nullptr;
}

QString ReadHelpSource() {
  QFile f(kHelpSource);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

}  // namespace

class TestHelp : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    SetHelpFile(kHelpSource);
    messages_.clear();
    SetHelpMessageHandler([this](const QString& text) { messages_ << text; });
    if (HelpViewer* v = ActiveHelpViewer()) v->hide();
  }
  void cleanup() { SetHelpMessageHandler({}); }

  void helpFileNextToProgram_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("help");
    QTest::newRow("windows exe") << "C:/Zelvo/zel32.exe"
                                 << "C:/Zelvo/zel32.hlp";
    QTest::newRow("no extension") << "/opt/zelvo/zel32"
                                  << "/opt/zelvo/zel32.hlp";
    QTest::newRow("dot in folder") << "/opt/zel.v1/zel32"
                                   << "/opt/zel.v1/zel32.hlp";
    QTest::newRow("last extension only") << "/a/zel32.tar.bin"
                                         << "/a/zel32.tar.hlp";
    QTest::newRow("bare name") << "zel32"
                               << "zel32.hlp";
  }
  void helpFileNextToProgram() {
    QFETCH(QString, program);
    QFETCH(QString, help);
    QCOMPARE(HelpFilePathFor(program), help);
  }

  void helpFileDefaultsToProgramPath() {
    SetHelpFile(QString());
    QCOMPARE(HelpFile(), HelpFilePathFor(QCoreApplication::applicationFilePath()));
    QVERIFY(HelpFile().endsWith(QStringLiteral(".hlp")));
  }

  void anchorNames() {
    QCOMPARE(HelpAnchor(100), QStringLiteral("ctx100"));
    QCOMPARE(HelpAnchor(1400), QStringLiteral("ctx1400"));
  }

  void everyContextHasATopic_data() {
    QTest::addColumn<int>("context");
    for (int c : kContexts)
      QTest::newRow(qPrintable(QString::number(c))) << c;
  }
  void everyContextHasATopic() {
    QFETCH(int, context);
    const QString html = ReadHelpSource();
    QVERIFY2(!html.isEmpty(), qPrintable(kHelpSource));
    // Exactly one anchor per context, and it heads a topic with a title.
    QCOMPARE(html.count(QStringLiteral("name=\"%1\"").arg(HelpAnchor(context))), 1);
    QVERIFY(!HelpTopicTitle(html, HelpAnchor(context)).isEmpty());
  }

  void helpLinksPointAtTopics() {
    const QString html = ReadHelpSource();
    QRegularExpression link(QStringLiteral("href=\"#(ctx\\d+)\""));
    int links = 0;
    for (auto it = link.globalMatch(html); it.hasNext();) {
      const QString anchor = it.next().captured(1);
      QVERIFY2(html.contains(QStringLiteral("name=\"%1\"").arg(anchor)), qPrintable(anchor));
      ++links;
    }
    QVERIFY(links >= 18);  // the contents list alone names every other topic
  }

  void topicsCoverTheEssentials_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QStringList>("phrases");
    QTest::newRow("main window") << 100 << QStringList{"21", "10 text windows", "F1"};
    QTest::newRow("data window") << 400
                                 << QStringList{"Enter",  "Tab",          "Shift",     "Ctrl",
                                                "Delete", "double-click", "read-only", "Cut",
                                                "Copy",   "Paste",        "Undo",      "Redo"};
    QTest::newRow("files") << 500
                           << QStringList{".prn",
                                          ".gra",
                                          ".txt",
                                          ".bmp",
                                          "F3",
                                          "recent files",
                                          "<kbd>Ctrl</kbd>+<kbd>O</kbd>",
                                          "zel32-session.conf"};
    QTest::newRow("preferences") << 1200 << QStringList{".cfg", "1 to 10000", "1 to 10"};
    QTest::newRow("fit") << 1400 << QStringList{"Power Fit", "Exponential Fit", "Clear Fit"};
    QTest::newRow("export") << 560
                            << QStringList{"PNG",   "SVG", "PDF",        "BMP",       "Screen",
                                           "Paper", "DPI", "1181 x 886", "Copy Graph"};
    QTest::newRow("zelbatch") << 1600
                              << QStringList{"--style paper", "--dpi",    "--fit K",     "--title",
                                             "--xtitle",      "--ytitle", "--auto-scale"};
  }
  void topicsCoverTheEssentials() {
    QFETCH(int, context);
    QFETCH(QStringList, phrases);
    // The text of one topic: from its anchor to the next rule.
    const QString html = ReadHelpSource();
    const int start = html.indexOf(QStringLiteral("name=\"%1\"").arg(HelpAnchor(context)));
    QVERIFY(start >= 0);
    const int end = html.indexOf(QStringLiteral("<hr>"), start);
    const QString topic = html.mid(start, end < 0 ? -1 : end - start);
    for (const QString& phrase : phrases)
      QVERIFY2(topic.contains(phrase), qPrintable(phrase));
  }

  void showHelpOpensViewerAtTopic() {
    QCOMPARE(ShowHelp(1400), HelpResult::Shown);
    HelpViewer* v = ActiveHelpViewer();
    QVERIFY(v);
    QVERIFY(v->isVisible());
    QCOMPARE(v->windowTitle(), QStringLiteral("Zelvo Graphics Help"));
    QCOMPARE(v->CurrentAnchor(), QStringLiteral("ctx1400"));
    QCOMPARE(v->CurrentTopicTitle(), QStringLiteral("Regression Fit"));
    QVERIFY(v->Browser()->toPlainText().contains(QStringLiteral("Natural Log Fit")));
  }

  void viewerIsReusedAndFollowsTopics() {
    QCOMPARE(ShowHelp(700), HelpResult::Shown);
    HelpViewer* first = ActiveHelpViewer();
    QCOMPARE(ShowHelp(1500), HelpResult::Shown);
    QCOMPARE(ActiveHelpViewer(), first);
    QCOMPARE(first->CurrentAnchor(), QStringLiteral("ctx1500"));
    QCOMPARE(first->CurrentTopicTitle(), QStringLiteral("Scale"));

    // Back returns to the grid topic, Forward to the scale topic again.
    QPushButton* back = ViewerButton(first, QStringLiteral("Back"));
    QPushButton* forward = ViewerButton(first, QStringLiteral("Forward"));
    QVERIFY(back && forward);
    QVERIFY(back->isEnabled());
    back->click();
    QCOMPARE(first->CurrentAnchor(), QStringLiteral("ctx700"));
    QVERIFY(forward->isEnabled());
    forward->click();
    QCOMPARE(first->CurrentAnchor(), QStringLiteral("ctx1500"));
  }

  void newHelpFileStartsFreshHistory() {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("zel32.hlp"));
    QVERIFY(QFile::copy(kHelpSource, copy));
    ShowHelp(1000);
    SetHelpFile(copy);
    QCOMPARE(ShowHelp(600), HelpResult::Shown);
    HelpViewer* v = ActiveHelpViewer();
    QCOMPARE(v->Browser()->source().toLocalFile(), copy);
    QCOMPARE(v->CurrentTopicTitle(), QStringLiteral("Graph Type"));
    QVERIFY(!ViewerButton(v, QStringLiteral("Back"))->isEnabled());
    QVERIFY(!ViewerButton(v, QStringLiteral("Forward"))->isEnabled());
    v->hide();
    SetHelpFile(kHelpSource);
    ShowHelp(100);
  }

  void topicScrolledIntoView() {
    QCOMPARE(ShowHelp(100), HelpResult::Shown);
    HelpViewer* v = ActiveHelpViewer();
    QScrollBar* bar = v->Browser()->verticalScrollBar();
    const int atContents = bar->value();
    QVERIFY(atContents < 50);                     // the contents head the file
    QCOMPARE(ShowHelp(1500), HelpResult::Shown);  // the last topic lies far down
    QTRY_VERIFY(bar->value() > atContents + 200);
    QCOMPARE(ShowHelp(100), HelpResult::Shown);
    QTRY_COMPARE(bar->value(), atContents);
  }

  void unknownContextShowsContents() {
    QCOMPARE(ShowHelp(4242), HelpResult::Shown);
    QCOMPARE(ActiveHelpViewer()->CurrentAnchor(), QStringLiteral("ctx100"));
  }

  void contentsButtonGoesHome() {
    ShowHelp(900);
    HelpViewer* v = ActiveHelpViewer();
    QPushButton* contents = ViewerButton(v, QStringLiteral("Contents"));
    QVERIFY(contents);
    contents->click();
    QCOMPARE(v->CurrentAnchor(), QStringLiteral("ctx100"));
  }

  void escapeClosesViewer() {
    ShowHelp(300);
    HelpViewer* v = ActiveHelpViewer();
    QVERIFY(v->isVisible());
    QTest::keyClick(v, Qt::Key_Escape);
    QVERIFY(!v->isVisible());
  }

  void viewerDoesNotKeepProgramAlive() {
    ShowHelp(100);
    QVERIFY(!ActiveHelpViewer()->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!ActiveHelpViewer()->parentWidget());  // a window of its own, like the system viewer
  }

  void viewerFitsTheScreen() {
    ShowHelp(100);
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize s = ActiveHelpViewer()->size();
    QVERIFY(s.width() <= avail.width() && s.height() <= avail.height());
    QVERIFY(s.width() >= 200 && s.height() >= 200);
  }

  void missingFileIsReported() {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("zel32.hlp"));
    SetHelpFile(missing);
    QCOMPARE(ShowHelp(400), HelpResult::FileMissing);
    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_.front().contains(QDir::toNativeSeparators(missing)));
    QVERIFY(messages_.front().contains(QStringLiteral("help file")));
    QVERIFY(!ActiveHelpViewer() || !ActiveHelpViewer()->isVisible());
  }

  void contextsInheritFromParents() {
    QWidget top;
    SetHelpContext(&top, 550);
    auto* panel = new QWidget(&top);
    auto* edit = new QLineEdit(panel);
    QCOMPARE(HelpContextOf(edit), 550);
    SetHelpContext(panel, 1120);
    QCOMPARE(HelpContextOf(edit), 1120);
    SetHelpContext(edit, 1140);
    QCOMPARE(HelpContextOf(edit), 1140);
    QCOMPARE(HelpContextOf(static_cast<QWidget*>(nullptr)), 0);
    QWidget bare;
    QCOMPARE(HelpContextOf(&bare), 0);
    QCOMPARE(HelpContextForKey(&bare), DefaultHelpContext);
  }

  void menuEntriesTakeTheirMenusContext() {
    QWidget owner;
    SetHelpContext(&owner, 100);
    QMenu menu(&owner);
    SetHelpContext(&menu, 500);
    QAction* open = menu.addAction(QStringLiteral("&Open"));
    QAction* print = menu.addAction(QStringLiteral("Print &Data"));
    SetHelpContext(print, 1300);
    QMenu* legend = menu.addMenu(QStringLiteral("L&egend"));
    SetHelpContext(legend, 900);
    QAction* mainTitle = legend->addAction(QStringLiteral("&Main"));

    QCOMPARE(HelpContextOf(open), 500);
    QCOMPARE(HelpContextOf(print), 1300);
    QCOMPARE(HelpContextOf(legend->menuAction(), &menu), 900);
    QCOMPARE(HelpContextOf(mainTitle), 900);

    menu.setActiveAction(print);
    QCOMPARE(HelpContextForKey(&menu), 1300);
    menu.setActiveAction(open);
    QCOMPARE(HelpContextForKey(&menu), 500);
  }

  void f1OnWidgetOpensItsTopic() {
    InstallHelpKey(*qApp);
    QDialog dialog;
    SetHelpContext(&dialog, 700);
    auto* edit = new QLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    dialog.show();
    QTest::keyClick(edit, Qt::Key_F1);
    HelpViewer* v = ActiveHelpViewer();
    QVERIFY(v && v->isVisible());
    QCOMPARE(v->CurrentAnchor(), QStringLiteral("ctx700"));
    QCOMPARE(v->CurrentTopicTitle(), QStringLiteral("Grid"));
    QVERIFY(edit->text().isEmpty());  // the key went to help, not into the field
  }

  void helpFromModalDialogIsUsable() {
    InstallHelpKey(*qApp);
    QDialog dialog;
    SetHelpContext(&dialog, 1200);
    bool modalViewer = false, topicShown = false;
    QTimer::singleShot(0, &dialog, [&] {
      QTest::keyClick(&dialog, Qt::Key_F1);
      HelpViewer* v = ActiveHelpViewer();
      topicShown = v && v->isVisible() && v->CurrentAnchor() == QStringLiteral("ctx1200");
      // Above a modal dialog the viewer is modal itself, so the dialog does not block it.
      modalViewer = QApplication::activeModalWidget() == v;
      QTest::keyClick(v, Qt::Key_Escape);
      dialog.reject();
    });
    dialog.exec();
    QVERIFY(topicShown);
    QVERIFY(modalViewer);
    // Opened later from an ordinary window, it no longer blocks the program.
    ShowHelp(100);
    QCOMPARE(ActiveHelpViewer()->windowModality(), Qt::NonModal);
  }

  void f1WithoutContextOpensContents() {
    InstallHelpKey(*qApp);
    QWidget plain;
    plain.show();
    ShowHelp(1500);
    QTest::keyClick(&plain, Qt::Key_F1);
    QCOMPARE(ActiveHelpViewer()->CurrentAnchor(), QStringLiteral("ctx100"));
  }

  void f1InOpenMenuUsesHighlightedEntry() {
    InstallHelpKey(*qApp);
    QWidget owner;
    SetHelpContext(&owner, 100);
    QMenu menu(&owner);
    SetHelpContext(&menu, 1100);
    QAction* sort = menu.addAction(QStringLiteral("Sort X &Ascending"));
    QAction* operate = menu.addAction(QStringLiteral("&Operate on Cells"));
    SetHelpContext(operate, 1120);
    owner.show();
    menu.popup(QPoint(10, 10));
    QTRY_VERIFY(menu.isVisible());
    menu.setActiveAction(operate);
    QTest::keyClick(&menu, Qt::Key_F1);
    QCOMPARE(ActiveHelpViewer()->CurrentAnchor(), QStringLiteral("ctx1120"));
    QVERIFY(!menu.isVisible());  // the menu gave way to help

    menu.popup(QPoint(10, 10));
    QTRY_VERIFY(menu.isVisible());
    menu.setActiveAction(sort);
    QTest::keyClick(&menu, Qt::Key_F1);
    QCOMPARE(ActiveHelpViewer()->CurrentAnchor(), QStringLiteral("ctx1100"));
  }

  void f1WithModifierIsNotHelp() {
    InstallHelpKey(*qApp);
    ShowHelp(300);
    QWidget w;
    SetHelpContext(&w, 600);
    w.show();
    QTest::keyClick(&w, Qt::Key_F1, Qt::ControlModifier);
    QCOMPARE(ActiveHelpViewer()->CurrentAnchor(), QStringLiteral("ctx300"));
  }

  void f1WithMissingFileGivesMessage() {
    InstallHelpKey(*qApp);
    SetHelpFile(QStringLiteral("/nonexistent/folder/zel32.hlp"));
    QWidget w;
    SetHelpContext(&w, 400);
    w.show();
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(messages_.size(), 1);
  }

 private:
  QStringList messages_;
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
