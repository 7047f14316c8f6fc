#include <QtTest>

#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>

#include "AppFixture.h"
#include "app/data/SeriesDialogLoop.h"
#include "app/data/SpreadF.h"
#include "app/dialogs/DialogLook.h"
#include "app/dialogs/FitF.h"
#include "app/dialogs/RadioGroup.h"
#include "app/text/TextF.h"
#include "engine/core/NumText.h"
#include "engine/data/Series.h"
#include "engine/fit/FitCommands.h"

using namespace zel;

namespace {

struct App : AppFixture {
  int redraws = 0;
  App() : AppFixture(QSize()) {
    ws.RedrawHook = [this] { ++redraws; };
  }
  TFitF& Dialog() { return *main.FitF; }
  // Shows the dialog's handlers on the current series and picks a kind, as a click does.
  void Choose(int kind) { Dialog().RadioFit1->SetItemIndex(kind); }
};

const QList<QPointF> kLine = {{0, 2}, {1, 5}, {2, 8}, {3, 11}};  // Y = 2 + 3X
// Scattered and positive, so that every kind fits with points to spare.
const QList<QPointF> kScatter = {{1, 2}, {2, 4}, {3, 5}, {4, 4}, {5, 5}, {6, 7}};

// A radio button takes a click on its circle or its text: near its left end.
void ClickRadio(QAbstractButton* b) {
  QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
}

// Closes a modal dialog that a failed check inside its event loop left open.
struct CloseOnExit {
  QDialog& d;
  ~CloseOnExit() {
    if (d.isVisible()) d.reject();
  }
};

// The digits the Statistics area and the report give every value.
const QRegularExpression kFullDigits("^-?\\d\\.\\d{17}e[+-]\\d\\d+$");

}  // namespace

class TestFitDialog : public QObject {
  Q_OBJECT

 private slots:
  // The series title and the sample equation keep the series colour where it reads on the
  // dialog; a colour that does not (white, yellow) is drawn on a swatch it reads on.
  void seriesColourStaysReadable_data() {
    QTest::addColumn<int>("series");
    QTest::addColumn<bool>("swatch");
    QTest::newRow("1 green") << 1 << true;
    QTest::newRow("4 white") << 4 << true;
    QTest::newRow("9 yellow") << 9 << true;
    QTest::newRow("10 dark red") << 10 << false;
    QTest::newRow("17 blue") << 17 << false;
  }
  void seriesColourStaysReadable() {
    QFETCH(int, series);
    QFETCH(bool, swatch);
    App a;
    QApplication::setPalette(QApplication::style()->standardPalette());
    for (int i = 0; i < series; ++i)
      a.NewSeries(kLine);
    QCOMPARE(a.main.CurrentSpread()->series()->SeriesNumber, series);
    TFitF& d = a.Dialog();
    bool ran = false;
    QTimer::singleShot(0, &d, [&] {
      ran = true;
      QTest::mouseClick(d.RadioFit1->Button(1), Qt::LeftButton, {}, QPoint(8, 8));
      const QColor colour = SeriesColor(series);
      for (QLabel* label : {d.Label9, d.Label8}) {
        QVERIFY(!label->text().isEmpty());
        // The label as drawn: its corner is what the text stands on.
        const QImage shot = label->grab().toImage();
        const QColor ground = shot.pixelColor(1, 1);
        QVERIFY2(ContrastRatio(colour, ground) >= 4.5,
                 qPrintable(label->text() + ": " + colour.name() + " on " + ground.name()));
        QCOMPARE(ground != d.palette().color(QPalette::Window), swatch);
        // The text is drawn in the series colour.
        bool seen = false;
        for (int y = 0; y < shot.height() && !seen; ++y)
          for (int x = 0; x < shot.width() && !seen; ++x)
            seen = shot.pixelColor(x, y).rgb() == colour.rgb();
        QVERIFY(seen);
      }
      d.OKBtn->click();
    });
    d.exec();
    QVERIFY(ran);
  }

  void choosingAKindFitsAtOnce() {
    App a;
    Series* s = a.NewSeries(kLine);
    a.Dialog().FormShow();
    QCOMPARE(a.Dialog().Label9->text(), QString("Series # 1"));
    a.Choose(1);
    QVERIFY(s->FitShown);
    QCOMPARE(s->FitObj.FitKind, 1);
    QCOMPARE(s->GraphType, 3);  // Line becomes Fit
    QCOMPARE(a.Dialog().CoefLabels[0]->text(), QString("A = 2"));
    QCOMPARE(a.Dialog().CoefLabels[1]->text(), QString("B = 3"));
    QVERIFY(a.Dialog().CoefLabels[2]->text().isEmpty());
    QCOMPARE(a.Dialog().CoefLabels[6]->text(), QString("R^2 = 1"));
    QCOMPARE(a.Dialog().Label8->text(), QString("Y = A + B*X"));
    QCOMPARE(s->Cell(ColYFit, 2), QString("5"));
    QVERIFY(a.redraws > 0);
    a.Dialog().OKBtnClick();
    QVERIFY(a.Dialog().OKDone);
    QVERIFY(s->FitShown);
    QCOMPARE(s->FitObj.FitKind, 1);
    QCOMPARE(s->GraphType, 3);
  }

  void refusedKindFallsBackToNone_data() {
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<int>("kind");
    QTest::newRow("2nd order on two points") << QList<QPointF>{{1, 1}, {2, 4}} << 2;
    QTest::newRow("power with X = 0") << QList<QPointF>{{0, 1}, {1, 2}, {2, 3}} << 6;
  }
  void refusedKindFallsBackToNone() {
    QFETCH(QList<QPointF>, points);
    QFETCH(int, kind);
    App a;
    Series* s = a.NewSeries(points);
    // A line fit is in place before the dialog opens.
    s->FitObj.FitKind = 1;
    s->FitObj.RunFit();
    s->GraphType = 6;
    a.Dialog().FormShow();
    QCOMPARE(a.Dialog().RadioFit1->ItemIndex(), 1);
    a.p.Clear();
    a.Choose(kind);
    QCOMPARE(a.p.beeps, 1);
    QCOMPARE(a.Dialog().RadioFit1->ItemIndex(), 0);
    for (QLabel* l : a.Dialog().CoefLabels)
      QVERIFY(l->text().isEmpty());
    QVERIFY(a.Dialog().Label8->text().isEmpty());
    QVERIFY(!s->FitShown);
    // OK after a refusal has no effect: the old fit comes back on close.
    a.Dialog().OKBtnClick();
    QVERIFY(!a.Dialog().OKDone);
    QVERIFY(s->FitShown);
    QCOMPARE(s->FitObj.FitKind, 1);
    QCOMPARE(s->GraphType, 6);
  }

  void cancelRestoresTheSeries() {
    App a;
    Series* s = a.NewSeries(kLine);
    s->GraphType = 5;
    a.Dialog().FormShow();
    a.Choose(2);
    QCOMPARE(s->GraphType, 7);  // Line & Bar becomes Bar & Fit
    a.Choose(3);
    a.Choose(0);
    QCOMPARE(s->GraphType, 2);  // clearing the fit takes it off the graph type
    a.Dialog().reject();
    QVERIFY(!s->FitShown);
    QCOMPARE(s->FitObj.FitKind, 0);
    QCOMPARE(s->GraphType, 5);
    QCOMPARE(s->Heading(ColYFit), QString("          Y1 Fit"));
  }

  void clearFitCommandResetsGraphType_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("fit") << 3 << 1;
    QTest::newRow("line & fit") << 6 << 1;
    QTest::newRow("bar & fit") << 7 << 2;
    QTest::newRow("line & bar") << 5 << 5;
  }
  void clearFitCommandResetsGraphType() {
    QFETCH(int, before);
    QFETCH(int, after);
    App a;
    Series* s = a.NewSeries(kLine);
    // Also without a fit the graph type loses its fit part.
    s->GraphType = before;
    a.main.CurrentSpread()->clearFit1Click();
    QCOMPARE(s->GraphType, after);
  }

  void fitErrorPercent() {
    App a;
    Series* s = a.NewSeries({{1, 0}, {2, -2}, {3, -4}, {4, -5}});
    // Without a fit nothing happens.
    a.main.CurrentSpread()->FitError1Click();
    QCOMPARE(s->Heading(ColYFit), QString("          Y1 Fit"));
    QVERIFY(s->Cell(ColYFit, 1).isEmpty());
    s->FitObj.FitKind = 1;
    a.main.CurrentSpread()->FitError1Click();
    QCOMPARE(s->Heading(ColYFit), QString("   % Error YFit"));
    // Y = 0 with a negative fitted value gives minus 1E1000.
    QVERIFY(s->DataList[0].YFit < 0);
    QCOMPARE(s->Cell(ColYFit, 1), NumToText(-1E1000L, 14));
    const Tdata& p = s->DataList[1];
    QCOMPARE(s->Cell(ColYFit, 2), NumToText((p.YFit - p.Y) * 100 / p.Y, 14));
    QVERIFY(s->Cell(ColYFit, 5).isEmpty());
  }

  void nextVisitsTheSeriesInUse() {
    App a;
    for (int i = 0; i < 5; ++i)
      a.NewSeries(kLine);
    a.p.answers = {mbYes, mbYes};
    a.main.SpreadFormOf(a.ws.FindSeries(2))->Close1Click();
    a.main.SpreadFormOf(a.ws.FindSeries(4))->Close1Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ActivateSeriesWindow(a.main, 3);
    QList<int> shown;
    // Each showing presses Next, twice, then OK; through the real modal loop.
    int presses = 0;
    std::function<void()> press = [&] {
      TFitF& d = a.Dialog();
      if (!d.isVisible()) {
        QTimer::singleShot(5, press);
        return;
      }
      shown << a.main.CurrentSpread()->series()->SeriesNumber;
      d.RadioFit1->Button(1)->click();
      if (presses++ < 2) {
        d.NextB->click();
        QTimer::singleShot(5, press);
      } else {
        d.OKBtn->click();
      }
    };
    QTimer::singleShot(0, press);
    a.main.CurrentSpread()->FitY1Click();
    QCOMPARE(shown, (QList<int>{3, 5, 1}));
    for (int n : {1, 3, 5}) {
      QVERIFY(a.ws.FindSeries(n)->FitShown);
      QCOMPARE(a.ws.FindSeries(n)->FitObj.FitKind, 1);
    }
  }

  void labelsShowTheSeriesShownEvenWithTheSameKind() {
    App a;
    Series* first = a.NewSeries(kLine);
    Series* second = a.NewSeries({{0, 1}, {1, 3}, {2, 5}, {3, 7}});  // Y = 1 + 2X
    for (Series* s : {first, second}) {
      s->FitObj.FitKind = 1;
      s->FitObj.RunFit();
      QVERIFY(s->FitShown);
    }
    // Series 1 first, then series 2 with the kind the list already shows: no click runs.
    ActivateSeriesWindow(a.main, 1);
    a.Dialog().FormShow();
    QCOMPARE(a.Dialog().CoefLabels[0]->text(), "A = " + NumToText(2, 14));
    a.Dialog().OKBtnClick();
    ActivateSeriesWindow(a.main, 2);
    a.Dialog().FormShow();
    QCOMPARE(a.Dialog().Label9->text(), QString("Series # 2"));
    QCOMPARE(a.Dialog().CoefLabels[0]->text(), "A = " + NumToText(1, 14));
    QCOMPARE(a.Dialog().CoefLabels[1]->text(), "B = " + NumToText(2, 14));
    QCOMPARE(a.Dialog().Label8->text(), QString("Y = A + B*X"));
    a.Dialog().OKBtnClick();
  }

  // The Statistics area through the real modal loop, clicks and keys: closed at first and closed
  // again the dialog has its old size; open, it shows every value with 18 digits, a field
  // copies its whole value, and Enter still means OK after the Statistics button was pressed.
  void statisticsAreaThroughClicksAndKeys() {
    App a;
    Series* s = a.NewSeries(kScatter);
    TFitF& d = a.Dialog();
    bool ran = false;
    QTimer::singleShot(0, &d, [&] {
      CloseOnExit guard{d};
      ran = true;
      d.activateWindow();
      // The offscreen platform has no window manager to hand the new window the focus.
      QTRY_VERIFY(d.isActiveWindow());
      QVERIFY(!d.StatisticsBox->isVisible());
      ClickRadio(d.RadioFit1->Button(2));
      QCOMPARE(s->FitObj.FitKind, 2);
      d.layout()->activate();
      const QSize closed = d.size();
      QTest::mouseClick(d.StatisticsB, Qt::LeftButton);
      QVERIFY(d.StatisticsBox->isVisible());
      QVERIFY(d.height() > closed.height());
      const FitStatistics& st = s->FitObj.Statistics();
      QVERIFY(st.Valid && st.Errors);
      for (size_t j = 0; j < 6; ++j) {
        QCOMPARE(d.StatValue[j]->text(), j < 3 ? FullDigits(s->FitObj.Coef[j + 1]) : QString());
        QCOMPARE(d.StatError[j]->text(), j < 3 ? FullDigits(st.StdError[j + 1]) : QString());
      }
      QVERIFY(d.StatError[1]->text().contains(kFullDigits));
      QCOMPARE(d.StatSD->text(), FullDigits(st.ResidualSD));
      QCOMPARE(d.StatR2->text(), FullDigits(s->FitObj.Coef[7]));
      QCOMPARE(d.StatPoints->text(), QString("6"));
      QCOMPARE(d.StatFreedom->text(), QString("3"));
      QVERIFY(!d.StatNote->isVisible());

      // Choosing another kind while the area is open refreshes it.
      ClickRadio(d.RadioFit1->Button(1));
      QCOMPARE(d.StatFreedom->text(), QString("4"));
      QVERIFY(d.StatValue[2]->text().isEmpty());

      // A field selects and copies the whole of its value.
      QGuiApplication::clipboard()->clear();
      QTest::mouseClick(d.StatError[1], Qt::LeftButton);
      QVERIFY(d.StatError[1]->hasFocus());
      QTest::keyClick(d.StatError[1], Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(d.StatError[1], Qt::Key_C, Qt::ControlModifier);
      QCOMPARE(QGuiApplication::clipboard()->text(),
               FullDigits(s->FitObj.Statistics().StdError[2]));
      QVERIFY(d.StatError[1]->isReadOnly());

      QTest::mouseClick(d.StatisticsB, Qt::LeftButton);
      QVERIFY(!d.StatisticsBox->isVisible());
      ClickRadio(d.RadioFit1->Button(2));
      d.layout()->activate();
      QCOMPARE(d.size(), closed);
      ClickRadio(d.RadioFit1->Button(1));
      QTest::mouseClick(d.StatisticsB, Qt::LeftButton);
      QTest::mouseClick(d.StatisticsB, Qt::LeftButton);
      QVERIFY(d.StatisticsB->hasFocus());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    a.main.CurrentSpread()->FitY1Click();
    QVERIFY(ran);
    if (QTest::currentTestFailed()) return;
    QVERIFY(!d.isVisible());
    // Enter pressed OK: the fit chosen stays.
    QVERIFY(s->FitShown);
    QCOMPARE(s->FitObj.FitKind, 1);
    // The area is opened again on the next showing only by its button; left closed, it stays so.
    QVERIFY(!d.StatisticsB->isChecked());
  }

  void statisticsNoteAndMissingErrors_data() {
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("note");  // a word the note holds; empty for none
    QTest::addColumn<bool>("errors");
    QTest::newRow("line, errors") << kScatter << 1 << QString() << true;
    QTest::newRow("power, of ln A") << kScatter << 6 << "Ln(A)" << true;
    QTest::newRow("exponential, of ln A") << kScatter << 7 << "Ln(A)" << true;
    QTest::newRow("natural log, in Ln(X)") << kScatter << 8 << "Ln(X)" << true;
    QTest::newRow("line through two points")
        << QList<QPointF>{{1, 2}, {3, 7}} << 1 << QString() << false;
    QTest::newRow("parabola through three points")
        << QList<QPointF>{{0, 1}, {1, 6}, {2, 17}} << 2 << QString() << false;
  }
  void statisticsNoteAndMissingErrors() {
    QFETCH(QList<QPointF>, points);
    QFETCH(int, kind);
    QFETCH(QString, note);
    QFETCH(bool, errors);
    App a;
    a.NewSeries(points);
    TFitF& d = a.Dialog();
    bool ran = false;
    QTimer::singleShot(0, &d, [&] {
      CloseOnExit guard{d};
      ran = true;
      QTest::mouseClick(d.StatisticsB, Qt::LeftButton);
      ClickRadio(d.RadioFit1->Button(kind));
      QCOMPARE(d.StatNote->isVisible(), !note.isEmpty());
      if (!note.isEmpty()) QVERIFY(d.StatNote->text().contains(note));
      // Power and exponential fits name the error of ln A beside that of A.
      const bool lnA = kind == 6 || kind == 7;
      QCOMPARE(d.StatLnAError->isVisible(), lnA);
      QCOMPARE(d.StatLnALabel->text(), QString("SE of ln A"));
      if (lnA) QVERIFY(d.StatLnAError->text().contains(kFullDigits));
      QCOMPARE(d.StatError[0]->text().contains(kFullDigits), errors);
      QCOMPARE(d.StatSD->text().contains(kFullDigits), errors);
      if (!errors) {
        QCOMPARE(d.StatError[0]->text(), NoValue);
        QCOMPARE(d.StatError[kind]->text(), NoValue);
        QCOMPARE(d.StatSD->text(), NoValue);
        QCOMPARE(d.StatFreedom->text(), QString("0"));
      }
      QVERIFY(d.StatValue[0]->text().contains(kFullDigits));
      // Back to None: the area empties.
      ClickRadio(d.RadioFit1->Button(0));
      QVERIFY(d.StatValue[0]->text().isEmpty());
      QVERIFY(d.StatPoints->text().isEmpty());
      QTest::mouseClick(d.StatisticsB, Qt::LeftButton);
      d.CancelBtn->click();
    });
    a.main.CurrentSpread()->FitY1Click();
    QVERIFY(ran);
  }

  // Regression > Fit Report, through the keys of the menu bar: a new text window with the report
  // of every fitted series.
  void fitReportOpensATextWindow() {
    App a;
    Series* first = a.NewSeries(kScatter);
    first->SeriesTitle = "Rainfall";
    first->FitObj.FitKind = 2;
    first->FitObj.RunFit();
    a.NewSeries(kLine);  // no fit
    Series* third = a.NewSeries(kScatter);
    third->FitObj.FitKind = 7;
    third->FitObj.RunFit();
    ActivateSeriesWindow(a.main, 2);
    QVERIFY(a.main.TextList.isEmpty());
    QVERIFY(a.active);
    QTest::keyClick(&a.main, Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->title(), QString("&Regression"));
    QTest::keyClick(menu, Qt::Key_R);
    QTRY_COMPARE(a.main.TextList.size(), 1);
    TTextF* t = a.main.TextList.first();
    QCOMPARE(t->Caption(), QString("NoName.txt"));
    const QString text = t->Memo1->toPlainText();
    QCOMPARE(t->Lines(), FitReportLines(a.ws));
    QVERIFY(text.contains("Series 1: Rainfall\n2nd Order Polynominal:  Y = A + B*X + C*X^2\n"));
    QVERIFY(!text.contains("Series 2"));
    QVERIFY(text.contains("Series 3\nExponential Fit:  Y = A*e^(B*X)\n"));
    QVERIFY(text.contains("C\t" + FullDigits(first->FitObj.Coef[3]) + "\t" +
                          FullDigits(first->FitObj.Statistics().StdError[3]) + "\n"));
    QVERIFY(text.contains("Ln(A)"));
    // Labels and values stand in columns: the text after the first tab starts at one place on
    // every line, the long labels' as the short ones'.
    auto columnOf = [t](const QString& start) {
      QTextCursor c = t->Memo1->document()->find(
          QRegularExpression("^" + QRegularExpression::escape(start) + "\t"));
      if (c.isNull()) return -1;
      c.setPosition(c.position());  // just after the tab
      return t->Memo1->cursorRect(c).left();
    };
    const int a0 = columnOf("A"), points = columnOf("Points (n)");
    const int freedom = columnOf("Degrees of freedom"), lnA = columnOf("SE of ln A");
    QVERIFY(a0 > 0);
    QCOMPARE(points, a0);
    QCOMPARE(freedom, a0);
    QCOMPARE(lnA, a0);
    // An ordinary text window: closing it asks as any does.
    a.p.answers = {mbYes};
    t->CloseText1Click();
    AppFixture::Settle();
    QVERIFY(a.main.TextList.isEmpty());
  }

  void closeBoxRestoresThroughTheModalLoop() {
    App a;
    Series* s = a.NewSeries(kLine);
    QTimer::singleShot(50, [&] {
      a.Dialog().RadioFit1->Button(2)->click();
      QVERIFY(s->FitShown);
      a.Dialog().close();
    });
    a.main.CurrentSpread()->FitY1Click();
    QVERIFY(!s->FitShown);
    QCOMPARE(s->FitObj.FitKind, 0);
    QCOMPARE(s->GraphType, 1);
  }
};

QTEST_MAIN(TestFitDialog)
#include "tst_fitdialog.moc"
