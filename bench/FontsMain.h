#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

// The main of a benchmark that draws text: fonts need an application object, and the offscreen
// platform lets it run without a display.
inline int RunBenchmarksWithFonts(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
