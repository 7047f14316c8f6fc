// The Graph Type, title, legend and printer colour dialogs as a user works them: opened from
// the menus, driven by clicks and keys sent to the widget that has the focus.
#include <QtTest>

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "AppFixture.h"
#include "ModalDialog.h"
#include "app/dialogs/FitF.h"
#include "app/dialogs/GTypeF.h"
#include "app/dialogs/PrintCF.h"
#include "app/dialogs/RadioGroup.h"
#include "app/dialogs/TitleF.h"
#include "app/graph/GraphF.h"
#include "engine/files/GraphFile.h"

using namespace zel;

namespace {

const QList<QPointF> kLine = {{0, 2}, {1, 5}, {2, 8}, {3, 11}};  // Y = 2 + 3X

// The widget of the dialog that has the focus: the one a key goes to.
QWidget* Focus(QDialog* d) {
  QWidget* w = QApplication::focusWidget();
  if (w && w->window() == d) return w;
  return d->focusWidget() ? d->focusWidget() : d;
}

void Key(QDialog* d, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::keyClick(Focus(d), key, m);
}

// A radio button takes a click on its circle or its text only: click near its left end.
void Click(QAbstractButton* b) {
  const QRect r = b->rect();
  const QPoint at = qobject_cast<QRadioButton*>(b) ? QPoint(8, r.height() / 2) : r.center();
  QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, at);
}

QStringList Captions(const QMenu* menu) {
  QStringList t;
  for (QAction* a : menu->actions())
    t << (a->isSeparator() ? QString("-") : a->text());
  return t;
}

QAction* Entry(const QMenu* menu, const QString& path) {
  const QStringList parts = path.split('/');
  const QMenu* m = menu;
  for (int i = 0; i < parts.size(); ++i) {
    for (QAction* a : m->actions()) {
      if (a->text() != parts[i]) continue;
      if (i == parts.size() - 1) return a;
      m = a->menu();
      break;
    }
    if (!m) return nullptr;
  }
  return nullptr;
}

QMenu* GraphMenu(AppFixture& a) {
  for (QMenu* m : a.main.BarMenus())
    if (m->title() == "&Graph") return m;
  return nullptr;
}

int Selected(const RadioGroup* g) {
  for (int i = 0; i < g->Count(); ++i)
    if (g->Button(i)->isChecked()) return i;
  return -1;
}

}  // namespace

class TestAppearanceDialogs : public QObject {
  Q_OBJECT

 private slots:
  void dataWindowMenus() {
    AppFixture a;
    a.NewSeries(kLine);
    QMenu* graph = GraphMenu(a);
    QVERIFY(graph);
    QStringList captions = Captions(graph);
    QCOMPARE(captions.mid(captions.indexOf("Graph &Type")),
             (QStringList{"Graph &Type", "L&egend"}));
    QCOMPARE(Captions(Entry(graph, "L&egend")->menu()),
             (QStringList{"&Main", "&X Axis", "&Y Axis", "&Series"}));
    QMenu* popup = a.Form(1)->PopupMenu1();
    captions = Captions(popup);
    const qsizetype fit = captions.indexOf("&Fit");
    QVERIFY(fit >= 0);
    QCOMPARE(captions.mid(fit), (QStringList{"&Fit", "Graph &Type", "&Legend", "&Printer Color",
                                             "&Duplicate Data", "&Save Data"}));
    QCOMPARE(Captions(Entry(popup, "&Legend")->menu()),
             (QStringList{"&Main", "&X  Axis", "&Y Axis", "&Series"}));
  }

  void graphWindowMenus() {
    AppFixture a;
    a.NewSeries(kLine);
    a.main.ViewGraph();
    a.main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a.main.GraphF->Outer()));
    QMenu* graph = GraphMenu(a);
    QVERIFY(graph);
    QCOMPARE(graph->parent(), a.main.GraphF);
    QStringList captions = Captions(graph);
    QCOMPARE(captions.mid(captions.indexOf("Graph &Type")),
             (QStringList{"Graph &Type", "L&egend"}));
    QCOMPARE(Captions(Entry(graph, "L&egend")->menu()),
             (QStringList{"&Main", "&X Axis", "&Y Axis", "&Series"}));
    captions = Captions(a.main.GraphF->PopupMenu1);
    const qsizetype type = captions.indexOf("Graph &Type");
    QVERIFY(type >= 0);
    QCOMPARE(captions.mid(type, 5),
             (QStringList{"Graph &Type", "&Fit", "&Legend", "Sa&ve Graph", "Save &Bitmap"}));
    QCOMPARE(Captions(Entry(a.main.GraphF->PopupMenu1, "&Legend")->menu()),
             (QStringList{"&Main", "&X Axis", "&Y Axis", "S&eries"}));
  }

  // Every click writes through and redraws; a type with a fit for a series without one opens
  // the Fit dialog, and without a fit afterwards the type falls back and shows selected.
  void graphTypeFallsBackWithoutFit_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<int>("type");
    QTest::newRow("Bar & Fit, cancelled") << 6 << false << 2;
    QTest::newRow("Line & Fit, cancelled") << 5 << false << 1;
    QTest::newRow("Fit, cancelled") << 2 << false << 1;
    QTest::newRow("Fit, fitted") << 2 << true << 3;
    QTest::newRow("Bar & Fit, fitted") << 6 << true << 7;
  }
  void graphTypeFallsBackWithoutFit() {
    QFETCH(int, item);
    QFETCH(bool, fit);
    QFETCH(int, type);
    AppFixture a;
    a.NewSeries(kLine);
    Series* s = a.NewSeries(kLine);  // series 2, the current one
    int redraws = 0;
    a.ws.RedrawHook = [&redraws] { ++redraws; };
    TGTypeF* d = a.main.GTypeF;
    TFitF* f = a.main.FitF;
    bool fitShown = false;
    QString label;
    int selected = -1;
    OnShow(d, [&] {
      label = d->Label1->text();
      redraws = 0;
      OnShow(f, [&] {
        fitShown = f->Label9->text() == "Series # 2";
        if (fit) {
          Click(f->RadioFit1->Button(1));
          Key(f, Qt::Key_Return);
        } else {
          Key(f, Qt::Key_Escape);
        }
      });
      Click(d->RadioGroup1->Button(item));
      selected = Selected(d->RadioGroup1);
      Key(d, Qt::Key_Return);
    });
    Entry(GraphMenu(a), "Graph &Type")->trigger();
    QVERIFY(!d->isVisible());
    QCOMPARE(label, QString("Series #2"));
    QCOMPARE(a.p.log.value(0), QString("beep"));
    QVERIFY(fitShown);
    QCOMPARE(s->GraphType, type);
    QCOMPARE(selected, type - 1);
    QCOMPARE(s->FitObj.FitKind != 0, fit);
    QVERIFY(redraws > 0);
    QCOMPARE(a.ws.FindSeries(1)->GraphType, 1);
  }

  // Points and axis write through at once; Escape does not close a dialog without Cancel.
  void graphTypePointsAndAxis() {
    AppFixture a;
    Series* s = a.NewSeries(kLine);
    TGTypeF* d = a.main.GTypeF;
    bool leftAfterClick = true, stillOpen = false, focusOnType = false;
    OnShow(d, [&] {
      focusOnType = Focus(d) == d->RadioGroup1->Button(0);
      Click(d->RadioGroup3->Button(1));
      leftAfterClick = s->LeftAxis;
      Click(d->RadioGroup2->Button(1));
      Key(d, Qt::Key_Escape);
      stillOpen = d->isVisible();
      Click(d->OKBtn);
    });
    a.Form(1)->Type2Click();
    QVERIFY(focusOnType);
    QVERIFY(!leftAfterClick);
    QVERIFY(stillOpen);
    QVERIFY(!s->ShowPoints);
    QVERIFY(!s->LeftAxis);
    // Shown again, the dialog shows the series as it is.
    int points = -1, axis = -1;
    OnShow(d, [&] {
      points = Selected(d->RadioGroup2);
      axis = Selected(d->RadioGroup3);
      Key(d, Qt::Key_Return);
    });
    a.Form(1)->Type2Click();
    QCOMPARE(points, 1);
    QCOMPARE(axis, 1);
  }

  // From the graph window the steps go by series number, whatever the windows' order.
  void graphWindowStepsInSeriesOrder() {
    AppFixture a;
    for (int i = 0; i < 9; ++i)
      a.NewSeries(kLine);
    for (int n : {2, 3, 5, 6, 7, 8})
      a.ws.DestroySeries(a.ws.FindSeries(n));
    AppFixture::Settle();
    for (int n : {9, 1, 4})  // 4 on top, 9 at the bottom
      ActivateSeriesWindow(a.main, n);
    a.main.ViewGraph();
    a.main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a.main.GraphF->Outer()));
    QCOMPARE(a.main.CurrentChild, a.main.GraphF);
    TGTypeF* d = a.main.GTypeF;
    QStringList shown;
    QList<int> current;
    std::function<void()> step = [&] {
      shown << d->Label1->text();
      current << a.main.CurrentSpread()->series()->SeriesNumber;
      if (shown.size() < 4) {
        OnShow(d, step);
        Click(d->NextB);
      } else {
        Click(d->OKBtn);
      }
    };
    OnShow(d, step);
    Entry(GraphMenu(a), "Graph &Type")->trigger();
    QCOMPARE(shown, (QStringList{"Series #1", "Series #4", "Series #9", "Series #1"}));
    QCOMPARE(current, (QList<int>{1, 4, 9, 1}));
    QCOMPARE(a.main.CurrentChild, a.main.GraphF);

    // A series number marked in use without a window ends the steps instead of searching on.
    a.ws.SeriesUsed[2] = true;
    shown.clear();
    OnShow(d, [&] {
      shown << d->Label1->text();
      OnShow(d, [&] {
        shown << d->Label1->text();
        Click(d->OKBtn);
      });
      Click(d->NextB);
    });
    Entry(a.main.GraphF->PopupMenu1, "Graph &Type")->trigger();
    QCOMPARE(shown, QStringList{"Series #1"});
    QVERIFY(!d->isVisible());
    QCOMPARE(a.main.CurrentChild, a.main.GraphF);
    a.ws.SeriesUsed[2] = false;

    // No series in use with a window: nothing is shown.
    for (int n : {1, 4, 9})
      a.ws.SeriesUsed[n] = false;
    bool appeared = false;
    OnShow(d, [&] {
      appeared = true;
      d->reject();
    });
    a.main.GraphF->GraphType1Click();
    QVERIFY(!appeared);
    QVERIFY(!d->isVisible());
    QCOMPARE(a.main.CurrentChild, a.main.GraphF);
    for (int n : {1, 4, 9})
      a.ws.SeriesUsed[n] = true;
  }

  // Nothing changes until OK; Cancel changes nothing but the graph is redrawn all the same.
  void titleDialogs() {
    AppFixture a;
    a.NewSeries(kLine);
    int redraws = 0;
    a.ws.RedrawHook = [&redraws] { ++redraws; };
    a.ws.MainTitle1 = "old";
    TTitleTF* t = a.main.TitleTF;
    bool selected = false;
    OnShow(t, [&] {
      selected = Focus(t) == t->TitTop1 && t->TitTop1->selectedText() == "old";
      QTest::keyClicks(Focus(t), "First");
      Key(t, Qt::Key_Tab);
      Key(t, Qt::Key_Tab);
      QTest::keyClicks(Focus(t), "Third");
      Key(t, Qt::Key_Return);
    });
    Entry(GraphMenu(a), "L&egend/&Main")->trigger();
    QVERIFY(selected);
    QCOMPARE(a.ws.MainTitle1, QString("First"));
    QVERIFY(a.ws.MainTitle2.isEmpty());
    QCOMPARE(a.ws.MainTitle3, QString("Third"));
    QCOMPARE(redraws, 1);

    TTitleXF* x = a.main.TitleXF;
    a.ws.XTitle2 = "kept";
    QString typedX2;
    OnShow(x, [&] {
      QTest::keyClicks(Focus(x), "typed");
      Key(x, Qt::Key_Tab);
      QTest::keyClicks(Focus(x), "more");
      typedX2 = x->TitX2->text();
      Key(x, Qt::Key_Escape);
    });
    Entry(a.Form(1)->PopupMenu1(), "&Legend/&X  Axis")->trigger();
    QVERIFY(typedX2.endsWith("more"));
    QVERIFY(a.ws.XTitle1.isEmpty());
    QCOMPARE(a.ws.XTitle2, QString("kept"));
    QCOMPARE(redraws, 2);

    // What the user types, symbols and a pasted line break included, and what the file keeps.
    TTitleYF* y = a.main.TitleYF;
    QGuiApplication::clipboard()->setText("line one\nline two");
    OnShow(y, [&] {
      QTest::keyClicks(Focus(y), "5 µm, 20 °C, 3 Å");
      Key(y, Qt::Key_Tab);
      QTest::keyClick(Focus(y), Qt::Key_V, Qt::ControlModifier);
      Click(y->OKBtn);
    });
    Entry(GraphMenu(a), "L&egend/&Y Axis")->trigger();
    QCOMPARE(a.ws.YLTitle, QString("5 µm, 20 °C, 3 Å"));
    QVERIFY(a.ws.YRTitle.startsWith("line one"));
    QVERIFY(a.ws.YRTitle.endsWith("line two"));
    const QByteArray bytes = GraphFileBytes(a.ws);
    QVERIFY(bytes.contains(QString("5 µm, 20 °C, 3 Å").toLatin1()));
    ScriptedPrompter p;
    Workspace back(p);
    QVERIFY(LoadGraphFromBytes(back, bytes, "t.gra"));
    QCOMPARE(back.YLTitle, a.ws.YLTitle);
    QVERIFY(!back.YRTitle.contains('\n'));
    QCOMPARE(back.MainTitle3, QString("Third"));
  }

  // The Auto Label buttons title every open series at once and take Cancel away.
  void seriesTitles() {
    AppFixture a;
    for (int i = 0; i < 5; ++i)
      a.NewSeries(kLine);
    for (int n : {2, 4})
      a.ws.DestroySeries(a.ws.FindSeries(n));
    AppFixture::Settle();
    ActivateSeriesWindow(a.main, 3);
    TTitleSerF* d = a.main.TitleSerF;
    QString box;
    bool cancelHidden = false, openAfterEscape = false, focused = false;
    int beepsAfterAgain = 0;
    OnShow(d, [&] {
      focused = Focus(d) == d->TitSer1;
      QTest::keyClicks(Focus(d), "Run");
      Click(d->Button3);
      box = d->TitSer1->text();
      cancelHidden = !d->CancelBtn->isVisible();
      Click(d->Button3);
      beepsAfterAgain = a.p.beeps;
      Key(d, Qt::Key_Escape);
      openAfterEscape = d->isVisible();
      Click(d->OKBtn);
    });
    Entry(a.Form(3)->PopupMenu1(), "&Legend/&Series")->trigger();
    QVERIFY(focused);
    QCOMPARE(box, QString("Run #3"));
    QVERIFY(cancelHidden);
    QCOMPARE(beepsAfterAgain, 1);
    QVERIFY(openAfterEscape);
    QStringList titles;
    for (const Series* s : a.ws.SpreadList)
      titles << s->SeriesTitle;
    QCOMPARE(titles, (QStringList{"Run #1", "Run #3", "Run #5"}));

    // Next stores and moves on to series 5; Cancel is back at every showing.
    QStringList labels;
    bool cancelBack = false;
    OnShow(d, [&] {
      labels << d->Label1->text();
      cancelBack = d->CancelBtn->isVisible();
      d->TitSer1->selectAll();
      QTest::keyClicks(Focus(d), "Three");
      OnShow(d, [&] {
        labels << d->Label1->text();
        QTest::keyClicks(Focus(d), "Five");
        Key(d, Qt::Key_Escape);
      });
      Click(d->Button6);
    });
    Entry(GraphMenu(a), "L&egend/&Series")->trigger();
    QCOMPARE(labels, (QStringList{"Series #3", "Series #5"}));
    QVERIFY(cancelBack);
    QCOMPARE(a.ws.FindSeries(3)->SeriesTitle, QString("Three"));
    QCOMPARE(a.ws.FindSeries(5)->SeriesTitle, QString("Run #5"));
  }

  // The faces the dialogs ask for by name come out as faces the system has, and every dialog
  // stands at the lower right of the main window, 30 pixels in.
  void fontsAndPlace() {
    AppFixture a(QSize(760, 560));  // inside the test screen, which the placing keeps to
    a.main.move(5, 5);
    a.NewSeries(kLine);
    const QStringList families = QFontDatabase::families();
    const QList<QDialog*> dialogs = {a.main.GTypeF,  a.main.TitleTF,   a.main.TitleXF,
                                     a.main.TitleYF, a.main.TitleSerF, a.main.PrintCF};
    for (QDialog* d : dialogs) {
      QRect placed;
      QStringList faces;
      OnShow(d, [&] {
        placed = d->frameGeometry();
        for (QWidget* w : d->findChildren<QWidget*>())
          faces << QFontInfo(w->font()).family();
        d->done(QDialog::Rejected);
      });
      d->exec();
      for (const QString& f : faces)
        QVERIFY2(families.contains(f), qPrintable(d->windowTitle() + ": " + f));
      const QRect main = a.main.frameGeometry();
      QCOMPARE(placed.right(), main.right() - 30);
      QCOMPARE(placed.bottom(), main.bottom() - 30);
    }
  }

  // Nothing changes until OK or Next; the stored values follow the items.
  void printerColors() {
    AppFixture a;
    Series* s1 = a.NewSeries(kLine);
    Series* s2 = a.NewSeries(kLine);
    s2->PrintColor = 7;  // a value no item stores shows as Default
    TPrintCF* d = a.main.PrintCF;
    int shownItem = -1;
    OnShow(d, [&] {
      shownItem = Selected(d->RadioGroup1);
      Click(d->RadioGroup1->Button(4));
      Key(d, Qt::Key_Return);
    });
    Entry(a.Form(2)->PopupMenu1(), "&Printer Color")->trigger();
    QCOMPARE(shownItem, 0);
    QCOMPARE(s2->PrintColor, 14);

    OnShow(d, [&] {
      shownItem = Selected(d->RadioGroup1);
      Click(d->RadioGroup1->Button(2));
      Key(d, Qt::Key_Escape);
    });
    Entry(a.Form(2)->PopupMenu1(), "&Printer Color")->trigger();
    QCOMPARE(shownItem, 4);
    QCOMPARE(s2->PrintColor, 14);

    // Next stores Green for series 2, then series 1 gets Black.
    QStringList labels;
    OnShow(d, [&] {
      labels << d->Label1->text();
      Click(d->RadioGroup1->Button(3));
      OnShow(d, [&] {
        labels << d->Label1->text();
        Click(d->RadioGroup1->Button(1));
        Click(d->OKBtn);
      });
      Click(d->Button6);
    });
    Entry(a.Form(2)->PopupMenu1(), "&Printer Color")->trigger();
    QCOMPARE(labels, (QStringList{"Series #2", "Series #1"}));
    QCOMPARE(s2->PrintColor, 1);
    QCOMPARE(s1->PrintColor, 0);
  }
};

QTEST_MAIN(TestAppearanceDialogs)
#include "tst_appearancedialogs.moc"
