#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Real.h"
#include "engine/files/LineReader.h"

namespace zel {

class Series;
class Workspace;

// A data file (.prn) holds one row per line: an X, then one Y per series, as blank-separated
// numbers. Lines end with CR LF, a lone CR or a lone LF.

// Every line of a data file becomes a row of each new data window, so longer files are refused
// before any window is made.
inline constexpr int MaxDataFileRows = 100000;
// Files above this size are refused before anything is read.
inline constexpr qint64 MaxDataFileBytes = qint64(512) * 1024 * 1024;

// A longer run of non-blank characters is split after this many; the rest is the next field.
inline constexpr int PrnFieldMax = 64;

// One line of a data file, the one definition of a row for the Open command's pre-scan and for
// the reader. Fields are runs of characters above 32 (at most PrnFieldMax each) separated by
// blanks and other control characters. Each field is handed to onField(index, text) in order
// until it returns false; the rest of the line and its end are then passed over. Returns the
// number of fields handed over (0 for an empty or blank line), or -1 at the end of the input.
template <class OnField>
int ReadPrnRow(LineReader& in, OnField&& onField) {
  if (in.Peek() < 0) return -1;
  int count = 0;
  // A line held whole is read in place, with the same fields as the reading byte by byte.
  if (const std::string_view line = in.HeldLine(); !line.empty()) {
    const char* p = line.data();
    const char* const stop = p + line.size();
    auto blank = [](const char* q) { return static_cast<unsigned char>(*q) <= 32; };
    for (;;) {
      while (p < stop && blank(p))
        ++p;
      if (p == stop) break;
      const char* const field = p;
      while (p < stop && !blank(p) && p - field < PrnFieldMax)
        ++p;
      if (!onField(count++, std::string_view(field, size_t(p - field)))) break;
    }
    in.Skip(qsizetype(line.size()));
    in.PassLineEnd(in.Peek());
    return count;
  }
  std::array<char, PrnFieldMax> buf;
  for (;;) {
    in.SkipBlanks();
    const int c = in.Peek();
    if (c < 0 || LineReader::IsLineEnd(c)) break;
    const std::string_view field = in.ReadToken(buf.data(), PrnFieldMax);
    if (!onField(count++, field)) break;
  }
  in.SkipLine();
  return count;
}

// A field as a cell value: false (and 0) for anything that is not a number, for a value at or
// above the missing-value threshold, and for a value too large for a Real.
bool PrnFieldValue(std::string_view text, Real& value);

// What the Open command needs to know before it creates the windows for a data file.
struct DataFileScan {
  int rows = 0;        // lines, empty ones included
  int columns = 0;     // largest number of fields on one line; a word counts like a number
  bool xAndY = false;  // some line starts with a number and holds another one after it
};

// Counts the lines and the fields of a data file. Every field that is a number is read into
// ws.ReadValue on the way. Nothing when the file cannot be used (missing, not a regular file,
// unreadable, larger than MaxDataFileBytes, more than MaxDataFileRows lines, binary data holding
// NUL bytes); errorText (if given) then holds a sentence for the user, which the caller shows in
// an error box.
std::optional<DataFileScan> PrescanDataFile(Workspace& ws, const QString& path,
                                            QString* errorText = nullptr);

// Whether the Open command would make series of the file: the pre-scan takes it and finds a line
// with an X and a Y number. Nothing is shown.
bool ReadsAsDataFile(Workspace& ws, const QString& path);

// Writes the series to the named file, two fields a line (X, Y; an empty cell as the missing
// value) and MaxIndex lines. The series takes the file's name and caption first, also when the
// writing then fails. The file is replaced atomically: a failed write leaves an existing file
// as it was, is reported in an error box with the system's reason, and returns false.
bool WriteDataFile(Series& s, const QString& fileName);

// The "Save Data" command: the save dialog, the overwrite question, then WriteDataFile. True
// when the file was written.
bool SaveData(Series& s);

// Reads a data file into the windows the Open command has just made, in their order of creation
// (ascending series number), each with lineCount rows: the first field of a line is the X of
// every window, the following fields their Y values. A field that is not a number is an empty
// cell. Afterwards the last window carries the file name, every window the file caption and the
// values in its grid, and the graph is redrawn.
// When the file cannot be read, the error box "The file <name> has an incompatible format."
// is shown and false returned; the caller then closes the last of newWindows in the normal way
// (after the data-loss question). Nothing is read when newWindows is empty.
//
// The grids of the new series are written from their points at the end, one series after the
// other, or by `each`, which runs work(series) once for every series of the list in any order,
// side by side if it likes (each call touches its own series only).
using EachSeries =
    std::function<void(const std::vector<Series*>&, const std::function<void(Series*)>& work)>;
bool ReadDataFile(Workspace& ws, const QString& fileName, const std::vector<Series*>& newWindows,
                  int lineCount, const EachSeries& each = {});
// An EachSeries that runs the work on as many threads as there are processors (never more than
// series): the results are those of running them one after another.
void EachSeriesSideBySide(const std::vector<Series*>& list,
                          const std::function<void(Series*)>& work);

// The end of reading a file into new series: the last carries the file name, every one the file
// caption and the values put in with PutReadValues in its grid; the graph is redrawn. `each` as
// for ReadDataFile.
void ShowReadSeries(Workspace& ws, const QString& fileName, const std::vector<Series*>& newWindows,
                    const EachSeries& each = {});

// One new series per Y column of a file, each with `rows` rows (NewRowCount) and the next free
// series number, in ascending series number. When there are more columns than free series
// numbers, a beep and the series-cap error box come first and only the columns that fit get a
// series. Empty when none is made.
std::vector<Series*> CreateColumnSeries(Workspace& ws, int yColumns, int rows);

// How opening a data file as series ended.
enum class DataFileOpen {
  Refused,     // the pre-scan could not use the file, or found no line with an X and a Y
               // number; its error box was shown, nothing was made
  NoSeries,    // no series number was free: nothing to make
  ReadFailed,  // the series were made but reading failed; the error box was shown
  Opened,      // the series were made and filled
};

struct OpenedDataFile {
  DataFileOpen result = DataFileOpen::Refused;
  std::vector<Series*> created;  // the new series in ascending series number
};

// The Open command's data-file branch: the pre-scan, then one new series per Y column, each with
// as many rows as the file has lines (NewRowCount), then ReadDataFile. When the file has more Y
// columns than there are free series numbers, a beep and the series-cap error box come first and
// only the columns that fit are read. After ReadFailed the new series stay; the program closes the
// last of them as it closes a window.
OpenedDataFile OpenDataFileAsSeries(Workspace& ws, const QString& path,
                                    const EachSeries& each = {});

}  // namespace zel
