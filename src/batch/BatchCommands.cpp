#include "batch/BatchCommands.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontDatabase>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EditNumber.h"
#include "engine/core/NumText.h"
#include "engine/core/Prompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/DataFile.h"
#include "engine/files/FileKind.h"
#include "engine/files/GraphFile.h"
#include "engine/fit/FitObj.h"
#include "engine/graph/AutoScale.h"
#include "engine/graph/Picture.h"
#include "engine/graph/SeriesPictures.h"

namespace zel {

namespace {

// False when the text could not be written whole (a reader of the pipe that went early); errno
// then tells why.
bool WriteOut(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  const bool whole =
      std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
  return std::fflush(stream) == 0 && whole;
}

void Complain(const QString& text) {
  WriteOut(stderr, QStringLiteral("zelbatch: ") + text + QLatin1Char('\n'));
}

// Nobody answers: every message goes to standard error, a question takes its first answer that
// goes on (there are none on a fresh workspace), and no file can be chosen.
class BatchPrompter : public Prompter {
 public:
  void Beep() override {}
  MsgButton Message(MsgType, const QString& text, MsgButtons buttons, int) override {
    Complain(text);
    for (MsgButton b : {mbOK, mbYes})
      if (buttons & b) return b;
    return mbCancel;
  }
  bool OpenFileName(FileDialogRequest&) override { return false; }
  bool SaveFileName(FileDialogRequest&) override { return false; }
};

enum class InputKind { Unknown, Data, Graph, Table };

// By the name, as the program's Open tells files apart; text files (.txt, .dat) are read as
// tables besides.
InputKind InputKindOf(const QString& path) {
  switch (FileKindOfName(path)) {
    case FileKind::Data:
      return InputKind::Data;
    case FileKind::Graph:
      return InputKind::Graph;
    case FileKind::Table:
      return InputKind::Table;
    case FileKind::Other:
      break;
  }
  const QString ext = QFileInfo(path).suffix().left(3).toUpper();
  if (ext == QLatin1String("TXT") || ext == QLatin1String("DAT")) return InputKind::Table;
  return InputKind::Unknown;
}

bool ParseInt(const QString& text, int& value) {
  const QByteArray bytes = text.toLatin1();
  return ParseInteger(std::string_view(bytes.constData(), size_t(bytes.size())), value);
}

bool ParseSize(const QString& text, int& width, int& height) {
  const qsizetype x = text.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
  return x > 0 && ParseInt(text.left(x), width) && ParseInt(text.mid(x + 1), height);
}

bool ParseLength(const QString& text, double& value) {
  const QByteArray bytes = text.toLatin1();
  const char* first = bytes.constData();
  const char* last = first + bytes.size();
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  return !bytes.isEmpty() && ec == std::errc() && end == last && value > 0;
}

// "WxH" in pixels, or "WxHmm", "WxHin" with decimals.
bool ParseSizeWithUnit(const QString& text, BatchRequest& r) {
  int w = 0, h = 0;
  if (ParseSize(text, w, h)) {
    r.Unit = SizeUnit::Pixels;
    r.SizeWidth = r.Width = w;
    r.SizeHeight = r.Height = h;
    return w >= 1 && h >= 1 && w <= MaxBatchPictureSide && h <= MaxBatchPictureSide;
  }
  const QString unit = text.right(2).toLower();
  const SizeUnit u = unit == QLatin1String("mm")   ? SizeUnit::Millimetres
                     : unit == QLatin1String("in") ? SizeUnit::Inches
                                                   : SizeUnit::Pixels;
  const QString number = text.chopped(std::min<qsizetype>(2, text.size()));
  const qsizetype x = number.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
  double sw = 0, sh = 0;
  if (u == SizeUnit::Pixels || x <= 0 || !ParseLength(number.left(x), sw) ||
      !ParseLength(number.mid(x + 1), sh))
    return false;
  r.Unit = u;
  r.SizeWidth = sw;
  r.SizeHeight = sh;
  return true;
}

// Eighteen significant digits, whatever the locale.
QString Digits18(Real value) {
  char buf[64];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 17);
  return ec == std::errc() ? QString::fromLatin1(buf, end - buf) : QStringLiteral("?");
}

// The work of each series side by side, as the program's readers do it.
constexpr auto ForEachSeries = EachSeriesSideBySide;

// The import of a table as the Import dialog's OK makes it, with the series-cap message when the
// table has more Y columns than can become series (as a data file's reading gives it). False
// after a failure, which was reported.
bool ImportTableCapped(Workspace& ws, const QString& path, const ImportFormat& format) {
  ImportedTable table;
  QString error;
  if (!ReadImportTable(path, format, Workspace::MaxSeries, table, error)) {
    ws.prompter.Message(MsgType::Error, error, mbOK);
    return false;
  }
  const bool xAmongColumns = format.xColumn > 0 && table.columns >= format.xColumn;
  if (table.columns - (xAmongColumns ? 1 : 0) > table.yColumns) ws.SaySeriesLimit();
  const std::vector<Series*> created = MakeImportedSeries(ws, path, table, ForEachSeries);
  if (const QString note = TextCellsMessage(path, table); !note.isEmpty())
    ws.prompter.Message(MsgType::Information, note, mbOK);
  return !created.empty();
}

// Reads the input the way the program opens it. False after a failure, which was reported.
bool LoadInput(Workspace& ws, const BatchRequest& r) {
  // The series and the workspace keep the name whole, as the program keeps names it is given.
  const QString path = AbsoluteFileName(r.Input);
  const QFileInfo info(path);
  if (!info.exists()) {
    Complain(QStringLiteral("The file %1 does not exist.").arg(path));
    return false;
  }
  if (InputKindOf(path) == InputKind::Data) {
    // The grids of the series are written side by side.
    const OpenedDataFile opened = OpenDataFileAsSeries(ws, path, ForEachSeries);
    return opened.result == DataFileOpen::Opened || opened.result == DataFileOpen::NoSeries;
  }
  if (InputKindOf(path) == InputKind::Table) {
    // What the importer works out from the head of the file, then what the line says.
    ImportFormat format = DetectImportFormat(ReadImportHead(path));
    if (r.Separator) format.separator = *r.Separator;
    if (r.Decimal) format.decimal = *r.Decimal;
    if (r.HeaderLines) format.headerLines = *r.HeaderLines;
    if (r.XColumn) format.xColumn = *r.XColumn;
    return ImportTableCapped(ws, path, format);
  }
  ws.GraFileName = path;
  const bool ok = LoadGraph(ws, path) && !ws.GraReadError;
  ws.GraReadError = false;
  return ok;
}

// --fit: every series fitted and drawn as Line & Fit. False when a fit was refused (reported).
bool FitForPicture(Workspace& ws, int kind) {
  ForEachSeries(ws.SpreadList, [kind](Series* s) {
    s->FitObj.FitKind = kind;
    s->FitObj.RunFitCoefficients();
    s->GraphType = 6;
  });
  bool all = true;
  for (Series* s : ws.SpreadList)
    if (!s->FitObj.FitOK) {
      Complain(QStringLiteral("The fit of series %1 was refused.").arg(s->SeriesNumber));
      all = false;
    }
  return all;
}

int Render(Workspace& ws, const BatchRequest& r) {
  // The face of the numbers and titles is chosen as the program chooses it at start.
  ws.AbadiFontPresent =
      QFontDatabase::families().contains(QStringLiteral("Abadi MT Condensed Extra Bold"));
  const bool fitted = r.FitKind == 0 || FitForPicture(ws, r.FitKind);
  // The redraw sorts every series first; sorted side by side here, the redraw finds them so.
  ForEachSeries(ws.SpreadList, [](Series* s) { s->SortData(true); });
  // The picture is drawn once: nothing is kept for a redraw that never comes.
  KeepSeriesPictures(false);
  PictureSpec wanted;
  wanted.Format = PictureFormatOf(r.Output);
  wanted.Style = r.Style;
  wanted.Width = r.Width;
  wanted.Height = r.Height;
  wanted.Dpi = r.Dpi > 0 ? r.Dpi : 96;
  wanted.MenuBarHeight = BatchMenuBarHeight;
  // The window's screen sets the sizes of fonts and marks; unless told, it is as wide as the
  // picture.
  wanted.ScreenClass = ScreenSizeClass(r.ScreenWidth > 0 ? r.ScreenWidth : r.Width);
  // A PDF given in millimetres or inches has exactly that page.
  if (r.Unit != SizeUnit::Pixels)
    wanted.PagePoints = QSizeF(PointLength(r.SizeWidth, r.Unit, wanted.Dpi),
                               PointLength(r.SizeHeight, r.Unit, wanted.Dpi));
  if (PaperTextsCrowded(ws, wanted)) Complain(PaperTextsCrowdedWarning());
  QString why;
  if (!WritePicture(ws, wanted, r.Output, &why)) {
    Complain(QStringLiteral("The file %1 could not be written: %2.").arg(r.Output, why));
    return ExitFailed;
  }
  return fitted ? ExitDone : ExitFitRefused;
}

int Fit(Workspace& ws, const BatchRequest& r) {
  std::vector<Series*> targets;
  if (r.SeriesNumber != 0) {
    if (Series* s = ws.FindSeries(r.SeriesNumber)) targets.push_back(s);
    if (targets.empty()) {
      Complain(QStringLiteral("The file %1 holds no series %2.").arg(r.Input).arg(r.SeriesNumber));
      return ExitFailed;
    }
  } else {
    targets = ws.SpreadList;
    if (targets.empty()) {
      Complain(QStringLiteral("The file %1 holds no series.").arg(r.Input));
      return ExitFailed;
    }
  }

  // The fits are independent of one another (the batch's beep does nothing). Only the
  // coefficients are printed: the YFit column and the grid's texts are never shown. The
  // statistics, worked out on request, are each series' own too.
  ForEachSeries(targets, [kind = r.Kind, stats = r.Stats](Series* s) {
    s->FitObj.FitKind = kind;
    s->FitObj.RunFitCoefficients();
    if (stats) s->FitObj.Statistics();
  });

  int status = ExitDone;
  QString out;
  for (Series* s : targets) {
    TFitObj& fit = s->FitObj;
    // A fit without usable coefficients (refused data, a singular system) is refused.
    if (!fit.FitOK) {
      out += QStringLiteral("%1\trefused\n").arg(s->SeriesNumber);
      status = ExitFitRefused;
      continue;
    }
    QStringList fields{QString::number(s->SeriesNumber), QString::number(r.Kind)};
    for (size_t k = 1; k <= 7; ++k)
      fields << NumToText(fit.Coef[k], 14);
    for (size_t k = 1; k <= 7; ++k)
      fields << Digits18(fit.Coef[k]);
    if (r.Stats) {
      // Errors the fit leaves undefined (n = m) and those of unused coefficients are 0.
      const FitStatistics& st = fit.Statistics();
      for (size_t k = 1; k <= 6; ++k)
        fields << Digits18(st.StdError[k]);
      fields << Digits18(st.ResidualSD) << QString::number(st.Points);
    }
    out += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  if (!WriteOut(stdout, out)) {
    Complain(StandardOutputFailure(errno));
    return ExitFailed;
  }
  return status;
}

int Convert(Workspace& ws, const BatchRequest& r) {
  return WriteGraph(ws, r.Output) ? ExitDone : ExitFailed;
}

}  // namespace

QString StandardOutputFailure(int error) {
  return QStringLiteral("The results could not be written to standard output: %1.")
      .arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString BatchUsage() {
  return QStringLiteral(
      "Usage:\n"
      "  zelbatch render INPUT -o OUTPUT [--size WxH] [--screen-width S] [--auto-scale]\n"
      "                  [--style screen|paper] [--dpi N] [--fit K] [--title TEXT]...\n"
      "                  [--xtitle TEXT] [--ytitle TEXT]\n"
      "  zelbatch fit INPUT --kind K [--series N] [--stats]\n"
      "  zelbatch convert INPUT -o OUTPUT.gra [--auto-scale]\n"
      "  zelbatch --help\n"
      "  zelbatch --version\n"
      "\n"
      "INPUT is a graph file (.gra), a data file (.prn: the first number of a line is the X,\n"
      "each further number the Y of one series), or a table written by another program\n"
      "(.csv, .tsv, .txt, .dat), read as Import Data reads it: the separator, the decimal\n"
      "mark, the header lines and the X column are worked out from the start of the file,\n"
      "and these options (with any command) say them instead:\n"
      "--separator tab|comma|semicolon|space  (space: any run of blanks and tabs)\n"
      "--decimal point|comma\n"
      "--header N     lines to skip before the data (0 to 100); the last of them names the\n"
      "               series\n"
      "--x-column N|row  the column of the X values (from 1), or the row number as X\n"
      "\n"
      "render   Draws the picture a graph window of W x H pixels shows on a screen S pixels\n"
      "         wide (default 1600x1200; smaller than 160x120 is enlarged to that, as the window\n"
      "         does; the page leaves two menu bars of 20 pixels free at the bottom; the\n"
      "         screen's width sets the sizes of fonts and marks, and is W unless given) into\n"
      "         OUTPUT, as PNG, BMP, SVG or PDF by its extension.\n"
      "fit      Fits series N (default: every series) with fit kind K: 1 to 5 a polynomial of\n"
      "         that order, 6 power, 7 exponential, 8 natural log. Prints one line a series,\n"
      "         fields separated by tabs: the series number, K, A B C D E F and R2 as the\n"
      "         program shows them, then the same seven values with 18 significant digits. A\n"
      "         refused fit (data outside the model's domain, too few points, or points that\n"
      "         fix no curve, such as one X for all) prints the series number and \"refused\".\n"
      "--stats  (fit) Each line goes on, tab-separated, with the standard errors of A to F\n"
      "         (fields 17 to 22; 0 for a coefficient the kind does not use), the residual\n"
      "         standard deviation (23), both with 18 significant digits, and the number of\n"
      "         points (24). With as many points as coefficients nothing measures the scatter:\n"
      "         the errors and the deviation are then 0. For kinds 6 to 8 they belong to the\n"
      "         straight line in the transformed coordinates, as R2 does (ln Y against ln X, ln Y\n"
      "         against X, Y against ln X); the error of A of kinds 6 and 7 is that of ln A.\n"
      "convert  Writes the graph file of the series that opening the data file (or importing\n"
      "         the table) makes.\n"
      "--size   (render) WxH in pixels, or in millimetres or inches with \"mm\" or \"in\" after\n"
      "         it (100x75mm, 4x3in): that size at the --dpi resolution, each side rounded to\n"
      "         the nearest pixel. A PDF's page is the size (to the nearest point, 1/72 in).\n"
      "--dpi N  (render) The picture's resolution in dots an inch (default 96), stored in it.\n"
      "--style  (render) screen: the picture as the graph window shows it (default); paper:\n"
      "         what Print Graph puts on paper, black on white in the printer colours with\n"
      "         the printer's fonts at --dpi.\n"
      "--fit K  (render) Fits every series with fit kind K (as fit does) and draws it as\n"
      "         Line & Fit; a refused fit is reported and the series drawn without its curve.\n"
      "--title TEXT  (render) A line of the main title; up to three, in order.\n"
      "--xtitle TEXT, --ytitle TEXT  (render) The X axis and the left Y axis titles.\n"
      "--auto-scale  (render, convert) After reading, does what the Auto Scale command does:\n"
      "         round limits and a grid for the X and the left Y axis from the data.\n"
      "\n"
      "OUTPUT replaces a file of that name only once it is complete. An OUTPUT that is a named\n"
      "pipe or a character device (after following links) is written into, not replaced; a\n"
      "folder or any other kind of file is refused. Where the folder lets no new file be made,\n"
      "an existing .gra is written where it is: first a copy of its old contents is kept in\n"
      "$XDG_CACHE_HOME/zelvo-graphics (~/.cache by default), or the output is refused; a write\n"
      "that fails puts the old contents back, and one ended by a kill or a crash gets them back\n"
      "at the next start of zelbatch or zel32 or the next save of that file. Pictures are never\n"
      "written in place.\n"
      "\n"
      "Exit status: 0 done; 1 a fit was refused (render still writes its picture); 2 bad\n"
      "usage, unreadable input or an output that could not be written, a full disk or the\n"
      "file-size limit among the reasons (no output file is then left behind, and a file of\n"
      "that name stays as it was).\n");
}

namespace {

constexpr unsigned On(BatchCommand c) {
  return 1u << unsigned(c);
}

struct BatchCommandName {
  const char* name;
  BatchCommand command;
};
constexpr BatchCommandName BatchCommands[] = {
    {"render", BatchCommand::Render},
    {"fit", BatchCommand::Fit},
    {"convert", BatchCommand::Convert},
};

// One option of the command line. A one-letter name is written with one dash, a longer one with
// two ("--name value" or "--name=value"). An option without a value name is a switch. `apply`
// takes the value into the request and returns the reason it is refused, empty when it is
// taken; it runs once for every time the option is given, in the order given.
struct BatchOption {
  QStringList names;
  QString valueName;
  unsigned commands;  // the commands it belongs to
  QString (*apply)(BatchRequest& r, const QString& value);
  const char* elsewhere = nullptr;  // the refusal on another command: %1 the option, %2 the command
};

const std::vector<BatchOption>& BatchOptions() {
  static const std::vector<BatchOption> options = {
      {{"o", "output"},
       "OUTPUT",
       On(BatchCommand::Render) | On(BatchCommand::Convert),
       [](BatchRequest& r, const QString& v) {
         if (!r.Output.isEmpty()) return QStringLiteral("more than one output given");
         if (v.isEmpty()) return QStringLiteral("the output name is empty");
         r.Output = v;
         return QString();
       },
       "%2 prints its results and takes no %1"},
      {{"size"},
       "WxH",
       On(BatchCommand::Render),
       [](BatchRequest& r, const QString& v) {
         if (ParseSizeWithUnit(v, r)) return QString();
         return QStringLiteral("--size takes WxH, each from 1 to %1 pixels, not \"%2\"")
             .arg(MaxBatchPictureSide)
             .arg(v);
       }},
      {{"dpi"},
       "N",
       On(BatchCommand::Render),
       [](BatchRequest& r, const QString& v) {
         if (ParseInt(v, r.Dpi) && r.Dpi >= 1 && r.Dpi <= MaxBatchDpi) return QString();
         return QStringLiteral("--dpi takes a resolution from 1 to %1 dots an inch, not \"%2\"")
             .arg(MaxBatchDpi)
             .arg(v);
       }},
      {{"style"},
       "STYLE",
       On(BatchCommand::Render),
       [](BatchRequest& r, const QString& v) {
         if (v == QLatin1String("screen") || v == QLatin1String("paper")) {
           r.Style = v == QLatin1String("paper") ? PictureStyle::Paper : PictureStyle::Screen;
           return QString();
         }
         return QStringLiteral("--style takes screen or paper, not \"%1\"").arg(v);
       }},
      {{"fit"},
       "K",
       On(BatchCommand::Render),
       [](BatchRequest& r, const QString& v) {
         if (ParseInt(v, r.FitKind) && r.FitKind >= 1 && r.FitKind <= 8) return QString();
         return QStringLiteral("--fit takes a fit kind from 1 to 8, not \"%1\"").arg(v);
       }},
      {{"title"},
       "TEXT",
       On(BatchCommand::Render),
       [](BatchRequest& r, const QString& v) {
         if (r.Titles.size() == 3)
           return QStringLiteral("--title is given at most three times, one a line");
         r.Titles << v;
         return QString();
       }},
      {{"xtitle"},
       "TEXT",
       On(BatchCommand::Render),
       [](BatchRequest& r, const QString& v) {
         r.XTitle = v;
         r.XTitleGiven = true;
         return QString();
       }},
      {{"ytitle"},
       "TEXT",
       On(BatchCommand::Render),
       [](BatchRequest& r, const QString& v) {
         r.YTitle = v;
         r.YTitleGiven = true;
         return QString();
       }},
      {{"screen-width"},
       "S",
       On(BatchCommand::Render),
       [](BatchRequest& r, const QString& v) {
         if (ParseInt(v, r.ScreenWidth) && r.ScreenWidth >= 1 &&
             r.ScreenWidth <= MaxBatchPictureSide)
           return QString();
         return QStringLiteral("--screen-width takes a width from 1 to %1 pixels, not \"%2\"")
             .arg(MaxBatchPictureSide)
             .arg(v);
       }},
      {{"auto-scale"},
       QString(),
       On(BatchCommand::Render) | On(BatchCommand::Convert),
       [](BatchRequest& r, const QString&) {
         r.AutoScale = true;
         return QString();
       }},
      {{"separator"},
       "tab|comma|semicolon|space",
       On(BatchCommand::Render) | On(BatchCommand::Fit) | On(BatchCommand::Convert),
       [](BatchRequest& r, const QString& v) {
         static const std::pair<const char*, FieldSeparator> names[] = {
             {"tab", FieldSeparator::Tab},
             {"comma", FieldSeparator::Comma},
             {"semicolon", FieldSeparator::Semicolon},
             {"space", FieldSeparator::Blanks}};
         for (const auto& [name, sep] : names)
           if (v == QLatin1String(name)) {
             r.Separator = sep;
             return QString();
           }
         return QStringLiteral("--separator takes tab, comma, semicolon or space, not \"%1\"")
             .arg(v);
       }},
      {{"decimal"},
       "point|comma",
       On(BatchCommand::Render) | On(BatchCommand::Fit) | On(BatchCommand::Convert),
       [](BatchRequest& r, const QString& v) {
         if (v == QLatin1String("point") || v == QLatin1String("comma")) {
           r.Decimal = v == QLatin1String("point") ? DecimalMark::Point : DecimalMark::Comma;
           return QString();
         }
         return QStringLiteral("--decimal takes point or comma, not \"%1\"").arg(v);
       }},
      {{"header"},
       "N",
       On(BatchCommand::Render) | On(BatchCommand::Fit) | On(BatchCommand::Convert),
       [](BatchRequest& r, const QString& v) {
         int n = 0;
         if (ParseInt(v, n) && n >= 0 && n <= ImportHeaderMax) {
           r.HeaderLines = n;
           return QString();
         }
         return QStringLiteral("--header takes a number of lines from 0 to %1, not \"%2\"")
             .arg(ImportHeaderMax)
             .arg(v);
       }},
      {{"x-column"},
       "N|row",
       On(BatchCommand::Render) | On(BatchCommand::Fit) | On(BatchCommand::Convert),
       [](BatchRequest& r, const QString& v) {
         int n = 0;
         if (v == QLatin1String("row")) {
           r.XColumn = 0;
           return QString();
         }
         if (ParseInt(v, n) && n >= 1 && n <= MaxImportColumn) {
           r.XColumn = n;
           return QString();
         }
         return QStringLiteral("--x-column takes a column from 1 to %1 or row, not \"%2\"")
             .arg(MaxImportColumn)
             .arg(v);
       }},
      {{"kind"},
       "K",
       On(BatchCommand::Fit),
       [](BatchRequest& r, const QString& v) {
         if (ParseInt(v, r.Kind) && r.Kind >= 1 && r.Kind <= 8) return QString();
         r.Kind = 0;
         return QStringLiteral("--kind takes a fit kind from 1 to 8, not \"%1\"").arg(v);
       }},
      {{"stats"},
       QString(),
       On(BatchCommand::Fit),
       [](BatchRequest& r, const QString&) {
         r.Stats = true;
         return QString();
       }},
      {{"series"},
       "N",
       On(BatchCommand::Fit),
       [](BatchRequest& r, const QString& v) {
         if (ParseInt(v, r.SeriesNumber) && r.SeriesNumber >= 1 &&
             r.SeriesNumber <= Workspace::MaxSeries)
           return QString();
         return QStringLiteral("--series takes a series number from 1 to %1, not \"%2\"")
             .arg(Workspace::MaxSeries)
             .arg(v);
       }},
  };
  return options;
}

const BatchOption* FindOption(const QString& name) {
  for (const BatchOption& o : BatchOptions())
    if (o.names.contains(name)) return &o;
  return nullptr;
}

QString Spelled(const QString& name) {
  return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// "render", "render and convert", "render, fit and convert".
QString CommandList(unsigned commands) {
  QStringList names;
  for (const BatchCommandName& c : BatchCommands)
    if (commands & On(c.command)) names << QString::fromLatin1(c.name);
  const QString last = names.takeLast();
  return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// The parser refused the line: the first argument at fault, in the words of the other refusals.
QString UsageError(const QCommandLineParser& parser, const QStringList& args) {
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--")) break;  // the rest are inputs
    if (!a.startsWith(QLatin1Char('-')) || a.size() == 1) continue;
    const bool longForm = a.startsWith(QLatin1String("--"));
    if (!longForm) {
      // One dash: one letter, or letters run together; a letter that takes a value takes the
      // rest of the argument when there is any.
      const BatchOption* o = FindOption(a.mid(1, 1));
      if (!o || (a.size() > 2 && o->valueName.isEmpty()))
        return QStringLiteral("unknown option %1").arg(a);
      if (!o->valueName.isEmpty() && a.size() == 2 && ++i >= args.size())
        return QStringLiteral("%1 needs a value").arg(a);
      continue;
    }
    const qsizetype eq = a.indexOf(QLatin1Char('='));
    const QString spelled = eq < 0 ? a : a.left(eq);
    const BatchOption* o = FindOption(spelled.mid(2));
    if (!o) return QStringLiteral("unknown option %1").arg(spelled);
    if (o->valueName.isEmpty() && eq >= 0) return QStringLiteral("%1 takes no value").arg(spelled);
    if (!o->valueName.isEmpty() && eq < 0 && ++i >= args.size())
      return QStringLiteral("%1 needs a value").arg(spelled);
  }
  return parser.errorText();
}

}  // namespace

BatchRequest ParseBatchArguments(const QStringList& args) {
  BatchRequest r;
  auto refuse = [&r](const QString& why) {
    r.Command = BatchCommand::None;
    r.Error = why;
    return r;
  };
  if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
    r.Command = BatchCommand::Help;
    return r;
  }
  if (args.isEmpty()) return refuse(QStringLiteral("no command given"));

  const QString command = args.first();
  for (const BatchCommandName& c : BatchCommands)
    if (command == QLatin1String(c.name)) r.Command = c.command;
  if (r.Command == BatchCommand::None)
    return refuse(QStringLiteral("unknown command \"%1\"").arg(command));

  QCommandLineParser parser;
  for (const BatchOption& o : BatchOptions())
    parser.addOption(QCommandLineOption(o.names, QString(), o.valueName));
  // The command stands where the parser expects the program's name.
  if (!parser.parse(args)) return refuse(UsageError(parser, args));
  // The options in the order given; an option given again takes its next value.
  std::vector<qsizetype> taken(BatchOptions().size(), 0);
  for (const QString& name : parser.optionNames()) {
    const BatchOption* o = FindOption(name);
    if (!(o->commands & On(r.Command)))
      return refuse(
          o->elsewhere
              ? QString::fromLatin1(o->elsewhere).arg(Spelled(name), command)
              : QStringLiteral("%1 belongs to %2").arg(Spelled(name), CommandList(o->commands)));
    QString value;
    if (!o->valueName.isEmpty())
      value = parser.values(name).value(taken[size_t(o - BatchOptions().data())]++);
    if (const QString why = o->apply(r, value); !why.isEmpty()) return refuse(why);
  }

  const QStringList inputs = parser.positionalArguments();
  if (inputs.size() != 1) return refuse(QStringLiteral("%1 takes one input file").arg(command));
  r.Input = inputs.first();
  const InputKind kind = InputKindOf(r.Input);
  if (kind == InputKind::Unknown)
    return refuse(QStringLiteral("the input %1 is neither a data file (.prn), a graph file (.gra) "
                                 "nor a table (.csv, .tsv, .txt, .dat)")
                      .arg(r.Input));
  if (kind != InputKind::Table && (r.Separator || r.Decimal || r.HeaderLines || r.XColumn))
    return refuse(
        QStringLiteral("--separator, --decimal, --header and --x-column read a table (.csv, "
                       ".tsv, .txt, .dat), not %1")
            .arg(r.Input));

  switch (r.Command) {
    case BatchCommand::Render:
      if (r.Output.isEmpty()) return refuse(QStringLiteral("render needs -o OUTPUT"));
      if (r.Unit != SizeUnit::Pixels) {
        const int dpi = r.Dpi > 0 ? r.Dpi : 96;
        r.Width = PixelLength(r.SizeWidth, r.Unit, dpi);
        r.Height = PixelLength(r.SizeHeight, r.Unit, dpi);
        if (r.Width < 1 || r.Height < 1 || r.Width > MaxBatchPictureSide ||
            r.Height > MaxBatchPictureSide)
          return refuse(QStringLiteral("--size at %1 dpi makes %2 x %3 pixels; each side can be "
                                       "from 1 to %4")
                            .arg(dpi)
                            .arg(r.Width)
                            .arg(r.Height)
                            .arg(MaxBatchPictureSide));
      }
      if (PictureFormatOf(r.Output) == PictureFormat::Unknown)
        return refuse(
            QStringLiteral("the output %1 names no picture format (.png, .bmp, .svg or .pdf)")
                .arg(r.Output));
      break;
    case BatchCommand::Fit:
      if (r.Kind == 0) return refuse(QStringLiteral("fit needs --kind K"));
      break;
    case BatchCommand::Convert:
      if (kind != InputKind::Data && kind != InputKind::Table)
        return refuse(
            QStringLiteral("convert reads a data file (.prn) or a table, not %1").arg(r.Input));
      if (r.Output.isEmpty()) return refuse(QStringLiteral("convert needs -o OUTPUT.gra"));
      if (QFileInfo(r.Output).suffix().compare(QLatin1String("gra"), Qt::CaseInsensitive) != 0)
        return refuse(QStringLiteral("the output %1 is not a graph file (.gra)").arg(r.Output));
      break;
    default:
      break;
  }
  return r;
}

int RunBatch(const BatchRequest& request) {
  struct Session {
    BatchPrompter prompter;
    Workspace ws{prompter};
  };
#ifdef ZEL_BATCH_PLAIN
  Session session;
#else
  // The process ends right after the command: the workspace, hundreds of thousands of cells,
  // is left to go with it rather than freed one cell at a time.
  Session& session = *new Session;
#endif
  Workspace& ws = session.ws;
  ws.ResetGraphSettings();
  // Nothing here looks at a series' point list between commands: the lists are made only for
  // the computations that need them (a convert needs none).
  ws.PointsOnDemand = true;
  if (!LoadInput(ws, request)) return ExitFailed;
  const QStringList& titles = request.Titles;
  if (!titles.isEmpty()) {
    ws.MainTitle1 = titles.value(0);
    ws.MainTitle2 = titles.value(1);
    ws.MainTitle3 = titles.value(2);
  }
  if (request.XTitleGiven) ws.XTitle1 = request.XTitle;
  if (request.YTitleGiven) ws.YLTitle = request.YTitle;
  if (request.AutoScale) AutoScaleGraph(ws);
  switch (request.Command) {
    case BatchCommand::Render:
      return Render(ws, request);
    case BatchCommand::Fit:
      return Fit(ws, request);
    case BatchCommand::Convert:
      return Convert(ws, request);
    default:
      return ExitFailed;
  }
}

}  // namespace zel
