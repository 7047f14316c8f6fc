#pragma once

#include <QtTest>

#include <QApplication>
#include <QList>
#include <QPoint>
#include <QPointF>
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

}  // namespace zel
