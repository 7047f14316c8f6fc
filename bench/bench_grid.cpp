// The data window's grid as a user works it over 21 open series of 10,000 rows: a page of
// scrolling painted, and a value typed into a cell and the grid painted again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "app/core/MDIMainF.h"
#include "app/data/SpreadF.h"
#include "engine/core/NumText.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"

namespace {

using namespace zel;

QString WideFile(const QTemporaryDir& dir) {
  const QString path = dir.filePath(QStringLiteral("wide.prn"));
  std::string text;
  for (int r = 0; r < 10000; ++r) {
    for (int c = 0; c < 22; ++c) {
      if (c) text += ' ';
      text += FileReal(Real(r) * 0.37L + Real(c) * 1.5e3L - 17.25L);
    }
    text += "\r\n";
  }
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) std::abort();
  f.write(text.data(), qint64(text.size()));
  return path;
}

void Settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// The program with the wide file open; the last data window is the one worked in.
struct Opened {
  QTemporaryDir dir;
  SilentPrompter prompter{mbYes};
  Workspace ws{prompter};
  TMDIMainF main{ws, {}};
  QTableView* grid = nullptr;
  Opened() {
    main.resize(1280, 960);
    main.show();
    Settle();
    main.OpenFile(WideFile(dir), 1);
    Settle();
    if (ws.SpreadList.size() != 21) std::abort();
    grid = main.SpreadFormOf(ws.SpreadList.back())->StringGrid1();
    grid->setFocus();
    Settle();
  }
  ~Opened() { main.CloseAll(true); }
};

// One page down (back to the top after the last), the visible cells painted as the screen
// would paint them.
void BM_GridScrollPage(benchmark::State& state) {
  Opened o;
  QScrollBar* bar = o.grid->verticalScrollBar();
  QImage image(o.grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    const int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? 0 : next);
    o.grid->viewport()->render(&image);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridScrollPage)->Unit(benchmark::kMicrosecond);

void Key(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &release);
}

// A number typed into the current Y cell and Enter, as the keys reach the focused widget, then
// the grid painted.
void BM_GridEditCell(benchmark::State& state) {
  Opened o;
  QImage image(o.grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  o.grid->setCurrentIndex(o.grid->model()->index(100, 1));
  Settle();
  int i = 0;
  for (auto _ : state) {
    const QString text = QString::number(i++ % 9 + 1);
    Key(QApplication::focusWidget(), Qt::Key_1 + (text[0].unicode() - '1'), text);
    Key(QApplication::focusWidget(), Qt::Key_Return);
    o.grid->setCurrentIndex(o.grid->model()->index(100, 1));
    Settle();
    o.grid->viewport()->render(&image);
  }
  if (o.ws.SpreadList.back()->Cell(ColY, 101) != QString::number((i - 1) % 9 + 1))
    state.SkipWithError("the typed value did not reach the cell");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridEditCell)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
