#pragma once

#include <QtTest>

#include <QList>
#include <QPointF>

#include "ScriptedPrompter.h"
#include "app/core/MDIMainF.h"
#include "app/data/SeriesDialogLoop.h"
#include "app/data/SpreadF.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"

namespace zel {

// The program as a test drives it: a shown, active main window over a fresh workspace whose
// questions a script answers.
struct AppFixture {
  ScriptedPrompter p;
  Workspace ws{p};
  TMDIMainF main{ws, {}};

  explicit AppFixture(QSize size = QSize(1000, 800)) {
    main.resize(size);
    main.show();
    main.activateWindow();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&main);
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&main);
  }
  ~AppFixture() { main.CloseAll(true); }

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
