#include "engine/files/ImportTable.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/CommaNumber.h"
#include "engine/core/NumText.h"
#include "engine/core/Prompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/text/TextFile.h"

namespace zel {

namespace {

// The preview and the detection look at no more than this: the first lines of any table, or
// enough of one line to tell that it is too long.
constexpr qint64 HeadBytes = ImportLineMax + 2;

enum class FieldKind { Empty, Number, Missing, Text };

FieldKind Classify(std::string_view text, bool cut, DecimalMark decimal, Real& value) {
  value = 0;
  if (text.empty()) return FieldKind::Empty;
  if (cut) return FieldKind::Text;
  // The commas are read as a paste reads them: where only one reading gives a number, that
  // one; the decimal mark chosen decides only the numbers that may be read either way.
  const bool read =
      std::memchr(text.data(), ',', text.size())
          ? ReadCommaNumber(text, KindOfCommas(text), decimal == DecimalMark::Comma, value)
          : CheckNumber(text, value);
  if (!read) {
    value = 0;
    return FieldKind::Text;
  }
  if (!std::isfinite(value) || value >= DataMissingThreshold) {
    value = 0;
    return FieldKind::Missing;
  }
  return FieldKind::Number;
}

// Texts of the file: UTF-8 where they are, Latin-1 otherwise.
QString FieldText(std::string_view text) {
  const QByteArrayView bytes(text.data(), qsizetype(text.size()));
  if (bytes.isValidUtf8()) return QString::fromUtf8(bytes);
  return QString::fromLatin1(bytes);
}

void SkipByteOrderMark(LineReader& in) {
  static const unsigned char bom[3] = {0xEF, 0xBB, 0xBF};
  for (unsigned char b : bom) {
    if (in.Peek() != b) return;
    in.Next();
  }
}

// Where a field goes: -1 for the X, else the index of its Y column.
int YIndexOf(int field, int xColumn) {
  if (xColumn <= 0) return field;
  if (field == xColumn - 1) return -1;
  return field < xColumn - 1 ? field : field - 1;
}

// The fields of one row of the head, with their kinds.
struct HeadRow {
  qint64 line = 0;
  ImportRowEnd end;
  std::vector<std::string> texts;
  std::vector<FieldKind> kinds;
  std::vector<Real> values;
  std::vector<bool> cut;
  int numbers = 0, textCount = 0, lastFilled = -1;
};

// The rows of the head read with a separator and decimal mark: the lines that lie wholly in
// the head, at most `limit` of them with fields (empty lines are kept too, with no fields).
std::vector<HeadRow> HeadRows(const ImportHead& head, FieldSeparator sep, DecimalMark decimal,
                              int limit) {
  std::vector<HeadRow> rows;
  LineReader in(head.bytes, head.truncated);
  int filled = 0;
  while (filled < limit) {
    HeadRow row;
    row.line = in.LineNumber();
    row.end = ReadImportRow(in, sep, [&](int, std::string_view text, bool cut) {
      Real v = 0;
      const FieldKind kind = Classify(text, cut, decimal, v);
      row.texts.emplace_back(text);
      row.kinds.push_back(kind);
      row.values.push_back(v);
      row.cut.push_back(cut);
      if (kind == FieldKind::Number) ++row.numbers;
      if (kind == FieldKind::Text) ++row.textCount;
      if (kind != FieldKind::Empty) row.lastFilled = int(row.kinds.size()) - 1;
      return true;
    });
    if (row.end.fields < 0) break;
    // A line cut off by the end of the head is not shown half, unless it is already too long.
    if (in.Overrun() && !row.end.tooLong) break;
    if (row.end.fields > 0) ++filled;
    const bool stop = row.end.tooLong;
    rows.push_back(std::move(row));
    if (stop) break;
  }
  return rows;
}

// What the numbers of the data rows show of their commas, and the first that may be read
// either way.
CommaEvidence EvidenceOf(const std::vector<HeadRow>& rows, int header,
                         std::string* example = nullptr) {
  CommaEvidence evidence;
  for (size_t i = size_t(std::max(header, 0)); i < rows.size(); ++i)
    for (size_t f = 0; f < rows[i].texts.size(); ++f) {
      if (rows[i].kinds[f] != FieldKind::Number) continue;
      const CommaKind kind = KindOfCommas(rows[i].texts[f]);
      evidence.Note(kind);
      if (kind == CommaKind::Either && example && example->empty()) *example = rows[i].texts[f];
    }
  return evidence;
}

// The header: the lines before the first that holds a number.
int HeaderLinesOf(const std::vector<HeadRow>& rows) {
  int n = 0;
  for (const HeadRow& r : rows) {
    if (r.numbers > 0) return std::min(n, ImportHeaderMax);
    ++n;
  }
  return 0;
}

}  // namespace

bool ImportFieldValue(std::string_view text, DecimalMark decimal, Real& value) {
  return Classify(text, false, decimal, value) == FieldKind::Number;
}

ImportHead ReadImportHead(const QString& path) {
  ImportHead head;
  const QFileInfo info(path);
  if (!info.exists()) {
    head.error = QStringLiteral("The file %1 does not exist.").arg(path);
    return head;
  }
  if (!info.isFile()) {
    head.error = QStringLiteral("The file %1 cannot be read: it is not a regular file.").arg(path);
    return head;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    head.error = QStringLiteral("The file %1 cannot be opened: %2.").arg(path, file.errorString());
    return head;
  }
  head.bytes.resize(HeadBytes);
  qint64 got = 0;
  while (got < HeadBytes) {
    const qint64 n = file.read(head.bytes.data() + got, HeadBytes - got);
    if (n < 0) {
      head.error = QStringLiteral("The file %1 cannot be read: %2.").arg(path, file.errorString());
      head.bytes.clear();
      return head;
    }
    if (n == 0) break;
    got += n;
  }
  head.bytes.resize(got);
  head.truncated = !file.atEnd();
  if (HoldsBinaryData(head.bytes)) {
    head.error = BinaryDataText(path, QStringLiteral("a table"));
    head.bytes.clear();
    return head;
  }
  if (head.bytes.startsWith("\xEF\xBB\xBF")) head.bytes.remove(0, 3);
  return head;
}

ImportFormat DetectImportFormat(const ImportHead& head) {
  ImportFormat best;
  long bestScore = 0;
  bool any = false;
  for (FieldSeparator sep : {FieldSeparator::Tab, FieldSeparator::Semicolon, FieldSeparator::Comma,
                             FieldSeparator::Blanks}) {
    // A separator that never occurs separates nothing; blanks are the fallback.
    const char mark = sep == FieldSeparator::Tab         ? '\t'
                      : sep == FieldSeparator::Semicolon ? ';'
                                                         : ',';
    if (sep != FieldSeparator::Blanks && !head.bytes.contains(mark)) continue;
    {
      // The decimal mark changes how a number that may be read either way reads, not whether
      // it is one: the separator is chosen first, the mark by what its numbers show.
      const DecimalMark decimal = DecimalMark::Point;
      const std::vector<HeadRow> rows = HeadRows(head, sep, decimal, ImportPreviewRows);
      const int header = HeaderLinesOf(rows);
      long score = 0;
      int columns = 0;
      for (size_t i = size_t(header); i < rows.size(); ++i) {
        score += rows[i].numbers - rows[i].textCount;
        columns = std::max(columns, rows[i].lastFilled + 1);
      }
      if (!any || score > bestScore) {
        any = true;
        bestScore = score;
        best.separator = sep;
        best.decimal = decimal;
        best.headerLines = header;
        best.xColumn = columns == 1 ? 0 : 1;
      }
    }
  }
  // A comma separating fields is no decimal mark within them; otherwise the numbers' own
  // commas decide, and where they show nothing the desktop's way of writing numbers does.
  const CommaEvidence evidence =
      EvidenceOf(HeadRows(head, best.separator, best.decimal, ImportPreviewRows), best.headerLines);
  const bool localeComma = QLocale().decimalPoint() == QStringLiteral(",");
  best.decimal = best.separator != FieldSeparator::Comma && evidence.DecimalComma(localeComma)
                     ? DecimalMark::Comma
                     : DecimalMark::Point;
  return best;
}

ImportPreview PreviewImport(const ImportHead& head, const ImportFormat& format) {
  ImportPreview p;
  if (!head.error.isEmpty()) {
    p.problem = head.error;
    return p;
  }
  const int header = std::clamp(format.headerLines, 0, ImportHeaderMax);
  const std::vector<HeadRow> rows =
      HeadRows(head, format.separator, format.decimal, header + ImportPreviewRows);
  // Header lines are lines, empty ones included.
  size_t i = 0;
  const HeadRow* titleRow = nullptr;
  for (; i < rows.size() && int(i) < header; ++i) {
    QString line;
    for (size_t f = 0; f < rows[i].texts.size(); ++f)
      line += (f ? QStringLiteral(" | ") : QString()) + FieldText(rows[i].texts[f]);
    p.headerLines << line;
    titleRow = &rows[i];
  }
  // At most ImportPreviewRows rows with fields below the header: the head holds more when
  // empty lines stand among the header lines, which the reading limit does not count.
  size_t end = i;
  for (int filled = 0; end < rows.size() && filled < ImportPreviewRows; ++end)
    if (rows[end].end.fields != 0) ++filled;
  int numbers = 0;
  for (size_t k = i; k < end; ++k) {
    if (rows[k].end.tooLong) {
      p.problem = QStringLiteral("Line %1 is longer than %2 MB: this is not a table of numbers.")
                      .arg(rows[k].line)
                      .arg(ImportLineMax / (1024 * 1024));
      break;
    }
    p.columns = std::max(p.columns, rows[k].lastFilled + 1);
    numbers += rows[k].numbers;
  }
  const int x = format.xColumn;
  const int yColumns = std::max(0, p.columns - (x > 0 && p.columns >= x ? 1 : 0));
  const int shown = std::min(yColumns, Workspace::MaxSeries);
  auto title = [&](int field) {
    return titleRow && field >= 0 && size_t(field) < titleRow->texts.size()
               ? FieldText(titleRow->texts[size_t(field)])
               : QString();
  };
  auto fieldOfY = [x](int j) { return x <= 0 || j < x - 1 ? j : j + 1; };
  p.titles << (x > 0 ? title(x - 1) : QString());
  for (int j = 0; j < shown; ++j)
    p.titles << title(fieldOfY(j));
  int rowNumber = 0;
  for (size_t k = i; k < end && p.problem.isEmpty(); ++k) {
    const HeadRow& r = rows[k];
    if (r.end.fields == 0) continue;
    ++rowNumber;
    QStringList cells;
    std::vector<bool> text;
    auto cell = [&](int field) {
      if (field < 0 || size_t(field) >= r.kinds.size()) {
        cells << QString();
        text.push_back(false);
        return;
      }
      const FieldKind kind = r.kinds[size_t(field)];
      if (kind == FieldKind::Text) {
        cells << FieldText(r.texts[size_t(field)]);
        ++p.textCells;
      } else {
        cells << (kind == FieldKind::Number ? NumToText(r.values[size_t(field)]) : QString());
      }
      text.push_back(kind == FieldKind::Text);
    };
    if (x > 0) {
      cell(x - 1);
    } else {
      cells << QString::number(rowNumber);
      text.push_back(false);
    }
    for (int j = 0; j < shown; ++j)
      cell(fieldOfY(j));
    p.rows.push_back(cells);
    p.text.push_back(text);
  }
  // Numbers the decimal mark decides, and lines of another separator, are told rather than
  // read one way without a word.
  std::string example;
  const CommaEvidence evidence = EvidenceOf(rows, header, &example);
  if (!example.empty() && !evidence.Decided()) {
    Real value = 0;
    const bool comma = format.decimal == DecimalMark::Comma;
    ReadCommaNumber(example, CommaKind::Either, comma, value);
    p.notes << QStringLiteral(
                   "Numbers such as %1 are read with the comma as %2 (%3): change the "
                   "decimal mark to read them the other way.")
                   .arg(FieldText(example),
                        comma ? QStringLiteral("the decimal mark")
                              : QStringLiteral("a thousands separator"),
                        NumToText(value, 14));
  }
  const char other = format.separator == FieldSeparator::Semicolon ? ','
                     : format.separator == FieldSeparator::Comma   ? ';'
                                                                   : 0;
  for (size_t k = i; other && k < rows.size(); ++k) {
    const HeadRow& r = rows[k];
    const bool mixed = r.end.fields > 0 && r.lastFilled + 1 < p.columns &&
                       std::any_of(r.texts.begin(), r.texts.end(), [other](const std::string& t) {
                         return t.find(other) != std::string::npos;
                       });
    if (mixed) {
      p.notes << QStringLiteral(
                     "Line %1 has fewer fields than others and holds \"%2\": some lines "
                     "may be separated by \"%2\" instead of \"%3\".")
                     .arg(r.line)
                     .arg(QLatin1Char(other))
                     .arg(QLatin1Char(format.separator == FieldSeparator::Semicolon ? ';' : ','));
      break;
    }
  }
  if (p.problem.isEmpty()) {
    if (numbers == 0)
      p.problem = QStringLiteral("No line below the header holds a number with these settings.");
    else if (yColumns == 0)
      p.problem = QStringLiteral("There is no column of Y values beside the X column.");
  }
  return p;
}

bool ReadImportTable(const QString& path, const ImportFormat& format, int maxY,
                     ImportedTable& table, QString& error,
                     const std::function<void(double)>& progress, const std::atomic<bool>* cancel) {
  table = ImportedTable();
  error.clear();
  maxY = std::clamp(maxY, 0, Workspace::MaxSeries);
  const QFileInfo info(path);
  if (!info.isFile()) {
    error = info.exists()
                ? QStringLiteral("The file %1 cannot be read: it is not a regular file.").arg(path)
                : QStringLiteral("The file %1 does not exist.").arg(path);
    return false;
  }
  const qint64 size = info.size();
  if (size > MaxDataFileBytes) {
    error = QStringLiteral("The file %1 is too large: a table may hold at most %2 MB.")
                .arg(path)
                .arg(MaxDataFileBytes / (1024 * 1024));
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    error = QStringLiteral("The file %1 cannot be opened: %2.").arg(path, file.errorString());
    return false;
  }
  LineReader in(file, MaxDataFileBytes, true);
  SkipByteOrderMark(in);

  const int x = format.xColumn;
  const int header = std::clamp(format.headerLines, 0, ImportHeaderMax);
  std::vector<QString> titles(size_t(maxY) + 1);
  bool tooLong = false;
  qint64 badLine = 0;
  for (int h = 0; h < header && !tooLong; ++h) {
    const bool last = h == header - 1;
    const qint64 line = in.LineNumber();
    const ImportRowEnd end =
        ReadImportRow(in, format.separator, [&](int field, std::string_view text, bool) {
          if (!last) return false;
          const int j = YIndexOf(field, x);
          if (j < maxY) titles[size_t(j + 1)] = FieldText(text);
          return true;
        });
    if (end.fields < 0) break;
    if (end.tooLong) {
      tooLong = true;
      badLine = line;
    }
  }

  const size_t stride = size_t(maxY) + 1;
  // Room for every row at once: a row takes two bytes of the file at least, and no more rows
  // than a data window holds are read.
  const size_t rowsAtMost = size_t(std::min<qint64>(MaxDataFileRows, size / 2 + 1));
  table.values.reserve(rowsAtMost * stride);
  table.valid.reserve(rowsAtMost * stride);
  std::vector<Real> row(stride);
  std::vector<unsigned char> rowValid(stride);
  int ySeen = 0;
  qint64 numbers = 0;
  while (!tooLong) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return false;
    std::fill(rowValid.begin(), rowValid.end(), 0);
    const qint64 line = in.LineNumber();
    int lastFilled = -1;
    const ImportRowEnd end =
        ReadImportRow(in, format.separator, [&](int field, std::string_view text, bool cut) {
          Real v = 0;
          const FieldKind kind = Classify(text, cut, format.decimal, v);
          if (kind == FieldKind::Empty) return true;
          lastFilled = field;
          if (kind == FieldKind::Text && table.textCells++ == 0) table.firstTextLine = line;
          const int j = YIndexOf(field, x);
          if (j >= 0) ySeen = std::max(ySeen, j + 1);
          if (j >= 0 && kind == FieldKind::Number) ++numbers;
          if (j < maxY && kind == FieldKind::Number) {
            row[size_t(j + 1)] = v;
            rowValid[size_t(j + 1)] = 1;
          }
          return true;
        });
    if (end.fields < 0) break;
    if (end.tooLong) {
      tooLong = true;
      badLine = line;
      break;
    }
    if (end.fields == 0) continue;
    if (table.rows == MaxDataFileRows) {
      error = QStringLiteral(
                  "The file %1 has more than %2 rows; a data window holds at most %2 "
                  "rows.")
                  .arg(path)
                  .arg(MaxDataFileRows);
      return false;
    }
    ++table.rows;
    if (x <= 0) {
      row[0] = table.rows;
      rowValid[0] = 1;
    }
    table.columns = std::max(table.columns, lastFilled + 1);
    table.values.insert(table.values.end(), row.begin(), row.end());
    table.valid.insert(table.valid.end(), rowValid.begin(), rowValid.end());
    if (progress && (table.rows & 1023) == 0 && size > 0)
      progress(double(in.Offset()) / double(size));
  }
  if (tooLong) {
    error = QStringLiteral(
                "Line %2 of the file %1 is longer than %3 MB: it is not a table of "
                "numbers.")
                .arg(path)
                .arg(badLine)
                .arg(ImportLineMax / (1024 * 1024));
    return false;
  }
  if (in.Failed()) {
    error = QStringLiteral("The file %1 cannot be read: %2.").arg(path, in.ErrorString());
    return false;
  }
  if (in.TooLarge()) {
    error = QStringLiteral("The file %1 is too large: a table may hold at most %2 MB.")
                .arg(path)
                .arg(MaxDataFileBytes / (1024 * 1024));
    return false;
  }
  if (in.Binary()) {
    error = BinaryDataText(path, QStringLiteral("a table"));
    return false;
  }
  table.yColumns = std::min(ySeen, maxY);
  if (table.yColumns > 0 && numbers == 0) {
    error = QStringLiteral("The file %1 holds no numbers to import with these settings.").arg(path);
    return false;
  }
  if (table.yColumns == 0) {
    error = QStringLiteral("The file %1 has no column of Y values to import.").arg(path);
    return false;
  }
  // Only the columns that hold something are kept.
  const size_t keep = size_t(table.yColumns) + 1;
  if (keep < stride) {
    for (size_t r = 0; r < size_t(table.rows); ++r) {
      std::copy_n(table.values.begin() + std::ptrdiff_t(r * stride), keep,
                  table.values.begin() + std::ptrdiff_t(r * keep));
      std::copy_n(table.valid.begin() + std::ptrdiff_t(r * stride), keep,
                  table.valid.begin() + std::ptrdiff_t(r * keep));
    }
    table.values.resize(size_t(table.rows) * keep);
    table.valid.resize(size_t(table.rows) * keep);
  }
  for (int j = 0; j < table.yColumns; ++j)
    table.titles << titles[size_t(j + 1)];
  if (progress) progress(1.0);
  return true;
}

std::vector<Series*> MakeImportedSeries(Workspace& ws, const QString& path,
                                        const ImportedTable& table, const EachSeries& each) {
  std::vector<Series*> created = CreateColumnSeries(ws, table.yColumns, table.rows);
  const size_t stride = size_t(table.yColumns) + 1;
  for (size_t k = 0; k < created.size(); ++k) {
    Series* s = created[k];
    if (k < size_t(table.titles.size())) s->SeriesTitle = table.titles[qsizetype(k)];
    for (size_t r = 0; r < size_t(table.rows); ++r) {
      const size_t at = r * stride;
      const unsigned char xValid = table.valid[at];
      const unsigned char yValid = table.valid[at + k + 1];
      // A row without this Y leaves the series' row empty, X included.
      if (!yValid) continue;
      s->PutReadValues(int(r) + 1, true, table.values[at], xValid != 0, table.values[at + k + 1],
                       true);
    }
  }
  ShowReadSeries(ws, path, created, each);
  return created;
}

QString TextCellsMessage(const QString& path, const ImportedTable& table) {
  if (table.textCells == 0) return QString();
  return QStringLiteral(
             "%1 %2 of the file %3 %4 not a number and %5 left empty (the first on "
             "line %6).")
      .arg(table.textCells)
      .arg(table.textCells == 1 ? QStringLiteral("cell") : QStringLiteral("cells"))
      .arg(path)
      .arg(table.textCells == 1 ? QStringLiteral("is") : QStringLiteral("are"))
      .arg(table.textCells == 1 ? QStringLiteral("was") : QStringLiteral("were"))
      .arg(table.firstTextLine);
}

bool ImportTableFile(Workspace& ws, const QString& path, const ImportFormat& format,
                     const EachSeries& each) {
  ImportedTable table;
  QString error;
  if (!ReadImportTable(path, format, Workspace::MaxSeries, table, error)) {
    ws.prompter.Message(MsgType::Error, error, mbOK);
    return false;
  }
  const std::vector<Series*> created = MakeImportedSeries(ws, path, table, each);
  if (const QString note = TextCellsMessage(path, table); !note.isEmpty())
    ws.prompter.Message(MsgType::Information, note, mbOK);
  return !created.empty();
}

bool IsTableFileName(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  return ext == QLatin1String("csv") || ext == QLatin1String("tsv") || ext == QLatin1String("tab");
}

bool ReadsAsTable(const QString& path) {
  const ImportHead head = ReadImportHead(path);
  return head.error.isEmpty() && PreviewImport(head, DetectImportFormat(head)).problem.isEmpty();
}

}  // namespace zel
