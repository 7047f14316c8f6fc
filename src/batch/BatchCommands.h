#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "engine/files/ImportTable.h"

#include "engine/graph/Picture.h"

namespace zel {

// Exit status of zelbatch.
enum BatchExit : int {
  ExitDone = 0,
  ExitFitRefused = 1,  // a fit was refused; the other series were still fitted and printed
  ExitFailed = 2,      // bad usage, unreadable input or an output that could not be written
};

enum class BatchCommand { None, Help, Render, Fit, Convert };

// One command line, checked before anything is read.
struct BatchRequest {
  BatchCommand Command = BatchCommand::None;
  QString Input;
  QString Output;
  int Width = 1600;  // render: the picture in pixels (from SizeWidth x SizeHeight at Dpi)
  int Height = 1200;
  double SizeWidth = 1600;  // render: the size as given, in SizeUnit
  double SizeHeight = 1200;
  SizeUnit Unit = SizeUnit::Pixels;
  int Dpi = 0;          // render: dots an inch; 0: not given (96)
  int ScreenWidth = 0;  // render: the width of the screen the window stands on; 0: Width
  PictureStyle Style = PictureStyle::Screen;
  int FitKind = 0;  // render: every series fitted with this kind and drawn as Line & Fit; 0: none
  QStringList Titles;  // render: the main title's lines
  QString XTitle;      // render: the X axis title, when given
  QString YTitle;      // render: the left Y axis title, when given
  bool XTitleGiven = false;
  bool YTitleGiven = false;
  int Kind = 0;
  int SeriesNumber = 0;    // 0: every series
  bool AutoScale = false;  // render and convert: the Auto Scale command after reading
  // A table input (.csv, .tsv, text): what is given here takes the place of what the importer
  // works out from the head of the file.
  std::optional<FieldSeparator> Separator;
  std::optional<DecimalMark> Decimal;
  std::optional<int> HeaderLines;
  std::optional<int> XColumn;  // 0: the row number
  bool Stats = false;          // fit: each line goes on with the fit's statistics
  QString Error;               // the reason the line is refused; empty when it is usable
};

// The arguments after the program's name: the command, then its options and input in any order.
// Each option is one row of the option table (BatchCommands.cpp): its names, its value, the
// commands it belongs to and what it sets here.
BatchRequest ParseBatchArguments(const QStringList& args);

// The message when standard output takes no more (its reader went early), for the system's
// error number.
QString StandardOutputFailure(int error);

// The text of --help.
QString BatchUsage();

// Carries out a usable request: reads the input, then renders, fits or converts. Results go to
// standard output, the program's messages to standard error. The workspace is not freed: the
// program ends after one request.
int RunBatch(const BatchRequest& request);

// The menu-bar height the batch leaves free twice below the page, as the graph window does.
inline constexpr int BatchMenuBarHeight = 20;
// Pictures larger than this on either side are refused: they could not be held in memory.
inline constexpr int MaxBatchPictureSide = 8192;
// The resolutions render accepts, in dots an inch.
inline constexpr int MaxBatchDpi = 9600;

}  // namespace zel
