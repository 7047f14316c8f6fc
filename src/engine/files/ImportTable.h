#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Real.h"
#include "engine/files/DataFile.h"
#include "engine/files/LineReader.h"

namespace zel {

class Series;
class Workspace;

// Tables written by other programs (CSV, TSV, text): one row a line, the columns separated by a
// tab, a comma, a semicolon or runs of blanks, numbers with a decimal point or a decimal comma.
// A field may stand in double quotes ("1,5"; "" inside stands for one quote). Each Y column
// becomes a series exactly as a Y column of a data file does when it is opened.

enum class FieldSeparator { Tab, Comma, Semicolon, Blanks };
enum class DecimalMark { Point, Comma };

struct ImportFormat {
  FieldSeparator separator = FieldSeparator::Blanks;
  DecimalMark decimal = DecimalMark::Point;
  int headerLines = 0;  // lines before the data; the last of them names the series
  int xColumn = 1;      // 1-based column of the X values; 0: the row number is the X
  bool operator==(const ImportFormat&) const = default;
};

// A line longer than this is refused: no table of numbers needs one.
inline constexpr qsizetype ImportLineMax = qsizetype(1) << 20;
// Fields keep at most this many characters; a longer one is text (and a title is cut there).
inline constexpr int ImportFieldMax = 64;
// The highest X column that can be named.
inline constexpr int MaxImportColumn = 100000;
// The header lines that may be skipped.
inline constexpr int ImportHeaderMax = 100;
// The preview shows at most this many rows; detection looks at as many lines.
inline constexpr int ImportPreviewRows = 100;

// How a row ended: the fields it held (0 for an empty line; -1 at the end of the input), and
// whether it was longer than ImportLineMax (its rest is passed over).
struct ImportRowEnd {
  int fields = -1;
  bool tooLong = false;
};

// The line at the cursor when it lies whole in what the reader holds and has no quote: the
// common line, which ReadImportRow then reads in one sweep. Empty otherwise.
inline std::string_view PlainBufferedLine(const LineReader& in) {
  const std::string_view line = in.HeldLine();
  if (line.empty() || std::memchr(line.data(), '"', line.size())) return {};
  return line;
}

// One line of a table, the one definition of a row for the preview, the detection and the
// import. Each field is handed to onField(index, text) in order with its quotes taken off and
// the blanks around it trimmed (at most ImportFieldMax characters; `cut` tells of more), until
// onField returns false; the rest of the line and its end are then passed over.
template <class OnField>
ImportRowEnd ReadImportRow(LineReader& in, FieldSeparator separator, OnField&& onField) {
  ImportRowEnd end;
  int c = in.Peek();
  if (c < 0) return end;
  end.fields = 0;
  const char sep = separator == FieldSeparator::Tab         ? '\t'
                   : separator == FieldSeparator::Comma     ? ','
                   : separator == FieldSeparator::Semicolon ? ';'
                                                            : ' ';
  const bool blanks = separator == FieldSeparator::Blanks;
  // Blanks around a field; a tab is one only where it does not separate.
  auto isBlank = [&](int ch) {
    return ch == ' ' || (ch == '\t' && sep != '\t') ||
           (blanks && ch >= 0 && ch < 32 && ch != '\r' && ch != '\n');
  };
  // A whole line without quotes, read in place: the same fields as the byte-by-byte reading
  // below gives (a line held whole is far shorter than ImportLineMax).
  if (const std::string_view line = PlainBufferedLine(in); !line.empty()) {
    const char* p = line.data();
    const char* const stop = p + line.size();
    auto blankAt = [&](const char* q) { return isBlank(static_cast<unsigned char>(*q)); };
    while (p < stop && blankAt(p))
      ++p;
    if (p < stop) {
      bool more = true;
      for (;;) {
        const char* field = p;
        const char* filled = p;  // after the last character that is not a blank
        while (p < stop && !(blanks ? blankAt(p) : *p == sep)) {
          if (!blankAt(p)) filled = p + 1;
          ++p;
        }
        const bool cut = p - field > ImportFieldMax;
        const std::string_view text(field, size_t(cut ? ImportFieldMax : filled - field));
        if (more) more = onField(end.fields, text, cut);
        ++end.fields;
        if (p == stop) break;
        if (!blanks) ++p;  // the separator
        while (p < stop && blankAt(p))
          ++p;
        if (blanks && p == stop) break;
      }
    }
    in.Skip(qsizetype(line.size()));
    in.PassLineEnd(in.Peek());
    return end;
  }
  std::array<char, ImportFieldMax> buf;
  qsizetype bytes = 0;
  bool wanted = true;
  auto skipBlanks = [&] {
    for (c = in.Peek(); isBlank(c); c = in.Peek()) {
      in.Next();
      ++bytes;
    }
  };
  skipBlanks();
  if (c < 0 || LineReader::IsLineEnd(c)) {
    if (c >= 0) in.PassLineEnd(c);
    return end;
  }
  for (;;) {
    int n = 0;
    bool cut = false;
    auto put = [&](int ch) {
      if (n < ImportFieldMax)
        buf[size_t(n++)] = char(ch);
      else
        cut = true;
    };
    if (c == '"') {
      in.Next();
      ++bytes;
      for (c = in.Peek(); c >= 0 && !LineReader::IsLineEnd(c) && bytes <= ImportLineMax;
           c = in.Peek()) {
        in.Next();
        ++bytes;
        if (c == '"') {
          if (in.Peek() != '"') break;
          in.Next();
          ++bytes;
        }
        put(c);
      }
      c = in.Peek();
    }
    // The field's own characters (after a closing quote: whatever follows it up to the
    // separator, kept as well).
    int trimmed = n;
    for (; c >= 0 && !LineReader::IsLineEnd(c) && bytes <= ImportLineMax; c = in.Peek()) {
      if (blanks ? isBlank(c) : c == sep) break;
      in.Next();
      ++bytes;
      put(c);
      if (!isBlank(c)) trimmed = n;
    }
    if (!cut) n = trimmed;
    if (wanted) wanted = onField(end.fields, std::string_view(buf.data(), size_t(n)), cut);
    ++end.fields;
    if (bytes > ImportLineMax) {
      end.tooLong = true;
      in.SkipLine();
      return end;
    }
    if (c < 0 || LineReader::IsLineEnd(c)) break;
    if (!blanks) {
      in.Next();  // the separator
      ++bytes;
    }
    skipBlanks();
    // Blanks at the end of a line separate nothing.
    if (blanks && (c < 0 || LineReader::IsLineEnd(c))) break;
  }
  if (c >= 0) in.PassLineEnd(c);
  return end;
}

// A field as a cell value, its commas read as a paste reads them (the decimal mark deciding only
// a number such as 1,234 that may be read either way): false (and 0) for an empty field, text, a
// value at or above the missing-value threshold and a value too large for a Real.
bool ImportFieldValue(std::string_view text, DecimalMark decimal, Real& value);

// The start of a file as the preview and the detection see it.
struct ImportHead {
  QString error;  // why the file cannot be imported at all (missing, binary, unreadable)
  QByteArray bytes;
  bool truncated = false;  // the file goes on after `bytes`
};
ImportHead ReadImportHead(const QString& path);

// The format the head of a file suggests: the separator that reads the most numbers and the
// least text from its lines (a separator that does not occur is not tried); the decimal mark
// that the numbers' commas show ("0,5" a comma, "1,234.5" a point; the desktop's when they show
// neither or both; never a comma beside a comma separator); header lines are the lines before
// the first that holds a number; the X is the first column, or the row number when there is
// only one column. Commas are read as a paste reads them (CommaNumber.h).
ImportFormat DetectImportFormat(const ImportHead& head);

// The first rows as the import would read them.
struct ImportPreview {
  QStringList titles;                   // one per column (X first), from the last header line
  std::vector<QStringList> rows;        // cells as the data windows will show them, X first
  std::vector<std::vector<bool>> text;  // per cell: a text that will be left empty
  QStringList headerLines;              // the lines skipped, as text
  int columns = 0;                      // the most fields on a data line of the head
  int textCells = 0;
  QString problem;  // what stops the import (no number, a line too long)
  // What the user should know of how the rows are read: numbers such as 2,000 that the decimal
  // mark decides, lines that look separated by another character.
  QStringList notes;
};
ImportPreview PreviewImport(const ImportHead& head, const ImportFormat& format);

// A whole table read into memory: nothing of the workspace is touched.
struct ImportedTable {
  int rows = 0;              // data rows (empty lines are passed over)
  int yColumns = 0;          // Y columns read (at most the maxY asked for)
  int columns = 0;           // the most columns on a data row (trailing empty fields not counted)
  QStringList titles;        // one per Y column read
  std::vector<Real> values;  // rows × (1 + yColumns): the X, then the Ys
  // The same shape: 0 for an empty cell, 1 for a number.
  std::vector<unsigned char> valid;
  int textCells = 0;         // text among the numbers, left empty
  qint64 firstTextLine = 0;  // the line of the first of them
};

// Reads a table file. At most maxY Y columns are kept (the others are counted only). progress,
// if given, is called now and then with the share of the file read so far; the reading stops
// (false, error empty) when `cancel` is set. Any other failure gives false and a message.
bool ReadImportTable(const QString& path, const ImportFormat& format, int maxY,
                     ImportedTable& table, QString& error,
                     const std::function<void(double)>& progress = {},
                     const std::atomic<bool>* cancel = nullptr);

// Makes the series of a table read, as the Open command makes those of a data file: one per Y
// column (the series-cap box when there are more), with the file's caption and the column titles
// as series titles; the graph is redrawn. Returns the new series.
std::vector<Series*> MakeImportedSeries(Workspace& ws, const QString& path,
                                        const ImportedTable& table, const EachSeries& each = {});

// The message about text cells left empty, or an empty text when there were none.
QString TextCellsMessage(const QString& path, const ImportedTable& table);

// Both steps at once (zelbatch): reads the table with `format` and makes its series. Errors go
// to the prompter; false when nothing was made.
bool ImportTableFile(Workspace& ws, const QString& path, const ImportFormat& format,
                     const EachSeries& each = {});

// Files the command line and a drop give to the importer by their name (.csv, .tsv, .tab).
bool IsTableFileName(const QString& path);
// Whether the head of a file reads as a table under the format detected from it: numbers below
// the header and a Y column beside the X.
bool ReadsAsTable(const QString& path);

}  // namespace zel
