// The data-math dialogs as a user works them: opened from the data window's menus through the
// real modal loop, keys typed into the widget that has the focus, buttons clicked with the mouse.
#include <QtTest>

#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "AppFixture.h"
#include "ModalDialog.h"
#include "app/data/SpreadModel.h"
#include "app/dialogs/FillF.h"
#include "app/dialogs/MathF.h"
#include "app/dialogs/Math_XYF.h"
#include "app/dialogs/RadioGroup.h"
#include "app/dialogs/SeriesDialog.h"
#include "engine/data/DataMath.h"
#include "platform/Help.h"

using namespace zel;

namespace {

// A click where the button takes it: a radio button only on its mark and caption, which need
// not reach the middle of a wide button.
void Click(QAbstractButton* b) {
  const QPoint at =
      qobject_cast<QRadioButton*>(b) ? QPoint(8, b->height() / 2) : b->rect().center();
  QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, at);
}

// Runs each step on one showing of the modal dialog, waiting for it to be on screen (again,
// after Next). A step that fails closes the dialog, so the test ends instead of waiting.
void WhenShown(QDialog* dialog, std::vector<std::function<void()>> steps, size_t index = 0) {
  // Ends the recursion once every step has been armed and run.
  if (index >= steps.size()) return;
  // The steps are captured by value, because this call returns before the dialog is shown and the
  // caller's vector is a temporary.
  OnShow(dialog, [dialog, steps, index] {
    steps[index]();
    // A failing QCOMPARE inside a step leaves only that step's lambda, so the failure has to be
    // asked for here. A box lying over the dialog is closed first, as it would otherwise keep the
    // dialog's own loop waiting.
    if (QTest::currentTestFailed()) {
      if (QWidget* box = QApplication::activeModalWidget(); box && box != dialog) box->close();
      dialog->reject();
      return;
    }
    // The next step is armed only after this one has finished, so a step that clicks Next is
    // followed by the step for the next series.
    WhenShown(dialog, steps, index + 1);
  });
}

// Texts are compared with their mnemonic marks, so "&Fill Cells" and "F&ill Cells" are different
// entries. Gives null when nothing matches.
QAction* Entry(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

// Separators are left out, so the expected lists contain only what the user can choose, in menu
// order.
QStringList Texts(QMenu* menu) {
  QStringList t;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) t << a->text();
  return t;
}

}  // namespace

// Each test sets up its steps with WhenShown first and then opens the dialog from the data window.
// That call returns only when the dialog has closed, so checks on the final state follow it.
class TestMathDialogs : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before every test function. The clipboard outlives the fixture, and text
  // left by one test could otherwise satisfy a check in the next.
  void init() { QGuiApplication::clipboard()->clear(); }

  void menuEntries() {
    AppFixture a;
    a.NewSeries();
    TSpreadF* f = a.Form(1);
    QMenu* math = nullptr;
    // The data window hands out its menus with a group number, and the Math menu is found by group
    // 4 and not by its position.
    for (const MenuGroup& g : f->MenuGroups())
      if (g.group == 4) math = g.menu;
    QVERIFY(math);
    QCOMPARE(Texts(math), (QStringList{"&Operate on Cells", "&Fill Cells", "&X && Y Operations",
                                       "Sort X &Ascending", "Sort X &Descending"}));
    // Only the first four entries of the popup are compared. "&&" in a caption shows as one
    // ampersand, while a single one marks the shortcut letter.
    QCOMPARE(Texts(f->PopupMenu1()).mid(0, 4),
             (QStringList{"&Operate on Cells", "F&ill Cells", "&X && Y Operations", "&Fit"}));
    // The same command carries the same help context in the menu and in the popup, although the
    // mnemonic letter of Fill Cells differs.
    QCOMPARE(HelpContextOf(Entry(math, "&Operate on Cells")), 1120);
    QCOMPARE(HelpContextOf(Entry(math, "&Fill Cells")), 1140);
    QCOMPARE(HelpContextOf(Entry(f->PopupMenu1(), "F&ill Cells")), 1140);
    QCOMPARE(HelpContextOf(Entry(math, "&X && Y Operations")), 1160);
  }

  void operateDialogThroughItsWidgets() {
    // A main window that the offscreen screen holds whole, so the dialog is not pushed back.
    AppFixture a(QSize(760, 560));
    Series* s = a.NewSeries({{1, 10}, {2, 20}, {3, 30}, {4, 40}});
    // Marks a fit as shown so that the test can see the operation take it away: changed cells no
    // longer match the fitted curve.
    s->FitShown = true;
    s->FitObj.FitKind = 1;
    int redraws = 0;
    a.ws.RedrawHook = [&redraws] { ++redraws; };
    TMathF* d = a.main.MathF;
    QMenu* math = nullptr;
    for (const MenuGroup& g : a.Form(1)->MenuGroups())
      if (g.group == 4) math = g.menu;

    WhenShown(d, {[&] {
                QCOMPARE(d->windowTitle(), QString("Math Operations on Cells"));
                QCOMPARE(d->Label1->text(), QString("Series # 1"));
                // Placed 30 pixels in from the main window's lower right corner.
                const QRect main = a.main.frameGeometry(), dlg = d->frameGeometry();
                QCOMPARE(main.right() - dlg.right(), 30);
                QCOMPARE(main.bottom() - dlg.bottom(), 30);
                // Background in the series' colour, text readable on it.
                QCOMPARE(d->palette().color(QPalette::Window), SeriesColor(1));
                QCOMPARE(d->Label1->palette().color(QPalette::WindowText), QColor(Qt::black));
                // K is focused with its text selected: typing replaces it.
                QCOMPARE(FocusWidget(), d->Edit1);
                QCOMPARE(d->Edit1->selectedText(), QString("0"));
                QTest::keyClicks(FocusWidget(), "3");
                QCOMPARE(d->Edit1->text(), QString("3"));

                Click(d->XColumnCellsRB);
                // X holds 1, 2, 3, 4: sum 10 and mean 2.5. The squared deviations add up to 5, and
                // the root of 5 / 3 is 1.29099444874, so the deviation divides by n - 1.
                QCOMPARE(d->Edit2->text(), QString("10"));
                QCOMPARE(d->Edit3->text(), QString("2.5"));
                QCOMPARE(d->Edit4->text(), QString("1.29099444874"));

                Click(d->OperationBox->Button(OpMultiplyK));
                Click(d->ButtonOperate);
                // Only the chosen column changes: X in row 4 goes from 4 to 12 and Y stays 40. The
                // three results are worked out anew without another click, each being three times
                // its former value.
                QCOMPARE(s->Cell(ColX, 4), QString("12"));
                QCOMPARE(s->Cell(ColY, 4), QString("40"));
                QCOMPARE(d->Edit2->text(), QString("30"));
                QCOMPARE(d->Edit3->text(), QString("7.5"));
                QCOMPARE(d->Edit4->text(), QString("3.87298334621"));
                QVERIFY(!s->FitShown);
                QCOMPARE(a.ws.ConstantK, Real(3));

                // Copy also closes the dialog, which is why no click on another button follows.
                // The clipboard then holds sum, mean and deviation separated by carriage returns.
                Click(d->ButtonCopy);
              }});
    Entry(math, "&Operate on Cells")->trigger();
    QVERIFY(!d->isVisible());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("30\r7.5\r3.87298334621"));
    QVERIFY(a.p.log.isEmpty());
    QVERIFY(redraws >= 2);  // after the operation and when the loop ends
  }

  void operateKeysAndRefusedConstant() {
    AppFixture a;
    Series* s = a.NewSeries({{100, 1}, {0, 2}, {-5, 3}});
    a.ws.ConstantK = 2;
    TMathF* d = a.main.MathF;
    // An undefined cell: the box after the operation, the other cells done.
    WhenShown(d, {[&] {
                Click(d->XColumnCellsRB);
                Click(d->OperationBox->Button(OpLog10));
                Click(d->ButtonOperate);
                // The logarithm of 100 is 2, while 0 and -5 have none and keep their values. One
                // undefined cell does not stop the others, and two of them still give a single
                // message.
                QCOMPARE(s->Cell(ColX, 1), QString("2"));
                QCOMPARE(s->Cell(ColX, 2), QString("0"));
                QCOMPARE(s->Cell(ColX, 3), QString("-5"));
                QCOMPARE(a.p.log, (QStringList{"beep", UndefinedMathMessage}));
                // Empties the record, so the beeps counted from here on belong to the refused
                // constant alone.
                a.p.Clear();
                // A K that does not convert: a beep, no cell changes.
                d->Edit1->setFocus();
                d->Edit1->selectAll();
                // The comma is not accepted as a decimal sign, so "5,5" is no number and Add K
                // must not run.
                QTest::keyClicks(FocusWidget(), "5,5");
                Click(d->OperationBox->Button(OpAddK));
                Click(d->ButtonOperate);
                QCOMPARE(s->Cell(ColX, 1), QString("2"));
                QCOMPARE(a.p.log, QStringList{"beep"});
                // Enter is OK; leaving with that text beeps again and K keeps its number.
                d->Edit1->setFocus();
                QTest::keyClick(FocusWidget(), Qt::Key_Return);
              }});
    a.Form(1)->OperateonCells2Click();
    QVERIFY(!d->isVisible());
    // One beep came from Operate and one from leaving with Enter. ConstantK still holds the 2 from
    // before, since refused text is never stored.
    QCOMPARE(a.p.beeps, 2);
    QCOMPARE(a.ws.ConstantK, Real(2));

    // Shown again: K shows its number; Escape closes without touching a cell.
    a.p.Clear();
    WhenShown(d, {[&] {
                QCOMPARE(d->Edit1->text(), QString("2"));
                QCOMPARE(d->Edit1->selectedText(), QString("2"));
                QTest::keyClick(FocusWidget(), Qt::Key_Escape);
              }});
    a.Form(1)->OperateonCells2Click();
    // Escape gives Rejected and no beep, and the field had gone back from "5,5" to the stored
    // number when the dialog was shown again.
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QVERIFY(a.p.log.isEmpty());
    QCOMPARE(s->Cell(ColX, 1), QString("2"));
  }

  void operateOnTheSelectedBlock() {
    AppFixture a;
    Series* s = a.NewSeries({{1, 10}, {2, 20}, {3, 30}});
    TSpreadF* f = a.Form(1);
    SpreadGrid* grid = f->StringGrid1();
    grid->setFocus();
    // X..Y of rows 2..3, selected with the mouse.
    const QRect first = grid->visualRect(f->Model()->index(1, 0));
    const QRect last = grid->visualRect(f->Model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, last.center());
    TMathF* d = a.main.MathF;
    WhenShown(d, {[&] {
                // With a block selected, the dialog starts on the selected cells. Their sum is 2 +
                // 20 + 3 + 30 = 55, and adding 1 to four cells gives 59. No operation is clicked,
                // so adding K is the preset.
                QVERIFY(d->SelectedCellsRB->isChecked());
                QCOMPARE(d->Edit2->text(), QString("55"));
                QTest::keyClicks(FocusWidget(), "1");
                Click(d->ButtonOperate);
                QCOMPARE(d->Edit2->text(), QString("59"));
                Click(d->Button1);
              }});
    f->OperateonCells2Click();
    // Row 1 lies outside the block and must keep 1 and 10.
    QCOMPARE(s->Cell(ColX, 1), QString("1"));
    QCOMPARE(s->Cell(ColY, 1), QString("10"));
    QCOMPARE(s->Cell(ColX, 2), QString("3"));
    QCOMPARE(s->Cell(ColY, 3), QString("31"));
  }

  void largeSelectionOperatesOnEveryCell() {
    AppFixture a;
    a.ws.MaxDataIndex = 10000;
    Series* s = a.NewSeries();
    // The fields are start row, stop row, first value and step, so X holds 1 to 10000 and Y stays
    // empty.
    FillFields fields{"1", "10000", "1", "1"};
    QVERIFY(FillCommand(*s, ColX, fields));
    TSpreadF* f = a.Form(1);
    SpreadGrid* grid = f->StringGrid1();
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(f->Model()->index(0, 0)).center());
    // The last row has to be on screen before its rectangle can be clicked. The anchor set in row
    // 1 stays, so the Shift click selects all 10000 rows.
    grid->scrollToBottom();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid->visualRect(f->Model()->index(9999, 1)).center());
    TMathF* d = a.main.MathF;
    // Set only after the checks and clicks before it have gone through, so the test cannot pass
    // when the step was left early or never ran.
    bool operated = false;
    WhenShown(d, {[&] {
                // 10000 * 10001 / 2 = 50005000; the empty Y cells in the block add nothing.
                // Doubling each cell gives 100010000, which a skipped row would miss.
                QCOMPARE(d->Edit2->text(), QString("50005000"));
                QTest::keyClicks(FocusWidget(), "2");
                Click(d->OperationBox->Button(OpMultiplyK));
                Click(d->ButtonOperate);
                operated = true;
                Click(d->Button1);
              }});
    f->OperateonCells2Click();
    QCOMPARE(s->Cell(ColX, 10000), QString("20000"));
    QCOMPARE(d->Edit2->text(), QString("100010000"));
    QVERIFY(operated);
  }

  void xyDialogNextVisitsTheSeriesInUse() {
    AppFixture a;
    for (int i = 0; i < 3; ++i)
      a.NewSeries({{1, 1}, {2, 2}});
    ActivateSeriesWindow(a.main, 2);
    TMath_XYF* d = a.main.Math_XYF;
    QList<int> shown;
    // Makes one step for WhenShown. "next" is captured by value because it is a parameter that is
    // gone when the step runs; the other names belong to the test function, which is still waiting
    // for the dialog.
    auto step = [&](bool next) {
      return [&, next] {
        const int n = a.main.CurrentSpread()->series()->SeriesNumber;
        shown << n;
        QCOMPARE(d->windowTitle(), QString("Math X & Y Operations"));
        QCOMPARE(d->Label1->text(), QString("Series Number  %1").arg(n));
        QCOMPARE(d->palette().color(QPalette::Window), SeriesColor(n));
        QCOMPARE(d->Label1->palette().color(QPalette::WindowText),
                 ReadableTextColor(SeriesColor(n)));
        Click(d->Math_XYBox->Button(XYAdd));
        Click(d->ButtonOperate);
        // Row 2 holds (2, 2), so Y becomes 2 + 2 = 4. A second run would make it 6, and that is
        // how an Enter that operated again would show up.
        QCOMPARE(a.ws.FindSeries(n)->Cell(ColY, 2), QString("4"));
        if (next) {
          Click(d->NextB);
        } else {
          // Enter is OK, also on the Operate button just clicked: the sum is not added twice.
          QCOMPARE(FocusWidget(), d->ButtonOperate);
          QTest::keyClick(FocusWidget(), Qt::Key_Return);
        }
      };
    };
    // Two showings end with Next and the last with Enter. Starting on series 2, the order is 2, 3
    // and then round to 1.
    WhenShown(d, {step(true), step(true), step(false)});
    a.Form(2)->XYOperations2Click();
    QCOMPARE(shown, (QList<int>{2, 3, 1}));
    // Checked again after the dialog has closed, since the check inside the last step came before
    // its Enter.
    for (int n = 1; n <= 3; ++n)
      QVERIFY2(a.ws.FindSeries(n)->Cell(ColY, 2) == "4", qPrintable(QString::number(n)));
  }

  void xyIntegralThroughTheDialog() {
    AppFixture a;
    // The rows are out of order on purpose, because the integral needs them sorted by X: (0, 0),
    // (1, 2), (2, 2). The running trapezoid areas are 0, then (0 + 2) / 2 = 1, then 1 + (2 + 2) /
    // 2 = 3.
    Series* s = a.NewSeries({{2, 2}, {0, 0}, {1, 2}});
    TMath_XYF* d = a.main.Math_XYF;
    WhenShown(d, {[&] {
                Click(d->Math_XYBox->Button(XYIntegral));
                Click(d->ButtonOperate);
                QTest::keyClick(FocusWidget(), Qt::Key_Escape);
              }});
    a.Form(1)->XYOperations2Click();
    QVERIFY(!d->isVisible());
    QCOMPARE(s->Cell(ColX, 1), QString("0"));
    QCOMPARE(s->Cell(ColY, 2), QString("1"));
    QCOMPARE(s->Cell(ColX, 3), QString("2"));
    QCOMPARE(s->Cell(ColY, 3), QString("3"));
  }

  void fillDialogThroughItsWidgets() {
    AppFixture a;
    Series* s = a.NewSeries();
    TFillF* d = a.main.FillF;
    WhenShown(d, {[&] {
                QCOMPARE(d->windowTitle(), QString("Math Fill Cells"));
                QCOMPARE(d->Label1->text(), QString("Series # 1"));
                // The stop row starts at the number of rows in the series, 10 by default.
                QCOMPARE(d->Edit2->text(), QString("10"));
                QCOMPARE(FocusWidget(), d->Edit1);
                QCOMPARE(d->Edit1->selectedText(), QString("1"));
                // Start 3, stop 5, value 0.5, step 0.25 into column Y, field by field with Tab.
                QTest::keyClicks(FocusWidget(), "3");
                QTest::keyClick(FocusWidget(), Qt::Key_Tab);
                QCOMPARE(FocusWidget(), d->Edit2);
                // Select all first, so the typed number replaces the old text and is not added to
                // it.
                QTest::keyClick(FocusWidget(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(FocusWidget(), "5");
                QTest::keyClick(FocusWidget(), Qt::Key_Tab);
                QTest::keyClick(FocusWidget(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(FocusWidget(), "0.5");
                QTest::keyClick(FocusWidget(), Qt::Key_Tab);
                QTest::keyClick(FocusWidget(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(FocusWidget(), "0.25");
                Click(d->OperateOnBox->Button(1));
                Click(d->ButtonOperate);
                // Rows 3, 4 and 5 get 0.5, 0.75 and 1, and row 6 stays empty because the stop row
                // is included but not passed. Cells are written without the leading zero, hence
                // ".5".
                QCOMPARE(s->Cell(ColY, 3), QString(".5"));
                QCOMPARE(s->Cell(ColY, 4), QString(".75"));
                QCOMPARE(s->Cell(ColY, 5), QString("1"));
                QVERIFY(s->Cell(ColY, 6).isEmpty());
                QVERIFY(a.p.log.isEmpty());

                // A start beyond the rows: the word in the field, a beep, nothing filled.
                d->Edit1->setFocus();
                d->Edit1->selectAll();
                // The series has 10 rows, so 11 is the first start that must be refused. The word
                // replaces the number in the field, which tells the user which entry was wrong.
                QTest::keyClicks(FocusWidget(), "11");
                Click(d->ButtonOperate);
                QCOMPARE(d->Edit1->text(), QString("Too Large"));
                QCOMPARE(a.p.log, QStringList{"beep"});
                QTest::keyClick(FocusWidget(), Qt::Key_Escape);
              }});
    a.Form(1)->FillCells1Click();
    QVERIFY(!d->isVisible());
    QCOMPARE(s->Cell(ColY, 3), QString(".5"));

    // The fields keep their texts, the failure word included.
    WhenShown(d, {[&] {
                QCOMPARE(d->Edit1->text(), QString("Too Large"));
                QCOMPARE(d->Edit4->text(), QString("0.25"));
                // The first field is again focused with its text selected, so the typing replaces
                // "Too Large". Enter accepts the dialog without running the fill.
                QTest::keyClicks(FocusWidget(), "$A");
                QTest::keyClick(FocusWidget(), Qt::Key_Return);  // Enter is OK: nothing is filled
              }});
    a.Form(1)->FillCells1Click();
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QVERIFY(s->Cell(ColY, 10).isEmpty());
  }

  void dialogTextsReadOnEverySeriesColour() {
    AppFixture a;
    QList<QDialog*> dialogs = {a.main.MathF, a.main.Math_XYF, a.main.FillF};
    for (QDialog* d : dialogs) {
      // The colours are applied directly, without showing the dialog, so every series number can
      // be tried on all three dialogs quickly.
      for (int n = 1; n <= Workspace::MaxSeries; ++n) {
        TintForSeries(*d, n);
        const QColor bg = SeriesColor(n);
        const QColor text = ReadableTextColor(bg);
        const double l1 = RelativeLuminance(bg), l2 = RelativeLuminance(text);
        // This is the WCAG contrast ratio, from 1 for equal colours to 21 for black on white, and
        // 4.5 is its AA level for normal text. Taking the larger luminance on top makes the order
        // of the two colours irrelevant.
        QVERIFY((std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05) >= 4.5);
        // Every caption on the background takes that colour; none brings its own.
        for (QWidget* w : d->findChildren<QWidget*>()) {
          // Only labels, group boxes and radio buttons draw their captions straight on the tinted
          // background; other children are left out of the check.
          if (!qobject_cast<QLabel*>(w) && !qobject_cast<QGroupBox*>(w) &&
              !qobject_cast<QRadioButton*>(w))
            continue;
          QCOMPARE(w->palette().color(QPalette::WindowText), text);
          QCOMPARE(w->palette().color(QPalette::Window), bg);
        }
      }
    }
  }
};

// Supplies main() with a QApplication. The generated moc code follows the class it describes,
// since that class exists only in this source file.
QTEST_MAIN(TestMathDialogs)
#include "tst_mathdialogs.moc"
