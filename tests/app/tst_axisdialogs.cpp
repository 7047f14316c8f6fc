/*
 * Drives the axis scale, grid and logarithmic scale dialogs with simulated keys and mouse clicks,
 * then checks the settings in `ws`, the beep count and the frame the graph last drew. A test
 * builds its own `App`, sets limits or data in `ws`, and takes a dialog from the main window.
 * Because `exec` blocks, the script for a dialog has to be hooked to its showing first; `RunModal`
 * does both, while `WhenShown` alone serves dialogs opened by a click or menu entry. Scripts find
 * their target through the focus of the topmost modal dialog, so the same helpers work when one
 * dialog opens another.
 */
#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <functional>

#include "AppFixture.h"
#include "EngineFixture.h"
#include "ModalDialog.h"
#include "app/data/SpreadF.h"
#include "app/dialogs/GridF.h"
#include "app/dialogs/LogScaleF.h"
#include "app/dialogs/RadioGroup.h"
#include "app/dialogs/ScaleF.h"
#include "app/graph/GraphF.h"
#include "engine/core/NumText.h"
#include "engine/data/Series.h"
#include "platform/Help.h"

using namespace zel;

namespace {

// Main window and workspace for one test. QVERIFY expands to a bare `return` on failure, which a
// constructor allows; the test is marked failed, but the body that declared the `App` still goes
// on.
struct App : AppFixture {
  App() : AppFixture(QSize(), QPoint(20, 20)) { QVERIFY(exposed); }
  // A data window of at least ten rows holding the points.
  Series* AddSeries(const PointList& points, bool left = true) {
    // The `zel::` is needed: inside the struct, an unqualified name would find this two-parameter
    // member and hide the free function.
    return zel::AddSeries(ws, points, left, 10);
  }
};

// Runs `script` once `dialog` is up (it is shown modally by what the caller does next).
void WhenShown(QDialog& dialog, std::function<void()> script, bool* ran) {
  // The script is copied into the hook, but `ran` is kept as a pointer, so the flag must outlive
  // the showing. The hook must be set before whatever opens the dialog, since that call returns
  // only after the dialog has closed. `closeAfter` matters for scripts whose last Esc leaves the
  // dialog open; without it `exec` would not return.
  OnShow(&dialog,
         [script, ran] {
           *ran = true;
           // The flag is set before this call, so a script that stops early at a failed check
           // still counts as having run. Such a failure returns from the script only; the test
           // goes on after the dialog closes.
           script();
         },
         {.closeAfter = true});
}

// Shows the dialog modally, runs the script in it; returns exec's result.
int RunModal(QDialog& dialog, std::function<void()> script) {
  bool ran = false;
  WhenShown(dialog, std::move(script), &ran);
  const int result = dialog.exec();
  // A dialog that closed without running its script would otherwise pass unnoticed. QVERIFY
  // returns without a value, which does not compile in a function returning int, hence the lambda
  // around it.
  [&] { QVERIFY(ran); }();
  return result;
}

// The widget that has the focus in the dialog on top.
QWidget* Focus() {
  // Asking the window for its own focus widget, instead of the application, gives an answer even
  // when the window system has not made the dialog active. With two dialogs open, the inner one is
  // the active modal widget, so keys go there.
  QWidget* top = QApplication::activeModalWidget();
  return top ? top->focusWidget() : QApplication::focusWidget();
}

// The focus is looked up once, so the whole text goes to one widget even if the focus moves
// meanwhile.
void Type(const QString& text) {
  QTest::keyClicks(Focus(), text);
}

// Looks the focus up afresh at every call, so a key sent after Tab reaches the widget that Tab
// moved to.
void Key(Qt::Key key) {
  QTest::keyClick(Focus(), key);
}

// A radio button takes clicks on its circle and caption only: click near its left end.
void Click(QAbstractButton* b) {
  // Half the width caps the offset so that the point stays inside a narrow button: 100 pixels wide
  // gives x = 8, 10 pixels wide gives x = 5.
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
}

// Separators are left out, so positions in the result count real entries only and may differ from
// positions in `actions`.
QStringList Texts(const QList<QAction*>& actions) {
  QStringList t;
  for (QAction* a : actions)
    if (!a->isSeparator()) t << a->text();
  return t;
}

// Finds the menu by its group number, not its title, and returns null if the form offers no group
// 7.
QMenu* GraphMenuOf(ChildForm* child) {
  for (const MenuGroup& g : child->MenuGroups())
    if (g.group == 7) return g.menu;
  return nullptr;
}

// The text must match exactly, including the `&` that marks the shortcut letter. No match gives
// null, and callers use the result without testing it.
QAction* ActionOf(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

// Where the dialog should stand: `inset` in from the main window's lower right, on the screen.
QPoint ExpectedPlace(const QWidget& d, const QWidget& main, int inset) {
  // Example: a main window frame at (20, 20) of 800 x 600, a dialog frame of 300 x 200 and an
  // inset of 5 give left = 20 + 800 - 300 - 5 = 515 and top = 20 + 600 - 200 - 5 = 415. Frame
  // sizes are used on both sides, so title bars and borders count.
  const QRect m = main.frameGeometry();
  const QSize s = d.frameGeometry().size();
  const QRect avail = main.screen()->availableGeometry();
  int left = m.left() + m.width() - s.width() - inset;
  int top = m.top() + m.height() - s.height() - inset;
  // The inner max keeps the upper bound from falling below the lower one when the dialog is wider
  // than the screen; `std::clamp` is undefined for such bounds. The dialog then sits at the left
  // edge. `QRect::right()` is left + width - 1, so on a screen from 0 to 1919 a dialog 300 wide
  // goes no further right than 1619.
  left = std::clamp(left, avail.left(), std::max(avail.left(), avail.right() - s.width()));
  top = std::clamp(top, avail.top(), std::max(avail.top(), avail.bottom() - s.height()));
  return {left, top};
}

}  // namespace

// Qt Test calls the private slots one by one, with `init` before and `cleanup` after every test
// and every data row. A slot ending in `_data` fills the table for the slot of the same name.
// Since the tests create their own `App`, settings and beep counts do not carry over between them;
// within a test, beeps add up over all showings.
class TestAxisDialogs : public QObject {
  Q_OBJECT

 private slots:
  // Help messages go to a handler that ignores them while a test runs.
  void init() {
    SetHelpMessageHandler([](const QString&) {});
  }
  // Runs after a failed test as well, so the handler does not outlast the test that needed it.
  void cleanup() { SetHelpMessageHandler({}); }

  // Checks the dialog without showing it. The captions are compared literally, double spaces
  // included, and the help context number must agree with the one on the menu entry checked in
  // `menusAndToolBar`.
  void scaleControlsAndTexts() {
    App a;
    TScaleF& d = *a.main.ScaleF;
    QCOMPARE(d.windowTitle(), QStringLiteral("Scale  Dialog"));
    QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(HelpContextOf(&d), 1500);
    QCOMPARE(d.XBox->title(), QStringLiteral("X - Axis Scale"));
    QCOMPARE(d.YLBox->title(), QStringLiteral("Y Left  -  Axis Scale"));
    QCOMPARE(d.YRBox->title(), QStringLiteral("Y Right  -  Axis Scale"));
    QCOMPARE(d.AutoBox->title(), QStringLiteral("Multi-Scale"));
    QStringList items;
    for (int i = 0; i < d.AutoBox->Count(); ++i)
      items << d.AutoBox->Button(i)->text();
    QCOMPARE(items, (QStringList{"X", "Y", "Both", "Disable"}));
    QStringList buttons;
    for (QPushButton* b : {d.Button1, d.AutoBX, d.Button2, d.AutoBYL, d.Button3, d.AutoBYR, d.OKBtn,
                           d.CancelBtn, d.DrawScaleB, d.GoGridB, d.SetMaxMin1, d.Button4})
      buttons << b->text();
    QCOMPARE(buttons, (QStringList{"Find", "Auto", "Find", "Auto", "Find", "Auto", "OK", "Cancel",
                                   "View", "Grid", "Find All", "Help"}));
    QVERIFY(d.OKBtn->isDefault());
    // The parent shows that an edit sits in the group box of its own axis.
    QCOMPARE(d.MaxX->parentWidget(), d.XBox);
    QCOMPARE(d.MinYR->parentWidget(), d.YRBox);
  }

  // Showing fixes every axis, also when the dialog is then cancelled with Esc.
  void scaleShowFixesTheAxesAndEscCancels() {
    App a;
    a.AddSeries({{1, 1}, {2, 2}});
    a.ws.XMax = 10;
    a.ws.XMin = -2.5L;
    a.ws.YLMax = 3;
    TScaleF& d = *a.main.ScaleF;
    const int result = RunModal(d, [&] {
      QCOMPARE(Focus(), d.MaxX);
      QCOMPARE(d.MaxX->selectedText(), QStringLiteral("10"));
      QCOMPARE(d.MinX->text(), QStringLiteral("-2.5"));
      // The choice reads Disable because showing the dialog has already switched multi-scaling off
      // for all three axes.
      QCOMPARE(d.AutoBox->ItemIndex(), int(TScaleF::MultiDisable));
      QVERIFY(d.CancelBtn->isVisible());
      QVERIFY(d.GoGridB->isVisible());
      QCOMPARE(d.frameGeometry().topLeft(), ExpectedPlace(d, a.main, 5));
      Type(QStringLiteral("99"));  // replaces the selection, then Esc drops it
      Key(Qt::Key_Escape);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!a.ws.MultiScaleX && !a.ws.MultiScaleYL && !a.ws.MultiScaleYR);
    // Still 10, not the 99 typed: Esc closed the dialog before the edits were applied. The
    // multi-scale flags, in contrast, were changed by the showing itself and stay off.
    QCOMPARE(a.ws.XMax, Real(10));
    QCOMPARE(a.p.beeps, 0);
  }

  // Works by keyboard alone: X Max has the focus with its text selected, so typing replaces it,
  // Tab leads to X Min, and Return in an edit accepts the dialog.
  void scaleTypingAndEnter() {
    App a;
    TScaleF& d = *a.main.ScaleF;
    const int result = RunModal(d, [&] {
      Type(QStringLiteral("250"));
      Key(Qt::Key_Tab);
      QCOMPARE(Focus(), d.MinX);
      // Selecting all first makes -50 replace whatever X Min held instead of being inserted into
      // it.
      QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
      Type(QStringLiteral("-50"));
      QCOMPARE(d.MinX->text(), QStringLiteral("-50"));
      Key(Qt::Key_Return);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(a.ws.XMax, Real(250));
    QCOMPARE(a.ws.XMin, Real(-50));
    QVERIFY(!a.ws.MultiScaleX);
    // Both Y axes have 0 and 0: they are multi-scaled rather than collapsed.
    QVERIFY(a.ws.MultiScaleYL && a.ws.MultiScaleYR);
  }

  // A limit typed as something that is no number beeps and keeps the old limit.
  void badLimits_data() {
    // `expected` is 7 in the rows that beep because the test sets that limit beforehand, so 7
    // means the old value was kept. Empty text is not an error: it reads as 0 without a beep.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("beep");
    QTest::addColumn<double>("expected");
    // The exponent lies beyond even an 80-bit long double, whose largest value is about 1.2e4932,
    // so the number cannot be represented whichever floating type reads it.
    QTest::newRow("too large") << "1e99999" << true << 7.0;
    QTest::newRow("nan") << "nan" << true << 7.0;
    QTest::newRow("inf") << "inf" << true << 7.0;
    QTest::newRow("minus zero") << "-0" << false << 0.0;
    QTest::newRow("blanks around") << " 5 " << false << 5.0;
    QTest::newRow("decimal comma") << "5,5" << true << 7.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("exponent") << "2.5E1" << false << 25.0;
  }
  // Runs once per row, putting the text into the left axis maximum and accepting with OK.
  void badLimits() {
    QFETCH(QString, text);
    QFETCH(bool, beep);
    QFETCH(double, expected);
    App a;
    a.AddSeries({{1, 1}, {2, 2}});
    a.ws.YLMax = 7;
    // -10 differs from every value the rows can produce (7, 0, 5 and 25). With a minimum of 0, the
    // empty row would make both limits equal and turn multi-scaling on, which the check below
    // rules out.
    a.ws.YLMin = -10;
    TScaleF& d = *a.main.ScaleF;
    RunModal(d, [&] {
      d.MaxYL->setFocus();
      d.MaxYL->selectAll();
      // The field is emptied with a key of its own because the empty row types nothing; without it
      // the old 7 would stay in place.
      Key(Qt::Key_Delete);
      Type(text);
      Click(d.OKBtn);
    });
    QCOMPARE(a.p.beeps, beep ? 1 : 0);
    QCOMPARE(a.ws.YLMax, Real(expected));
    // The comparison above cannot tell -0 from 0, as the two are equal, so the sign bit is tested
    // separately.
    QVERIFY(!std::signbit(a.ws.YLMax));
    QVERIFY(!a.ws.MultiScaleYL);
    // Drawing confirms that the axis is still fixed: the left axis starts at the -10 set above,
    // not at a value taken from the data.
    a.main.ViewGraph();
    QVERIFY(a.main.GraphF);
    QCOMPARE(a.main.GraphF->LastFrame().YLOrigin, Real(-10));
  }

  // Only the left Y axis gets two equal limits, 3 and 3, and only it becomes multi-scaled; X and
  // right Y get a maximum that differs from their minimum. The equal limit is stored all the same.
  // `Key_Enter` is the keypad key, which accepts like Return.
  void equalLimitsMultiScaleThatAxisOnly() {
    App a;
    TScaleF& d = *a.main.ScaleF;
    RunModal(d, [&] {
      d.MaxX->setText(QStringLiteral("1"));
      d.MaxYL->setText(QStringLiteral("3"));
      d.MinYL->setText(QStringLiteral("3"));
      d.MaxYR->setText(QStringLiteral("4"));
      Key(Qt::Key_Enter);
    });
    QVERIFY(!a.ws.MultiScaleX);
    QVERIFY(a.ws.MultiScaleYL);
    QVERIFY(!a.ws.MultiScaleYR);
    QCOMPARE(a.ws.YLMax, Real(3));
  }

  // Find, Auto, Find All and a Multi-Scale choice act at once and stay after Cancel.
  void scaleButtonsActAtOnce() {
    // The first series lies on the left axis and the second on the right, while both share X. Find
    // for X therefore spans both: 47.3 comes from the first and 1 from the second.
    App a;
    a.AddSeries({{2, -3.7L}, {47.3L, 5.2L}});
    a.AddSeries({{1, 567}, {3, 1234}}, false);
    TScaleF& d = *a.main.ScaleF;
    RunModal(d, [&] {
      Click(d.Button1);
      QCOMPARE(d.MaxX->text(), QStringLiteral("47.3"));
      QCOMPARE(d.MinX->text(), QStringLiteral("1"));
      QVERIFY(!a.main.GraphF);  // Find does not draw
      Click(d.AutoBX);
      // Auto widens the data range of 1 to 47.3 to 0 to 48, which 8 major divisions split into
      // steps of 6.
      QCOMPARE(d.MaxX->text(), QStringLiteral("48"));
      QCOMPARE(d.MinX->text(), QStringLiteral("0"));
      QCOMPARE(a.ws.XMajorGrid, 8);
      Click(d.AutoBYL);
      QVERIFY(a.main.GraphF);  // Auto of a Y axis shows the graph
      // The data runs from -3.7 to 5.2. As it crosses zero, the axis is made symmetric with the
      // larger magnitude, 5.2, on both sides.
      QCOMPARE(d.MaxYL->text(), QStringLiteral("5.2"));
      QCOMPARE(d.MinYL->text(), QStringLiteral("-5.2"));
      Click(d.AutoBYR);
      // The data range of 567 to 1234 becomes 560 to 1400, a span of 840, or 60 for each of the 14
      // major divisions.
      QCOMPARE(d.MaxYR->text(), QStringLiteral("1400"));
      QCOMPARE(d.MinYR->text(), QStringLiteral("560"));
      QCOMPARE(a.ws.YRTicks, 7);  // a Y axis keeps 14 major divisions
      Click(d.AutoBox->Button(TScaleF::MultiY));
      QVERIFY(a.ws.MultiScaleYL && a.ws.MultiScaleYR && !a.ws.MultiScaleX);
      Click(d.CancelBtn);
    });
    QCOMPARE(a.ws.XMax, Real(48));
    QVERIFY(a.ws.MultiScaleYL);
    QCOMPARE(a.ws.YMajorGrid, 14);

    // Find All puts the bare data limits back over those from Auto (47.3 instead of 48, 567
    // instead of 560) and resets the grid to 1 major division and 2 decimals.
    RunModal(d, [&] {
      Click(d.SetMaxMin1);
      QCOMPARE(d.MaxX->text(), QStringLiteral("47.3"));
      QCOMPARE(d.MinYR->text(), QStringLiteral("567"));
      QCOMPARE(a.ws.XMajorGrid, 1);
      QCOMPARE(a.ws.YLDecimals, 2);
      Click(d.CancelBtn);
    });
    QCOMPARE(a.ws.YRMin, Real(567));
  }

  // View applies the edits and draws without closing the dialog, so both the setting and the drawn
  // span are 30 while the script still runs. The final Esc no longer closes the dialog, as
  // `escapeKeepsTheDialogOnceCancelHides` shows; the hook does.
  void viewHidesCancel() {
    App a;
    a.AddSeries({{1, 1}, {2, 2}});
    TScaleF& d = *a.main.ScaleF;
    RunModal(d, [&] {
      Type(QStringLiteral("30"));
      Click(d.DrawScaleB);
      QVERIFY(!d.CancelBtn->isVisible());
      QVERIFY(a.main.GraphF);
      QCOMPARE(a.ws.XMax, Real(30));
      QCOMPARE(a.main.GraphF->LastFrame().XSpan, Real(30));
      Key(Qt::Key_Escape);
    });
  }

  // A logarithmic axis cannot be multi-scaled; a second showing applies the first choice.
  void multiScaleChoices() {
    App a;
    a.AddSeries({{1, 1}, {2, 2}});
    a.ws.XMax = 2;
    a.ws.XMin = 1;
    TScaleF& d = *a.main.ScaleF;
    RunModal(d, [&] { Key(Qt::Key_Escape); });
    RunModal(d, [&] {
      Click(d.AutoBox->Button(TScaleF::MultiX));
      QVERIFY(a.ws.MultiScaleX);
      Key(Qt::Key_Escape);
    });
    // Changed between showings, so the dialog has to pick up the logarithmic axis when it is shown
    // again.
    a.ws.LogX = true;
    RunModal(d, [&] {
      // Both includes X, which is logarithmic: the dialog beeps once and falls back to Disable.
      // Choosing Y afterwards leaves X out, so the count stays at 1.
      Click(d.AutoBox->Button(TScaleF::MultiBoth));
      QCOMPARE(a.p.beeps, 1);
      QCOMPARE(d.AutoBox->ItemIndex(), int(TScaleF::MultiDisable));
      QVERIFY(!a.ws.MultiScaleX);
      Click(d.AutoBox->Button(TScaleF::MultiY));
      QCOMPARE(a.p.beeps, 1);
      QVERIFY(a.ws.MultiScaleYL);
      Key(Qt::Key_Escape);
    });
  }

  // The Scale and Grid dialogs open each other once; the inner one has no way back.
  void scaleAndGridHop() {
    App a;
    a.AddSeries({{0, 0}, {48, 48}});
    TScaleF& s = *a.main.ScaleF;
    TGridF& g = *a.main.GridF;
    bool gridRan = false;
    RunModal(s, [&] {
      Type(QStringLiteral("48"));
      // Hooked before the Grid button is clicked, because that click does not return until the
      // inner dialog has closed.
      WhenShown(
          g,
          [&] {
            QVERIFY(!g.GoScaleB->isVisible());
            QVERIFY(!g.GoScaleB->isEnabled());
            QCOMPARE(Focus(), g.XMajor);
            // Gives 8 divisions of 6 over 0 to 48, which works only if the 48 typed into the Scale
            // dialog reached `ws` before the Grid dialog opened.
            Click(g.AutoXGridB);
            QCOMPARE(g.XMajor->text(), QStringLiteral("8"));
            Key(Qt::Key_Escape);
          },
          &gridRan);
      Click(s.GoGridB);  // applies the edits first
      QVERIFY(gridRan);
      QVERIFY(s.isVisible());
      Key(Qt::Key_Escape);
    });
    QCOMPARE(a.ws.XMax, Real(48));
    QCOMPARE(a.ws.XMajorGrid, 8);

    bool scaleRan = false;
    RunModal(g, [&] {
      QVERIFY(g.GoScaleB->isVisible());
      WhenShown(
          s,
          [&] {
            QVERIFY(!s.GoGridB->isVisible());
            Click(s.AutoBYL);
            Click(s.OKBtn);
          },
          &scaleRan);
      Click(g.GoScaleB);
      QVERIFY(scaleRan);
      // The grid Auto chose there shows here.
      QCOMPARE(g.YMajor->text(), QStringLiteral("16"));
      // Return reads all edits back into `ws`. If the grid dialog had kept its old text, this
      // would overwrite the 16 chosen in the Scale dialog.
      Key(Qt::Key_Return);
    });
    QCOMPARE(a.ws.YMajorGrid, 16);
  }

  void gridControlsAndTexts() {
    App a;
    TGridF& d = *a.main.GridF;
    QCOMPARE(d.windowTitle(), QStringLiteral("Grid  Dialog"));
    QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(HelpContextOf(&d), 700);
    QStringList titles;
    // `findChildren` returns the boxes in child order, so the list pins their order as well as
    // their titles.
    for (QGroupBox* b : d.findChildren<QGroupBox*>())
      titles << b->title();
    QCOMPARE(titles, (QStringList{"X - Axis Grid", "Y - Axis Grid", "X - Scale Numbers",
                                  "Y Left - Scale Numbers", "Y Right - Scale Numbers"}));
    QStringList buttons;
    for (QPushButton* b : {d.OKBtn, d.CancelBtn, d.DrawGridB, d.ClearB, d.AutoXGridB, d.AutoYLGridB,
                           d.AutoYRGridB, d.GoScaleB, d.HelpB})
      buttons << b->text();
    QCOMPARE(buttons, (QStringList{"OK", "Cancel", "View", "Clear", "Auto X", "Auto YL", "Auto YR",
                                   "Scale", "Help"}));
    QVERIFY(d.OKBtn->isDefault());
  }

  // Each edit has its range; a refused text beeps and keeps the setting, the others are read.
  void gridEdits_data() {
    // The rows sit on both sides of the limits: minor 10 passes and 11 does not, major 20 passes
    // and 21 does not. Empty text takes a default without a beep, 1 for major divisions and 0 for
    // decimals. In the row "major -1" the typed -1 is refused, and the expected -1 is the marker
    // for that.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");  // -1: kept
    QTest::newRow("minor 0") << "XMinor"
                             << "0" << -1;
    QTest::newRow("minor 10") << "XMinor"
                              << "10" << 10;
    QTest::newRow("minor 11") << "XMinor"
                              << "11" << -1;
    QTest::newRow("major 21") << "XMajor"
                              << "21" << -1;
    QTest::newRow("major 20") << "XMajor"
                              << "20" << 20;
    QTest::newRow("major -1") << "XMajor"
                              << "-1" << -1;
    QTest::newRow("major 1e3") << "XMajor"
                               << "1e3" << -1;
    QTest::newRow("major abc") << "XMajor"
                               << "abc" << -1;
    QTest::newRow("major empty") << "XMajor"
                                 << "" << 1;
    QTest::newRow("ticks 21") << "YLTicks"
                              << "21" << -1;
    QTest::newRow("ticks blanks") << "YLTicks"
                                  << " 12 " << 12;
    QTest::newRow("decimals 0") << "YRDec"
                                << "0" << 0;
    QTest::newRow("decimals 9") << "YRDec"
                                << "9" << -1;
    QTest::newRow("decimals empty") << "YRDec"
                                    << "" << 0;
  }
  void gridEdits() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(int, expected);
    App a;
    TGridF& d = *a.main.GridF;
    // 3 is valid in all the edits under test and differs from every accepted value in the table,
    // so a kept setting cannot be mistaken for a changed one.
    a.ws.XMinorGrid = a.ws.XMajorGrid = a.ws.YLTicks = 3;
    a.ws.YRDecimals = 3;
    a.ws.YMinorGrid = 4;
    // `setting` and `field` must name the same edit. The last branch of both chains takes any name
    // not listed, so a new edit in the table needs a branch in each.
    int* setting = edit == "XMinor"    ? &a.ws.XMinorGrid
                   : edit == "XMajor"  ? &a.ws.XMajorGrid
                   : edit == "YLTicks" ? &a.ws.YLTicks
                                       : &a.ws.YRDecimals;
    QLineEdit* field = edit == "XMinor"    ? d.XMinor
                       : edit == "XMajor"  ? d.XMajor
                       : edit == "YLTicks" ? d.YLTicks
                                           : d.YRDec;
    const int result = RunModal(d, [&] {
      QCOMPARE(Focus(), d.XMajor);
      QCOMPARE(d.XMajor->selectedText(), QStringLiteral("3"));
      QCOMPARE(d.frameGeometry().topLeft(), ExpectedPlace(d, a.main, 30));
      field->setFocus();
      field->selectAll();
      Key(Qt::Key_Delete);
      Type(text);
      Key(Qt::Key_Return);
    });
    // A refused text does not hold the dialog open. For "minor 11", OK still accepts, the setting
    // stays 3 and one beep is counted.
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(*setting, expected == -1 ? 3 : expected);
    QCOMPARE(a.p.beeps, expected == -1 ? 1 : 0);
    QCOMPARE(a.ws.YMinorGrid, 4);  // the other edits were read as they stood
  }

  void gridOnLogarithmicAxes() {
    App a;
    a.ws.LogX = true;
    a.ws.XMax = 100;
    a.ws.XMin = 1;
    a.ws.XMajorGrid = 3;
    TGridF& d = *a.main.GridF;
    RunModal(d, [&] {
      // The X edits show a word instead of a number and are disabled, so the first focus goes to Y
      // Minor instead of X Major.
      for (QLineEdit* e : {d.XMinor, d.XMajor, d.XTicks, d.XDec}) {
        QCOMPARE(e->text(), QStringLiteral("Log"));
        QVERIFY(!e->isEnabled());
      }
      QVERIFY(d.YMinor->isEnabled());
      QCOMPARE(Focus(), d.YMinor);
      // Auto is refused on a logarithmic axis: it beeps and changes nothing, and since nothing was
      // done, Cancel stays visible.
      Click(d.AutoXGridB);
      QCOMPARE(a.p.beeps, 1);
      QVERIFY(d.CancelBtn->isVisible());
      Click(d.OKBtn);
    });
    // OK did not try to read "Log" as a number; that would have beeped a second time.
    QCOMPARE(a.ws.XMajorGrid, 3);
    QCOMPARE(a.p.beeps, 1);
    a.ws.LogY = true;
    RunModal(d, [&] {
      QCOMPARE(d.YRDec->text(), QStringLiteral("Log"));
      Click(d.DrawGridB);
      Click(d.ClearB);
      // The count includes the beep from the first showing: 1 + 1 for View + 1 for Clear = 3. With
      // both axes logarithmic, neither button has a grid to act on.
      QCOMPARE(a.p.beeps, 3);
      QCOMPARE(a.ws.XMajorGrid, 3);
      Key(Qt::Key_Escape);
    });
  }

  void gridButtonsActAtOnce() {
    App a;
    a.AddSeries({{0, 0}, {48, 12.34L}});
    a.ws.XMax = 48;
    a.ws.XMin = 0;
    a.ws.YLMax = 12.34L;
    a.ws.YLMin = 0;
    // Equal limits on the right axis leave Auto YR no span to divide, and they keep that axis
    // multi-scaled when View fixes the other two.
    a.ws.YRMax = a.ws.YRMin = 5;
    a.ws.MultiScaleX = a.ws.MultiScaleYL = a.ws.MultiScaleYR = true;
    TGridF& d = *a.main.GridF;
    RunModal(d, [&] {
      Click(d.AutoXGridB);
      // 0 to 48 splits into 8 major divisions of 6, each with 6 minor divisions of 1, and whole
      // numbers need no decimals.
      QCOMPARE(d.XMajor->text(), QStringLiteral("8"));
      QCOMPARE(d.XMinor->text(), QStringLiteral("6"));
      QCOMPARE(d.XTicks->text(), QStringLiteral("4"));
      QCOMPARE(d.XDec->text(), QStringLiteral("0"));
      QVERIFY(!d.CancelBtn->isVisible());
      QVERIFY(a.main.GraphF);
      Click(d.AutoYLGridB);
      // 12.34 gets a single major division and the two decimals needed to print the limit.
      QCOMPARE(d.YMajor->text(), QStringLiteral("1"));
      QCOMPARE(d.YLDec->text(), QStringLiteral("2"));
      Click(d.AutoYRGridB);  // equal limits
      QCOMPARE(a.p.beeps, 1);
      d.YMajor->setText(QStringLiteral("5"));
      Click(d.DrawGridB);
      QCOMPARE(a.ws.YMajorGrid, 5);
      QVERIFY(!a.ws.MultiScaleX && !a.ws.MultiScaleYL);
      QVERIFY(a.ws.MultiScaleYR);
      Click(d.ClearB);
      // Clear sets 1 major division and 2 decimals, the same values that Find All leaves in
      // `scaleButtonsActAtOnce`. It takes effect at once, so the settings hold after the dialog
      // closes.
      QCOMPARE(d.XMajor->text(), QStringLiteral("1"));
      QCOMPARE(d.XDec->text(), QStringLiteral("2"));
      Key(Qt::Key_Escape);
    });
    QCOMPARE(a.ws.XMajorGrid, 1);
    QCOMPARE(a.ws.YLDecimals, 2);
  }

  void logScaleDialog() {
    App a;
    // Y runs from 1 to 1000, so the logarithmic left axis checked below spans log10(1000) -
    // log10(1) = 3 decades.
    a.AddSeries({{1, 1}, {100, 1000}});
    a.main.ViewGraph();
    TLogScaleF& d = *a.main.LogScaleF;
    QCOMPARE(d.windowTitle(), QStringLiteral("Log Scale  Dialog"));
    QCOMPARE(HelpContextOf(&d), 1000);
    QCOMPARE(d.LogBox->title(), QStringLiteral("Log Scale"));
    QCOMPARE(d.FormatBox->title(), QStringLiteral("Format Log Scale"));
    QCOMPARE(d.FormatBox->Button(1)->text(), QStringLiteral("Decimal"));
    QCOMPARE(d.Button1->text(), QStringLiteral("Help"));
    a.ws.LogX = a.ws.LogY = true;
    // Nothing chosen: Cancel shows, Esc changes nothing.
    QCOMPARE(RunModal(d,
                      [&] {
                        QCOMPARE(d.LogBox->ItemIndex(), int(TLogScaleF::LogBothItem));
                        QVERIFY(d.CancelBtn->isVisible());
                        QCOMPARE(d.frameGeometry().topLeft(), ExpectedPlace(d, a.main, 30));
                        Key(Qt::Key_Escape);
                      }),
             int(QDialog::Rejected));
    QVERIFY(a.ws.LogX && a.ws.LogY);
    RunModal(d, [&] {
      Click(d.LogBox->Button(TLogScaleF::LogYItem));
      QVERIFY(!a.ws.LogX && a.ws.LogY);
      QVERIFY(!d.CancelBtn->isVisible());
      // The graph followed the click: a logarithmic left axis of 3 decades.
      QCOMPARE(a.main.GraphF->LastFrame().YLDecades, 3);
      // -1 marks an axis that is not logarithmic: choosing Y alone switched X back to linear.
      QCOMPARE(a.main.GraphF->LastFrame().XDecades, -1);
      Click(d.FormatBox->Button(TLogScaleF::DecimalItem));
      QVERIFY(!a.ws.LogExpFormat);
      Key(Qt::Key_Escape);
    });
    QVERIFY(a.ws.LogY && !a.ws.LogExpFormat);
    // With Y logarithmic the grid dialog shows "Log" for both Y axes.
    RunModal(*a.main.GridF, [&] {
      QCOMPARE(a.main.GridF->YLTicks->text(), QStringLiteral("Log"));
      QCOMPARE(a.main.GridF->YRDec->text(), QStringLiteral("Log"));
      Key(Qt::Key_Escape);
    });
    RunModal(d, [&] {
      QCOMPARE(d.FormatBox->ItemIndex(), int(TLogScaleF::DecimalItem));
      // Cancel is back although the previous showing hid it, so the hiding lasts for one showing
      // only.
      QVERIFY(d.CancelBtn->isVisible());
      Click(d.OKBtn);
    });
    QVERIFY(a.ws.LogY && !a.ws.LogX);
  }

  // The inner dialog of the Scale and Grid pair redraws the graph as it closes, so the graph
  // shows its changes at once, and unusable limits of a logarithmic axis are repaired there and
  // then.
  void innerDialogRedrawsAsItCloses() {
    App a;
    a.AddSeries({{1, 1}, {100, 100}});
    a.ws.XMax = 100;
    a.ws.XMin = 0;
    a.main.ViewGraph();
    TScaleF& s = *a.main.ScaleF;
    TGridF& g = *a.main.GridF;
    bool ran = false;
    RunModal(g, [&] {
      WhenShown(
          s,
          [&] {
            Type(QStringLiteral("50"));  // into the selected X Max
            Key(Qt::Key_Return);
          },
          &ran);
      Click(g.GoScaleB);
      QVERIFY(ran);
      QVERIFY(g.isVisible());
      // Checked while the Grid dialog is still open, so the redraw must come from the closing of
      // the inner dialog. The span is 50 - 0.
      QCOMPARE(a.main.GraphF->LastFrame().XSpan, Real(50));
      Click(g.OKBtn);
    });

    // Grid from Scale: the X Min typed there, unusable on a logarithmic axis, is repaired by the
    // redraw when the Grid dialog closes, and the Scale dialog shows the repair.
    a.ws.LogX = true;
    // The flag is used again; left at true, the later check would pass even if the Grid dialog did
    // not open.
    ran = false;
    RunModal(s, [&] {
      Key(Qt::Key_Tab);
      QCOMPARE(Focus(), s.MinX);
      // Moving into a line edit with Tab selects its text, so -1 replaces the old minimum.
      Type(QStringLiteral("-1"));
      WhenShown(
          g, [&] { Click(g.OKBtn); }, &ran);
      Click(s.GoGridB);
      QVERIFY(ran);
      QCOMPARE(a.ws.XMin, Real(1));
      // The edit has to follow the repair, because the OK below reads it back into `ws`; a
      // leftover -1 would undo the repaired 1.
      QCOMPARE(s.MinX->text(), QStringLiteral("1"));
      Click(s.OKBtn);
    });
    QCOMPARE(a.ws.XMin, Real(1));
  }

  // Once View, Clear, Auto or a choice has acted, Esc keeps the dialog and what was typed in it.
  void escapeKeepsTheDialogOnceCancelHides() {
    // Goes through the three dialogs in the same way: an action hides Cancel, Esc has no effect,
    // and the dialog is then accepted. The Accepted result shows that it was not Esc that ended
    // the showing.
    App a;
    a.AddSeries({{0, 0}, {48, 48}});
    a.main.ViewGraph();
    TScaleF& s = *a.main.ScaleF;
    QCOMPARE(RunModal(s,
                      [&] {
                        Click(s.DrawScaleB);
                        QVERIFY(!s.CancelBtn->isVisible());
                        s.MaxX->setFocus();
                        s.MaxX->selectAll();
                        Type(QStringLiteral("77"));
                        Key(Qt::Key_Escape);
                        QVERIFY(s.isVisible());
                        QCOMPARE(s.MaxX->text(), QStringLiteral("77"));
                        Key(Qt::Key_Return);
                      }),
             int(QDialog::Accepted));
    // The 77 typed before Esc reaches the setting, so Esc neither closed the dialog nor reset the
    // edit.
    QCOMPARE(a.ws.XMax, Real(77));

    TGridF& g = *a.main.GridF;
    QCOMPARE(RunModal(g,
                      [&] {
                        Click(g.ClearB);
                        QVERIFY(!g.CancelBtn->isVisible());
                        g.XMajor->setFocus();
                        g.XMajor->selectAll();
                        Type(QStringLiteral("7"));
                        Key(Qt::Key_Escape);
                        QVERIFY(g.isVisible());
                        Key(Qt::Key_Return);
                      }),
             int(QDialog::Accepted));
    QCOMPARE(a.ws.XMajorGrid, 7);

    TLogScaleF& l = *a.main.LogScaleF;
    QCOMPARE(RunModal(l,
                      [&] {
                        Click(l.FormatBox->Button(TLogScaleF::DecimalItem));
                        QVERIFY(!l.CancelBtn->isVisible());
                        Key(Qt::Key_Escape);
                        QVERIFY(l.isVisible());
                        Click(l.OKBtn);
                      }),
             int(QDialog::Accepted));
    QVERIFY(!a.ws.LogExpFormat);
  }

  // A hidden Cancel keeps its place: the buttons beside it do not move, the dialog keeps its
  // size, and the Log Scale dialog is placed 30 pixels in at every showing.
  void buttonsStayWhereTheyAre() {
    App a;
    a.AddSeries({{0, 0}, {48, 48}});
    a.main.ViewGraph();
    TScaleF& s = *a.main.ScaleF;
    RunModal(s, [&] {
      // Positions are taken while Cancel is still visible; a layout that gave up the place of the
      // hidden button would shift the others.
      const QPoint ok = s.OKBtn->pos(), view = s.DrawScaleB->pos();
      const QSize size = s.size();
      Click(s.DrawScaleB);
      QVERIFY(!s.CancelBtn->isVisible());
      QCOMPARE(s.OKBtn->pos(), ok);
      QCOMPARE(s.DrawScaleB->pos(), view);
      QCOMPARE(s.size(), size);
      // A second click where View stood is View again, not OK.
      Click(s.DrawScaleB);
      QVERIFY(s.isVisible());
      Click(s.OKBtn);
    });
    TGridF& g = *a.main.GridF;
    // Auto X needs two different limits to act on, and only an Auto that succeeds hides Cancel.
    a.ws.XMax = 48;
    a.ws.XMin = 0;
    RunModal(g, [&] {
      const QPoint ok = g.OKBtn->pos(), view = g.DrawGridB->pos();
      Click(g.AutoXGridB);
      QVERIFY(!g.CancelBtn->isVisible());
      QCOMPARE(g.OKBtn->pos(), ok);
      QCOMPARE(g.DrawGridB->pos(), view);
      Click(g.OKBtn);
    });
    TLogScaleF& l = *a.main.LogScaleF;
    // Declared outside the scripts so that the size from the first showing can be compared with
    // that of the second. The place is worked out from the frame size, so a dialog that shrank
    // would also move.
    QSize before;
    RunModal(l, [&] {
      before = l.size();
      const QPoint help = l.Button1->pos();
      Click(l.LogBox->Button(TLogScaleF::LogXItem));
      QVERIFY(!l.CancelBtn->isVisible());
      QCOMPARE(l.Button1->pos(), help);
      QCOMPARE(l.size(), before);
      Click(l.OKBtn);
    });
    RunModal(l, [&] {
      QVERIFY(l.CancelBtn->isVisible());
      QCOMPARE(l.size(), before);
      QCOMPARE(l.frameGeometry().topLeft(), ExpectedPlace(l, a.main, 30));
      Click(l.OKBtn);
    });
  }

  // Enter on a focused button presses that button; Enter in an edit field is OK.
  void enterPressesTheFocusedButton() {
    App a;
    a.AddSeries({{2, 1}, {47, 2}});
    TScaleF& s = *a.main.ScaleF;
    QCOMPARE(RunModal(s,
                      [&] {
                        Type(QStringLiteral("5"));
                        Key(Qt::Key_Tab);
                        Key(Qt::Key_Tab);
                        // OK is the default button, yet the Return that follows must go to the
                        // focused Find.
                        QCOMPARE(Focus(), s.Button1);
                        Key(Qt::Key_Return);  // Find
                        QVERIFY(s.isVisible());
                        // Find replaced the typed 5 with the data maximum, so the 47 stored at the
                        // end shows that the first Return pressed Find and the second was OK.
                        QCOMPARE(s.MaxX->text(), QStringLiteral("47"));
                        QCOMPARE(s.MinX->text(), QStringLiteral("2"));
                        QTest::keyClick(Focus(), Qt::Key_Tab, Qt::ShiftModifier);
                        QTest::keyClick(Focus(), Qt::Key_Tab, Qt::ShiftModifier);
                        QCOMPARE(Focus(), s.MaxX);
                        Key(Qt::Key_Return);  // OK
                      }),
             int(QDialog::Accepted));
    QCOMPARE(a.ws.XMax, Real(47));

    TGridF& g = *a.main.GridF;
    a.ws.XMax = 48;
    a.ws.XMin = 0;
    QCOMPARE(RunModal(g,
                      [&] {
                        g.AutoXGridB->setFocus();
                        Key(Qt::Key_Enter);  // the keypad's Enter
                        QVERIFY(g.isVisible());
                        QCOMPARE(g.XMajor->text(), QStringLiteral("8"));
                        Key(Qt::Key_Space);  // Space presses it as well
                        QVERIFY(g.isVisible());
                        g.XMinor->setFocus();
                        Key(Qt::Key_Return);
                      }),
             int(QDialog::Accepted));
    QCOMPARE(a.ws.XMajorGrid, 8);
  }

  // Help from a dialog kept above the others comes up above it too.
  void helpComesToTheFront() {
    // The macro is a string literal joined at compile time to the relative path, so the help file
    // is found from any working directory if the macro holds an absolute path.
    SetHelpFile(QStringLiteral(ZEL_FIXTURES "/../../resources/zel32.hlp"));
    App a;
    TGridF& g = *a.main.GridF;
    RunModal(g, [&] {
      Click(g.HelpB);
      HelpViewer* viewer = ActiveHelpViewer();
      QVERIFY(viewer);
      QVERIFY(viewer->isVisible());
      QVERIFY(viewer->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
      // The anchor ends in 700, the help context number that `gridControlsAndTexts` checks for
      // this dialog.
      QCOMPARE(viewer->CurrentAnchor(), QStringLiteral("ctx700"));
      viewer->close();
      Key(Qt::Key_Escape);
    });
    // From the main window it is an ordinary window again.
    a.main.activateWindow();
    // Activation depends on the window system and may arrive later, so the test waits for it
    // before asking for help.
    QVERIFY(QTest::qWaitForWindowActive(&a.main));
    ShowHelp(100);
    QVERIFY(!ActiveHelpViewer()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ActiveHelpViewer()->close();
    // The help file was set outside the `App`, and `cleanup` resets only the message handler, so
    // it is reset here.
    SetHelpFile(QString());
  }

  void menusAndToolBar() {
    App a;
    // No data window: the tool bar's Graph Scale and Graph Grid do nothing.
    QToolButton* scale = a.main.SpeedButtons()[4];
    // The buttons are taken by position, so adding or moving one ahead of them changes which
    // command is clicked.
    QToolButton* grid = a.main.SpeedButtons()[6];
    QVERIFY(scale->isEnabled() && grid->isEnabled());
    // No script is hooked at this point: a modal dialog opened by these clicks would block the
    // test.
    Click(scale);
    Click(grid);
    QVERIFY(!a.main.GraphF);

    Series* s = a.AddSeries({{2, -3.7L}, {47.3L, 5.2L}});
    TSpreadF* data = a.main.SpreadFormOf(s);
    QMenu* graphMenu = GraphMenuOf(data);
    QVERIFY(graphMenu);
    // Only the first six entries are compared; what follows them in the menu is left open.
    QCOMPARE(Texts(graphMenu->actions()).mid(0, 6),
             (QStringList{"&View", "&Auto Scale", "&Scale", "&Grid", "&Log Scale", "Graph &Type"}));
    QCOMPARE(HelpContextOf(ActionOf(graphMenu, "&Scale")), 1500);
    QCOMPARE(HelpContextOf(ActionOf(graphMenu, "&Grid")), 700);
    QCOMPARE(HelpContextOf(ActionOf(graphMenu, "&Log Scale")), 1000);
    ActionOf(graphMenu, "&Auto Scale")->trigger();
    QVERIFY(a.main.GraphF);
    // Compared as text because values such as 5.2 have no exact binary form. The figures match
    // those Auto gives in the Scale dialog for the same data.
    QCOMPARE(NumToText(a.ws.XMax), QStringLiteral("48"));
    QCOMPARE(NumToText(a.ws.YLMin), QStringLiteral("-5.2"));
    // The span equals the maximum, which holds only when the X axis starts at 0.
    QCOMPARE(a.main.GraphF->LastFrame().XSpan, a.ws.XMax);

    TGraphF* g = a.main.GraphF;
    // The menus of the graph window leave out View, which the data window's menu puts first.
    const QStringList entries{"&Auto Scale", "&Scale", "&Grid", "&Log Scale"};
    QCOMPARE(Texts(GraphMenuOf(g)->actions()).mid(0, 5), entries + QStringList{"Graph &Type"});
    const QStringList popupTail{"Graph &Type", "&Fit"};
    QCOMPARE(Texts(g->PopupMenu1->actions()).mid(0, 6), entries + popupTail);
    QCOMPARE(HelpContextOf(g->PopupMenu1->actions()[0]), 550);

    // The tool bar and the menus show the dialogs; each redraws afterwards.
    bool ran = false;
    // The hook is tied to one particular dialog, so `ran` shows that the click opened this one. It
    // is cleared before every further round.
    WhenShown(
        *a.main.ScaleF, [&] { Key(Qt::Key_Escape); }, &ran);
    Click(scale);
    QVERIFY(ran);
    ran = false;
    WhenShown(
        *a.main.GridF, [&] { Key(Qt::Key_Escape); }, &ran);
    Click(grid);
    QVERIFY(ran);
    ran = false;
    WhenShown(
        *a.main.LogScaleF, [&] { Key(Qt::Key_Escape); }, &ran);
    ActionOf(GraphMenuOf(g), "&Log Scale")->trigger();
    QVERIFY(ran);
    ran = false;
    WhenShown(
        *a.main.ScaleF, [&] { Key(Qt::Key_Escape); }, &ran);
    ActionOf(g->PopupMenu1, "&Scale")->trigger();
    QVERIFY(ran);
  }
};

// Supplies `main` with a QApplication, which the widgets need. The moc output is included below
// because the `Q_OBJECT` class is defined in a source file instead of a header.
QTEST_MAIN(TestAxisDialogs)
#include "tst_axisdialogs.moc"
