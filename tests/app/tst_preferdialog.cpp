/*
 * Exercises TPreferF, the dialog that edits four workspace values and stores them in a small text
 * file. A test builds its own App with a temporary folder, puts values in the workspace, and then
 * either calls the dialog's handlers directly or drives it with real input through RunModal.
 * FormShow has to come before any edit, because it loads the controls from the workspace. Results
 * are read back from the workspace, from the exact bytes of the file, and from the beeps and
 * messages the fixture records.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "AppFixture.h"
#include "EngineFixture.h"
#include "app/dialogs/PreferF.h"
#include "app/dialogs/RadioGroup.h"
#include "engine/files/Preferences.h"
#include "platform/Help.h"

using namespace zel;

namespace {

// Adjacent literals are joined before QStringLiteral sees them, so ZEL_FIXTURES has to be a string
// literal macro, not a variable.
const QString kHelpSource = QStringLiteral(ZEL_FIXTURES "/../../resources/zel32.hlp");

struct App : AppFixture {
  // Members are initialised in declaration order: path needs dir, and dialog needs path and the
  // main window from the base class. Reordering them would use one before it exists.
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("zel32.cfg"));
  TPreferF* dialog = new TPreferF(main, path);  // owned by the main window
  App() : AppFixture(QSize(), QPoint(40, 40)) {}
  // Sets the workspace only and leaves the file alone, so a test can make the two differ on
  // purpose. The arguments follow the order of the lines in the file.
  void Prefs(int maxDataIndex, int barWidth, int reserved, int printerOption) {
    ws.MaxDataIndex = maxDataIndex;
    ws.BarWidth = barWidth;
    ws.CfgReserved = reserved;
    ws.PrinterOption = printerOption;
  }
  // Same order as the four lines of the file, which lets okWithChangeWritesTheFile build the
  // expected bytes straight from such a list.
  QList<int> Values() const {
    return {ws.MaxDataIndex, ws.BarWidth, ws.CfgReserved, ws.PrinterOption};
  }
  // A file whose bytes and time show any rewrite: line feeds only, dated in the past.
  void PutOldFile(const QByteArray& bytes) {
    QFile f(path);
    // A failing check in this helper returns from the helper only; the calling test carries on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
    QVERIFY(f.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)),
                          QFileDevice::FileModificationTime));
  }
  // A new QFileInfo each time, because one kept from an earlier call could return its cached time.
  QDateTime Modified() const { return QFileInfo(path).lastModified(); }
  // Runs `script` once the modal dialog is up, then shows it modally; returns exec's result.
  int RunModal(std::function<void(TPreferF&)> script) {
    // Tells a script that ran from a modal loop that ended before the script got its turn.
    bool ran = false;
    // Tries again every 5 ms until the dialog is visible. It refers to itself and to the locals by
    // reference, which works while exec() keeps this stack frame alive.
    std::function<void()> step = [&] {
      if (!dialog->isVisible()) {
        QTimer::singleShot(5, step);
        return;
      }
      // Set before the script starts, so a script that stops at a failed check still counts as
      // run.
      ran = true;
      script(*dialog);
      // A script that failed half-way must not leave the loop running.
      if (dialog->isVisible()) dialog->reject();
    };
    // Has to be queued before exec(), which blocks; the timer then fires inside the dialog's own
    // event loop.
    QTimer::singleShot(0, step);
    const int result = dialog->exec();
    // On failure QVERIFY does a plain return, which does not compile in a function returning int;
    // the void lambda gives it a place to return from.
    [&] { QVERIFY(ran); }();
    return result;
  }
};

}  // namespace

// Qt Test runs the private slots as tests, feeds a test the rows of the slot with the same name
// plus _data, and calls init and cleanup around each row.
class TestPreferDialog : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    SetHelpMessageHandler([](const QString&) {});
  }
  void cleanup() {
    SetHelpMessageHandler({});
    // Also runs after a test that failed before hiding the viewer itself, so the next test does
    // not find it still active.
    if (HelpViewer* v = ActiveHelpViewer()) v->hide();
  }

  void controlsAndTexts() {
    App a;
    TPreferF& d = *a.dialog;
    // The texts here are compared exactly, spelling and double spaces included.
    QCOMPARE(d.windowTitle(), QStringLiteral("Perferences  Dialog"));
    QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(d.isModal());
    QCOMPARE(HelpContextOf(&d), 1200);
    // The doubled ampersand shows as one.
    QCOMPARE(d.PreferBox1->title(), QStringLiteral("Data Set Size && Graph Bar Width"));
    QCOMPARE(d.Label1->text(), QStringLiteral("Max Data  Index [ 1..10000 ]"));
    QCOMPARE(d.Label2->text(), QStringLiteral("Bar Width [ 1..10 ]"));
    QCOMPARE(d.MaxLenth1->parentWidget(), d.PreferBox1);
    QCOMPARE(d.BarWidth1->parentWidget(), d.PreferBox1);
    QCOMPARE(d.RadioGroup1->title(), QStringLiteral("Printer Minor Grid Color"));
    QStringList colours;
    for (int i = 0; i < d.RadioGroup1->Count(); ++i)
      colours << d.RadioGroup1->Button(i)->text();
    // The order matters as well as the texts: the item's index becomes part of PrinterOption.
    QCOMPARE(colours, (QStringList{"Default (Gray)", "Light Gray", "Black", "Dotted Black"}));
    QCOMPARE(d.RadioGroup2->title(), QStringLiteral("Printer Font Size"));
    QCOMPARE(d.RadioGroup2->Count(), 2);
    QCOMPARE(d.RadioGroup2->Button(0)->text(), QStringLiteral("Default"));
    QCOMPARE(d.RadioGroup2->Button(1)->text(), QStringLiteral("Large"));
    QCOMPARE(d.OKBtn->text(), QStringLiteral("OK"));
    QVERIFY(d.OKBtn->isDefault());
    QCOMPARE(d.CancelBtn->text(), QStringLiteral("Cancel"));
    QCOMPARE(d.Button1->text(), QStringLiteral("Help"));
    QCOMPARE(d.PreferencesPath(), a.path);
  }

  // PrinterOption packs both radio groups as colour + 4 * font. Option 6, for example, gives 6 % 4
  // = 2 (Black) and 6 / 4 = 1 (Large).
  void formShowFillsTheControls_data() {
    QTest::addColumn<int>("printerOption");
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("font");
    for (int option = 0; option < 8; ++option)
      QTest::addRow("option %d", option) << option << option % 4 << option / 4;
    // Values from outside the dialog show as the nearest item.
    QTest::newRow("option 99") << 99 << 3 << 1;
    // The dialog has to limit the value before splitting it: in C++ -3 % 4 is -3, which is no
    // item. In the same way 99 shows as 7, the last colour and the large font.
    QTest::newRow("option -3") << -3 << 0 << 0;
  }
  void formShowFillsTheControls() {
    QFETCH(int, printerOption);
    QFETCH(int, colour);
    QFETCH(int, font);
    App a;
    a.Prefs(2500, 6, 0, printerOption);
    // Starts as the opposite of the expected value, so the check further down passes only if
    // showing the dialog sets it.
    a.ws.LargeFontShown = font == 0;
    a.dialog->show();
    TPreferF& d = *a.dialog;
    QCOMPARE(d.MaxLenth1->text(), QStringLiteral("2500"));
    QCOMPARE(d.MaxLenth1->selectedText(), QStringLiteral("2500"));
    QCOMPARE(d.focusWidget(), d.MaxLenth1);
    QCOMPARE(d.BarWidth1->text(), QStringLiteral("6"));
    QCOMPARE(d.RadioGroup1->ItemIndex(), colour);
    QVERIFY(d.RadioGroup1->Button(colour)->isChecked());
    QCOMPARE(d.RadioGroup2->ItemIndex(), font);
    QCOMPARE(a.ws.LargeFontShown, font == 1);
    d.reject();
  }

  void placedAtTheLowerRight() {
    App a;
    a.main.resize(700, 520);
    a.dialog->show();
    const QRect main = a.main.frameGeometry();
    const QRect dlg = a.dialog->frameGeometry();
    // The dialog's frame ends 30 pixels inside the main window's right and bottom edges. With a
    // main frame at 40 that is 700 wide and a dialog 300 wide, left is 40 + 700 - 300 - 30 = 410.
    // QRect::right() is not used because it is one less than left + width.
    QCOMPARE(dlg.left(), main.left() + main.width() - dlg.width() - 30);
    QCOMPARE(dlg.top(), main.top() + main.height() - dlg.height() - 30);
    a.dialog->reject();
  }

  void okWithoutChangeWritesNothing() {
    App a;
    a.Prefs(250, 3, 9, 6);
    // The dialog writes CR LF, so these bare line feeds would reveal a rewrite even with the same
    // four values.
    const QByteArray bytes = Bytes("250\n3\n9\n6\n");
    a.PutOldFile(bytes);
    const QDateTime before = a.Modified();
    a.dialog->FormShow();
    a.dialog->OKBtnClick();
    QCOMPARE(a.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(Contents(a.path), bytes);
    QCOMPARE(a.Modified(), before);
    QCOMPARE(a.Values(), (QList<int>{250, 3, 9, 6}));
    QVERIFY(a.p.log.isEmpty());
  }

  void noFileIsMadeUntilSomethingChanges() {
    App a;
    QCOMPARE(ReadPreferences(a.ws, a.path), PreferencesRead::NoFile);
    QCOMPARE(a.Values(), (QList<int>{10, 1, 0, 0}));
    a.dialog->FormShow();
    // Choosing an item and choosing it back is no change.
    a.dialog->RadioGroup2->SetItemIndex(1);
    a.dialog->RadioGroup2->SetItemIndex(0);
    a.dialog->OKBtnClick();
    QVERIFY(!QFileInfo::exists(a.path));
    // Loads the controls again, so the edit below is measured against the current workspace.
    a.dialog->FormShow();
    a.dialog->BarWidth1->setText(QStringLiteral("2"));
    a.dialog->OKBtnClick();
    QCOMPARE(Contents(a.path), Bytes("10\r\n2\r\n0\r\n0\r\n"));
  }

  void okWithChangeWritesTheFile_data() {
    QTest::addColumn<int>("printerOption");
    QTest::addColumn<QString>("maxText");
    QTest::addColumn<QString>("barText");
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("font");
    // The four workspace values expected after OK. The third is the reserved 5, which no control
    // shows; the last is colour + 4 * font, so Dotted Black with Large gives 3 + 4 = 7.
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("rows up to the limit") << 0 << "10000"
                                          << "3" << 0 << 0 << QList<int>{10000, 3, 5, 0};
    QTest::newRow("bar width ten") << 0 << "250"
                                   << "10" << 0 << 0 << QList<int>{250, 10, 5, 0};
    QTest::newRow("dotted black and large") << 0 << "250"
                                            << "3" << 3 << 1 << QList<int>{250, 3, 5, 7};
    QTest::newRow("large only") << 1 << "250"
                                << "3" << 1 << 1 << QList<int>{250, 3, 5, 5};
    QTest::newRow("large back to default") << 6 << "250"
                                           << "3" << 2 << 0 << QList<int>{250, 3, 5, 2};
    QTest::newRow("colour only, large kept") << 4 << "250"
                                             << "3" << 1 << 1 << QList<int>{250, 3, 5, 5};
    // Colour 2 and font 1 are what option 6 already shows, so only the row limit differs.
    QTest::newRow("rows only, printer kept") << 6 << "1"
                                             << "3" << 2 << 1 << QList<int>{1, 3, 5, 6};
    QTest::newRow("blanks around a number") << 0 << " 42 "
                                            << "+4" << 0 << 0 << QList<int>{42, 4, 5, 0};
  }
  void okWithChangeWritesTheFile() {
    QFETCH(int, printerOption);
    QFETCH(QString, maxText);
    QFETCH(QString, barText);
    QFETCH(int, colour);
    QFETCH(int, font);
    QFETCH(QList<int>, values);
    App a;
    a.Prefs(250, 3, 5, printerOption);
    // The last line is 0 even in rows whose workspace holds another printer option. The expected
    // file therefore shows that OK writes all four values from the workspace instead of patching
    // the old text.
    a.PutOldFile(Bytes("250\n3\n5\n0\n"));
    a.dialog->FormShow();
    a.dialog->MaxLenth1->setText(maxText);
    a.dialog->BarWidth1->setText(barText);
    a.dialog->RadioGroup1->SetItemIndex(colour);
    a.dialog->RadioGroup2->SetItemIndex(font);
    a.dialog->OKBtnClick();
    QCOMPARE(a.Values(), values);
    QByteArray expected;
    for (int v : values)
      expected += QByteArray::number(v) + "\r\n";
    QCOMPARE(Contents(a.path), expected);
    QCOMPARE(a.p.beeps, 0);
    QVERIFY(a.p.messages.empty());
  }

  // The two entries are judged separately: a wrong one beeps and keeps its old value, while a
  // valid one beside it is still taken. Two wrong entries beep twice.
  void invalidEntriesBeepAndKeepTheOldValue_data() {
    QTest::addColumn<QString>("maxText");
    QTest::addColumn<QString>("barText");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("maxDataIndex");
    QTest::addColumn<int>("barWidth");
    QTest::newRow("rows 0") << "0"
                            << "3" << 1 << 250 << 3;
    QTest::newRow("rows 10001") << "10001"
                                << "3" << 1 << 250 << 3;
    QTest::newRow("rows negative") << "-1"
                                   << "3" << 1 << 250 << 3;
    // One more than the largest 32-bit signed integer, so it must be refused and not wrap to a
    // negative number.
    QTest::newRow("rows above int32") << "2147483648"
                                      << "3" << 1 << 250 << 3;
    QTest::newRow("rows real") << "1.5"
                               << "3" << 1 << 250 << 3;
    QTest::newRow("rows empty") << ""
                                << "3" << 1 << 250 << 3;
    QTest::newRow("bar 0") << "250"
                           << "0" << 1 << 250 << 3;
    QTest::newRow("bar 11") << "250"
                            << "11" << 1 << 250 << 3;
    QTest::newRow("bar text, rows taken") << "777"
                                          << "wide" << 1 << 777 << 3;
    QTest::newRow("rows text, bar taken") << "many"
                                          << "9" << 1 << 250 << 9;
    QTest::newRow("both wrong") << "x"
                                << "+-2" << 2 << 250 << 3;
    // Arabic-Indic digits for 12: a number in range, but not in ASCII digits, so it is refused.
    QTest::newRow("other digits") << QString::fromUtf8("\u0661\u0662") << "3" << 1 << 250 << 3;
  }
  void invalidEntriesBeepAndKeepTheOldValue() {
    QFETCH(QString, maxText);
    QFETCH(QString, barText);
    QFETCH(int, beeps);
    QFETCH(int, maxDataIndex);
    QFETCH(int, barWidth);
    App a;
    a.Prefs(250, 3, 0, 0);
    a.dialog->FormShow();
    a.dialog->MaxLenth1->setText(maxText);
    a.dialog->BarWidth1->setText(barText);
    a.dialog->OKBtnClick();
    QCOMPARE(a.p.beeps, beeps);
    QCOMPARE(a.ws.MaxDataIndex, maxDataIndex);
    QCOMPARE(a.ws.BarWidth, barWidth);
    QVERIFY(a.p.messages.empty());
    // The file is written only when a valid entry changed something.
    const bool changed = maxDataIndex != 250 || barWidth != 3;
    QCOMPARE(QFileInfo::exists(a.path), changed);
    if (changed)
      QCOMPARE(Contents(a.path), QByteArray::number(maxDataIndex) + "\r\n" +
                                     QByteArray::number(barWidth) + "\r\n0\r\n0\r\n");
    // A wrong entry does not keep the dialog open; OK still closes it as accepted.
    QCOMPARE(a.dialog->result(), int(QDialog::Accepted));
  }

  void reservedValueIsWrittenBack() {
    App a;
    // 20000 and 0 lie outside their ranges and the fourth line is absent. Reading falls back to
    // 10, 1 and 0 for these and keeps the 5.
    a.PutOldFile(Bytes("20000\n0\n5\n"));
    QCOMPARE(ReadPreferences(a.ws, a.path), PreferencesRead::Read);
    QCOMPARE(a.Values(), (QList<int>{10, 1, 5, 0}));
    // Reading alone has already rewritten the file, with the corrected values and CR LF, before
    // the dialog is used.
    QCOMPARE(Contents(a.path), Bytes("10\r\n1\r\n5\r\n0\r\n"));
    a.dialog->FormShow();
    a.dialog->RadioGroup1->SetItemIndex(3);
    a.dialog->RadioGroup2->SetItemIndex(1);
    a.dialog->OKBtnClick();
    QCOMPARE(a.ws.PrinterOption, 7);
    QCOMPARE(Contents(a.path), Bytes("10\r\n1\r\n5\r\n7\r\n"));
  }

  void writeFailureIsReportedAndTheValuesStay() {
    App a;
    const QString folder = a.dir.filePath(QStringLiteral("missing"));
    // A second dialog with a path in a folder that does not exist, so that the write fails; the
    // fixture's own dialog is not used here.
    auto* d = new TPreferF(a.main, folder + QStringLiteral("/zel32.cfg"));
    d->FormShow();
    d->MaxLenth1->setText(QStringLiteral("99"));
    d->OKBtnClick();
    // The new value stays in force for the session although it could not be saved.
    QCOMPARE(a.ws.MaxDataIndex, 99);
    QCOMPARE(a.p.messages.size(), size_t(1));
    QCOMPARE(a.p.messages[0].type, MsgType::Error);
    QCOMPARE(a.p.messages[0].buttons, MsgButtons(mbOK));
    QVERIFY(a.p.messages[0].text.startsWith(
        QStringLiteral("The file %1/zel32.cfg could not be written: ").arg(folder)));
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QVERIFY(!QFileInfo::exists(folder));
  }

  void cancelChangesNothing() {
    App a;
    a.Prefs(250, 3, 0, 1);
    a.dialog->FormShow();
    a.dialog->MaxLenth1->setText(QStringLiteral("500"));
    // Not a number, yet the empty log below shows that Cancel does not check the entries.
    a.dialog->BarWidth1->setText(QStringLiteral("x"));
    a.dialog->RadioGroup1->SetItemIndex(3);
    a.dialog->RadioGroup2->SetItemIndex(1);
    a.dialog->CancelBtnClick();
    QCOMPARE(a.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(a.Values(), (QList<int>{250, 3, 0, 1}));
    QVERIFY(!QFileInfo::exists(a.path));
    QVERIFY(a.p.log.isEmpty());
  }

  void helpOpensItsTopic() {
    SetHelpFile(kHelpSource);
    App a;
    a.dialog->Button1Click();
    HelpViewer* v = ActiveHelpViewer();
    QVERIFY(v);
    // The same number as the help context checked in controlsAndTexts.
    QCOMPARE(v->CurrentAnchor(), QStringLiteral("ctx1200"));
    v->hide();
  }

  // --- Through the modal loop ------------------------------------------------------------

  void typedEntriesThroughTheModalLoop() {
    App a;
    a.Prefs(10, 1, 0, 0);
    const int result = a.RunModal([&](TPreferF& d) {
      // A check that fails in here leaves only the script; RunModal then rejects the dialog, and
      // the test goes on to compare the result.
      QCOMPARE(QApplication::activeModalWidget(), &d);
      // The whole text is selected, so typing replaces it.
      QTest::keyClicks(d.MaxLenth1, QStringLiteral("500"));
      // Only the first edit has its text selected on showing. Without this, the 4 would be added
      // to the existing 1.
      d.BarWidth1->selectAll();
      QTest::keyClicks(d.BarWidth1, QStringLiteral("4"));
      d.RadioGroup1->Button(3)->click();
      d.RadioGroup2->Button(1)->click();
      d.OKBtn->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(a.Values(), (QList<int>{500, 4, 0, 7}));
    QCOMPARE(Contents(a.path), Bytes("500\r\n4\r\n0\r\n7\r\n"));
    QVERIFY(!a.dialog->isVisible());
  }

  void enterAcceptsAndEscapeCancels() {
    App a;
    a.Prefs(250, 3, 0, 0);
    int result = a.RunModal([&](TPreferF& d) {
      QTest::keyClicks(d.MaxLenth1, QStringLiteral("99"));
      // The key goes to the edit field, not to the dialog, to show that Escape still cancels while
      // the user is typing.
      QTest::keyClick(d.MaxLenth1, Qt::Key_Escape);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(a.ws.MaxDataIndex, 250);
    QVERIFY(!QFileInfo::exists(a.path));

    // Shown again, the dialog starts from the workspace, not from the abandoned text.
    result = a.RunModal([&](TPreferF& d) {
      QCOMPARE(d.MaxLenth1->text(), QStringLiteral("250"));
      QTest::keyClicks(d.MaxLenth1, QStringLiteral("99"));
      // Return in the edit field presses OK, the default button.
      QTest::keyClick(d.MaxLenth1, Qt::Key_Return);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(a.ws.MaxDataIndex, 99);
    // The first run left no file, so these bytes come from the second.
    QCOMPARE(Contents(a.path), Bytes("99\r\n3\r\n0\r\n0\r\n"));
  }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestPreferDialog)
#include "tst_preferdialog.moc"
