#pragma once

#include <QtTest>

#include <QApplication>
#include <QDropEvent>
#include <QList>
#include <QMenu>
#include <QMimeData>
#include <QPoint>
#include <QPointF>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "ScriptedPrompter.h"
#include "app/core/MDIMainF.h"
#include "app/data/SeriesDialogLoop.h"
#include "app/data/SpreadF.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"

namespace zel {

// The widget that has the keyboard focus: where a key a user presses goes.
inline QWidget* FocusWidget() {
  return QApplication::focusWidget();
}

// Types a text and presses a key after it, each key to the widget that has the focus when it
// comes: in the grid the first key opens the cell editor, which takes the focus for the rest.
inline void TypeInFocus(const QString& text, Qt::Key then = Qt::Key_Return) {
  for (QChar c : text)
    QTest::keyClick(FocusWidget(), c.toLatin1());
  QTest::keyClick(FocusWidget(), then);
}

// The program as a test drives it: a shown, active main window over a fresh workspace whose
// questions a script answers. Tests that need more derive from it.
struct AppFixture {
  ScriptedPrompter p;
  Workspace ws{p};
  TMDIMainF main{ws, {}};
  // Whether the window reached the screen and became active; a test that depends on it checks.
  bool exposed = false;
  bool active = false;

  // The main window at `size` (an empty size keeps its own), at `at` when given.
  explicit AppFixture(QSize size = QSize(1000, 800), std::optional<QPoint> at = std::nullopt) {
    if (size.isValid()) main.resize(size);
    if (at) main.move(*at);
    main.show();
    main.activateWindow();
    exposed = QTest::qWaitForWindowExposed(&main);
    active = QTest::qWaitForWindowActive(&main);
  }
  ~AppFixture() {
    main.CloseAll(true);
    Settle();
  }
  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  // Lets windows the engine freed go away.
  static void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  TSpreadF* Form(int seriesNumber) { return main.SpreadFormOf(ws.FindSeries(seriesNumber)); }

  // A new data window holding the points given, made current.
  Series* NewSeries(const QList<QPointF>& points = {}) {
    main.NewData1Click();
    Series* s = ws.SpreadList.back();
    for (int i = 0; i < points.size(); ++i) {
      s->SetCell(ColX, i + 1, NumToText(points[i].x(), 14));
      s->SetCell(ColY, i + 1, NumToText(points[i].y(), 14));
    }
    ActivateSeriesWindow(main, s->SeriesNumber);
    return s;
  }
};

// Files dropped on `target` as a file manager drops them: the drag is accepted, then the drop.
inline void Drop(QWidget& target, const QStringList& files) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& f : files)
    urls << QUrl::fromLocalFile(f);
  data.setUrls(urls);
  const QPoint at = target.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &drop);
  QVERIFY(drop.isAccepted());
}

// The entries of a menu a user sees, a separator as "-" (the recent files' section is hidden
// while the list is empty).
inline QStringList EntryTexts(const QMenu* menu) {
  QStringList t;
  for (const QAction* a : menu->actions())
    if (a->isVisible()) t << (a->isSeparator() ? QString("-") : a->text());
  return t;
}

// A text typed and a key after it. (Lists are built in place: assigning one would share its
// events with a copy that deletes them.)
inline void AddTyped(QTestEventList& keys, const QString& text, Qt::Key then) {
  for (QChar c : text)
    keys.addKeyClick(c.toLatin1());
  keys.addKeyClick(then);
}
inline QTestEventList Typed(const QString& text, Qt::Key then) {
  QTestEventList keys;
  AddTyped(keys, text, then);
  return keys;
}

// Sends the events one by one, each to the widget that has the focus when it comes:
// QTestEventList::simulate would send all of them to one widget, past the cell editor that the
// first key typed into the grid opens.
inline void SendToFocus(const QTestEventList& events) {
  for (QTestEvent* e : events)
    e->simulate(FocusWidget());
}

// Rows given as "row:X|Y" separated by blanks.
inline void Fill(Series& s, const QString& rows) {
  for (const QString& item : rows.split(' ', Qt::SkipEmptyParts)) {
    const int colon = item.indexOf(':');
    const QStringList cells = item.mid(colon + 1).split('|');
    for (int c = 0; c < cells.size(); ++c)
      s.SetCell(c + 1, item.left(colon).toInt(), cells[c]);
  }
}

// The rows holding a value, in the form Fill reads; a YFit cell holding one follows after a
// second "|".
inline QString Rows(const Series& s) {
  QStringList out;
  for (int r = 1; r <= s.MaxIndex; ++r) {
    const QString x = s.Cell(ColX, r), y = s.Cell(ColY, r), fit = s.Cell(ColYFit, r);
    if (!fit.isEmpty())
      out << QStringLiteral("%1:%2|%3|%4").arg(r).arg(x, y, fit);
    else if (!x.isEmpty() || !y.isEmpty())
      out << QStringLiteral("%1:%2|%3").arg(r).arg(x, y);
  }
  return out.join(' ');
}

}  // namespace zel
