/*
 * Turns text files of numbers into series and writes series back as such files. Opening goes
 * through the file twice: a pre-scan measures rows and columns, series are created to that size,
 * and a second pass puts the values into them. Both passes take their lines from ReadPrnRow and so
 * split fields alike. The values reach the grids only in ShowReadSeries, which must come after the
 * last row is read and which notifies and redraws at its end. Writing goes through FileReplacer,
 * which puts the new file in place only at Commit.
 */
#include "engine/files/DataFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/NumText.h"
#include "engine/core/Prompter.h"
#include "engine/core/SaveName.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/FileReplace.h"
#include "engine/text/TextFile.h"

namespace zel {

namespace {

constexpr qint64 ChunkSize = LineReader::ChunkSize;

// Opens a data file for reading after the checks that keep a read bounded: a regular file
// (a folder, device or pipe could fail, never end or block) of a sane size.
bool OpenDataFile(QFile& file, QString& why) {
  const QString name = file.fileName();
  const QFileInfo info(name);
  if (!info.exists()) {
    why = QStringLiteral("The file %1 does not exist.").arg(name);
    return false;
  }
  // isFile() is false for a missing file too, so existence is tested first to give that case its
  // own message.
  if (!info.isFile()) {
    why = QStringLiteral("The file %1 cannot be read: it is not a regular file.").arg(name);
    return false;
  }
  if (info.size() > MaxDataFileBytes) {
    why = QStringLiteral("The file %1 is too large: a data file may hold at most %2 MB.")
              .arg(name)
              .arg(MaxDataFileBytes / (1024 * 1024));
    return false;
  }
  // The reader takes large pieces itself: they go straight into its buffer.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    why = QStringLiteral("The file %1 cannot be opened: %2.").arg(name, file.errorString());
    return false;
  }
  return true;
}

}  // namespace

bool PrnFieldValue(std::string_view text, Real& value) {
  // CheckNumber writes into value itself, so a refused field is set back to 0 below. Only the
  // upper side has a threshold: a large negative number stays a value.
  if (CheckNumber(text, value) && std::isfinite(value) && value < DataMissingThreshold) return true;
  value = 0;
  return false;
}

std::optional<DataFileScan> PrescanDataFile(Workspace& ws, const QString& path,
                                            QString* errorText) {
  auto fail = [errorText](const QString& why) -> std::optional<DataFileScan> {
    if (errorText) *errorText = why;
    return std::nullopt;
  };

  QFile file(path);
  QString why;
  if (!OpenDataFile(file, why)) return fail(why);

  LineReader in(file, MaxDataFileBytes, true);
  DataFileScan scan;
  for (;;) {
    // Starts afresh on each line, because X and Y must stand on the same one: "a 1 2" raises the
    // column count to 3 but leaves xAndY as it was.
    bool xNumber = false;
    const int count = ReadPrnRow(in, [&](int index, std::string_view field) {
      Real value = 0;
      // A number at or above DataMissingThreshold counts here, although PrnFieldValue later makes
      // it an empty cell.
      const bool number = CheckNumber(field, value) && std::isfinite(value);
      if (number) ws.ReadValue = value;
      if (number && index == 0) xNumber = true;
      if (number && index > 0 && xNumber) scan.xAndY = true;
      return true;
    });
    if (count < 0) break;
    scan.columns = std::max(scan.columns, count);
    if (++scan.rows > MaxDataFileRows)
      return fail(QStringLiteral("The file %1 has more than %2 lines; a data window holds at most "
                                 "%2 rows.")
                      .arg(path)
                      .arg(MaxDataFileRows));
  }
  // A negative count says only that no more input comes. Without asking the reader why, the counts
  // of a file read in part would pass for a full scan.
  if (in.Failed())
    return fail(QStringLiteral("The file %1 cannot be read: %2.").arg(path, in.ErrorString()));
  if (in.TooLarge())
    return fail(QStringLiteral("The file %1 is too large: a data file may hold at most %2 MB.")
                    .arg(path)
                    .arg(MaxDataFileBytes / (1024 * 1024)));
  if (in.Binary()) return fail(BinaryDataText(path, QStringLiteral("a data file")));
  return scan;
}

bool ReadsAsDataFile(Workspace& ws, const QString& path) {
  const std::optional<DataFileScan> scan = PrescanDataFile(ws, path);
  return scan && scan->columns > 1 && scan->xAndY;
}

bool WriteDataFile(Series& s, const QString& fileName) {
  // The file holds the cells' numbers; a point list that is held is brought up to date as well.
  if (!s.DataList.empty()) s.GridToData();
  s.DataFileName = fileName;
  s.SetFileCaption(fileName);

  FileReplacer file(fileName);
  bool ok = file.Open();
  if (ok) {
    const std::string missing = FileReal(MissingValue);
    std::string out;
    out.reserve(size_t(ChunkSize) + 64);
    // After a failed write ok stays false: later calls write nothing and only empty the buffer,
    // and the row loop ends.
    auto flush = [&] {
      if (ok && !out.empty()) ok = file.Write(out.data(), qint64(out.size()));
      out.clear();
    };
    // A row with both cells empty is still written, as two missing values. It keeps its place that
    // way: the reader gives no row to a blank line, and the rows below would move up.
    for (int r = 1; r <= s.MaxIndex && ok; ++r) {
      const Tdata p = s.GridPoint(r);
      char text[FileRealChars];
      if (p.XValid)
        out.append(text, size_t(FileRealToChars(p.X, text)));
      else
        out += missing;
      out += ' ';
      if (p.YValid)
        out.append(text, size_t(FileRealToChars(p.Y, text)));
      else
        out += missing;
      out += "\r\n";
      if (out.size() >= size_t(ChunkSize)) flush();
    }
    flush();
    ok = ok && file.Commit();
  }
  if (ok) return true;

  const QString reason = file.ErrorString();
  // Removes the temporary file before the message is shown; the destructor would do so only after
  // Message returns.
  file.Cancel();
  s.ws.prompter.Message(
      MsgType::Error, QStringLiteral("The file %1 could not be written: %2.").arg(fileName, reason),
      mbOK);
  return false;
}

bool SaveData(Series& s) {
  Prompter& prompter = s.ws.prompter;
  FileDialogRequest request;
  request.DefaultExt = QStringLiteral("prn");
  request.Filter = QStringLiteral("Data File|*.prn");
  request.FileName = WithoutExtension(s.DataFileName);
  // Saving back to the window's own file needs no question.
  SaveNameQuestion question;
  question.OwnFile = s.DataFileName;
  const std::optional<QString> name = AskSaveName(prompter, request, question);
  // Without a name the series keeps its old file name and caption, since only WriteDataFile
  // changes them here.
  return name && WriteDataFile(s, *name);
}

bool ReadDataFile(Workspace& ws, const QString& fileName, const std::vector<Series*>& newWindows,
                  int lineCount, const EachSeries& each) {
  if (newWindows.empty()) return true;

  QFile file(fileName);
  QString why;
  bool ok = OpenDataFile(file, why);
  if (ok) {
    // The pre-scan refused binary data; a file changed since is read as it is.
    LineReader in(file, MaxDataFileBytes, false);
    const size_t count = newWindows.size();
    // The X of the current line, kept outside the callback because field 0 sets it and each later
    // field of the line is stored with it.
    Real x = 0;
    bool xValid = false;
    // A line without fields gives no row: the next line fills it.
    for (int r = 0; r < lineCount;) {
      const int fields = ReadPrnRow(in, [&](int index, std::string_view field) {
        if (index == 0) {
          xValid = PrnFieldValue(field, x);
          return count > 0;
        }
        Real y = 0;
        const bool yValid = PrnFieldValue(field, y);
        newWindows[size_t(index - 1)]->PutReadValues(r + 1, true, x, xValid, y, yValid);
        // With two windows, field 1 goes to newWindows[0] and field 2 to newWindows[1]; then 2 < 2
        // stops the line, so further columns never index past the list. On a shorter line the
        // windows left over get no call for this row, not even for its X.
        return size_t(index) < count;
      });
      if (fields < 0) break;  // nothing left for this or any later row
      // The lines "1 2", "" and "3 4" scan as 3 rows, but only rows 1 and 2 are filled; row 3
      // stays as it was created.
      if (fields > 0) ++r;
    }
    ok = !in.Failed() && !in.TooLarge();
  }
  file.close();
  if (!ok) {
    ws.prompter.Message(
        MsgType::Error,
        QStringLiteral("The file ") + fileName + QStringLiteral(" has an incompatible format."),
        mbOK);
    return false;
  }

  ShowReadSeries(ws, fileName, newWindows, each);
  return true;
}

void EachSeriesSideBySide(const std::vector<Series*>& list,
                          const std::function<void(Series*)>& work) {
  // hardware_concurrency() may return 0 when the number is unknown.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min<size_t>(cores, list.size());
  if (threads <= 1) {
    for (Series* s : list)
      work(s);
    return;
  }
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // The shared counter gives each index to one thread only, and a slow series holds up just its
    // own thread. Every worker stops at its first index past the end.
    for (size_t i = next++; i < list.size(); i = next++)
      work(list[i]);
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works as well.
  for (size_t t = 1; t < threads; ++t)
    pool.emplace_back(worker);
  worker();
  // The workers use next, list and work by reference, so all must have ended before this function
  // returns.
  for (std::thread& t : pool)
    t.join();
}

void ShowReadSeries(Workspace& ws, const QString& fileName, const std::vector<Series*>& newWindows,
                    const EachSeries& each) {
  if (newWindows.empty()) return;
  newWindows.back()->DataFileName = fileName;
  for (Series* w : newWindows)
    w->SetFileCaption(fileName);
  // The grids as DataToGrid writes them.
  auto fill = [](Series* w) { w->ReadValuesToGrid(); };
  if (each) {
    // each must return only when all the work is done, as the grids are taken as filled from here
    // on.
    each(newWindows, fill);
  } else {
    for (Series* w : newWindows)
      fill(w);
  }
  // Notified on the calling thread after the filling, which may have run on several threads. An
  // empty series has no range to report.
  for (Series* w : newWindows)
    if (w->MaxIndex > 0) w->NotifyCells(1, w->MaxIndex);
  ws.RedrawGraph();
}

std::vector<Series*> CreateColumnSeries(Workspace& ws, int yColumns, int rows) {
  std::vector<Series*> created;
  // Set before the first CreateSeries, so that the new series get this many rows.
  ws.NewRowCount = rows;
  const int free = Workspace::MaxSeries - int(ws.SpreadList.size());
  if (yColumns > free) {
    yColumns = std::max(free, 0);
    ws.SaySeriesLimit();
  }
  if (yColumns <= 0) return created;
  for (int i = 0; i < yColumns; ++i)
    created.push_back(ws.CreateSeries());
  ws.SortSpreadList();
  return created;
}

OpenedDataFile OpenDataFileAsSeries(Workspace& ws, const QString& path, const EachSeries& each) {
  OpenedDataFile opened;
  QString error;
  const std::optional<DataFileScan> scan = PrescanDataFile(ws, path, &error);
  if (!scan) {
    ws.prompter.Message(MsgType::Error, error, mbOK);
    return opened;
  }
  // A file that would make no series, or only empty ones (a one-column file, numbers with
  // decimal commas or separated by semicolons, a CSV file), is refused with the reason rather
  // than passed over without a word.
  if (scan->columns <= 1 || !scan->xAndY) {
    ws.prompter.Message(
        MsgType::Error,
        QStringLiteral("The file %1 has no line with an X and a Y number. A data file holds on "
                       "each line an X and one or more Y values: numbers with a decimal point, "
                       "separated by blanks or tabs.")
            .arg(path),
        mbOK);
    return opened;
  }
  // The first column is the X shared by all series: a widest line of 4 fields asks for 3 series.
  opened.created = CreateColumnSeries(ws, scan->columns - 1, scan->rows);
  if (opened.created.empty()) {
    opened.result = DataFileOpen::NoSeries;
    return opened;
  }
  opened.result = ReadDataFile(ws, path, opened.created, scan->rows, each)
                      ? DataFileOpen::Opened
                      : DataFileOpen::ReadFailed;
  return opened;
}

}  // namespace zel
