#include "engine/files/GraphFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EditNumber.h"
#include "engine/core/NumText.h"
#include "engine/core/Prompter.h"
#include "engine/core/SaveName.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Appearance.h"
#include "engine/data/Series.h"
#include "engine/files/DataFile.h"
#include "engine/files/FileReplace.h"

namespace zel {

namespace {

// A series never holds more rows than a data file can give it, so no graph file written by the
// program holds more.
constexpr int MaxGraphRows = MaxDataFileRows;
// A file cut short still loads a short series with zeros in the rows it lacks; a longer series
// needs at least two bytes a row in what is left of the file, so that a damaged count cannot
// make the reader allocate far beyond the file's size.
constexpr int RowsWithoutBytes = 100;

// The missing value as its token (the file form without its sign position), so that the common
// empty cell needs no general conversion.
constexpr std::string_view MissingToken = "1.00000000000000E+4932";
// The file real of an empty cell.
constexpr std::string_view MissingReal = " 1.00000000000000E+4932";
static_assert(MissingReal.size() == size_t(FileRealChars));

QString IncompatibleText(const QString& name) {
  return QStringLiteral("The file ") + name + QStringLiteral(" has an incompatible format.");
}

// ---- Texts ----

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Windows-1252 at 0x80..0x9F, where it differs from Latin-1: the curly quotes, dashes, euro and
// the rest that titles written on Windows hold. The five codes it leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the C1 control of the same value, so every byte reads as one
// character and writes back as itself.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromCp1252(std::string_view bytes) {
  QString text(qsizetype(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    *out++ = QChar(b >= 0x80 && b <= 0x9F ? Cp1252High[b - 0x80] : char16_t(b));
  }
  return text;
}

// The Windows-1252 bytes of a text, or false when it holds a character that has none.
bool ToCp1252(const QString& text, QByteArray& bytes) {
  bytes.resize(text.size());
  char* out = bytes.data();
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      *out++ = char(u);
      continue;
    }
    const auto* hit = std::find(Cp1252High.begin(), Cp1252High.end(), u);
    if (hit == Cp1252High.end()) return false;
    *out++ = char(0x80 + (hit - Cp1252High.begin()));
  }
  return true;
}

// Texts are 8-bit characters. A line that is valid UTF-8 beyond ASCII was written for a text
// that 8 bits cannot hold; every other line is Windows-1252, the code page of the Windows
// program whose files these are.
QString DecodeText(std::string_view bytes) {
  if (IsAscii(bytes)) return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
  if (!utf8.hasError()) return text;
  return FromCp1252(bytes);
}

// The line of a text: Windows-1252 when that reads back as the same text, else UTF-8. A line end
// inside a text would split it over two lines and shift every later field, so it becomes a blank
// (every other kind of line break too, as the graph shows it on one line).
QByteArray EncodeText(const QString& text) {
  const QString t = OneLineText(text);
  QByteArray bytes;
  if (ToCp1252(t, bytes) &&
      DecodeText(std::string_view(bytes.constData(), size_t(bytes.size()))) == t)
    return bytes;
  return t.toUtf8();
}

// A text cut at the length limit must not end in half a UTF-8 character.
std::string_view TrimPartialUtf8(std::string_view bytes) {
  const size_t n = bytes.size();
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    const auto c = static_cast<unsigned char>(bytes[n - back]);
    if (c < 0x80) break;     // ASCII: complete
    if (c < 0xC0) continue;  // continuation byte: look further back
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    return length > back ? bytes.substr(0, n - back) : bytes;
  }
  return bytes;
}

// ---- Reading ----

// The values of a graph file front to back. Numbers are blank-separated tokens; each value
// ends its line, whatever follows it there. Past the end every number is 0 and every text empty.
class GraphReader {
 public:
  GraphReader(const char* data, size_t size) : p_(data), end_(data + size) {}

  size_t Remaining() const { return size_t(end_ - p_); }
  // Passes over blanks and line ends; true when nothing else is left. Only where a number
  // comes next, since a text line may be empty.
  bool AtEndOfNumbers() {
    while (p_ < end_ && static_cast<unsigned char>(*p_) <= 32)
      ++p_;
    return p_ == end_;
  }
  bool HasToken() const {
    return std::any_of(p_, end_, [](char c) { return static_cast<unsigned char>(c) > 32; });
  }

  // An integer line; false when its token is not a 32-bit integer.
  bool Int(int& value) {
    const bool ok = ParseInt(Token(), value);
    SkipLine();
    return ok;
  }
  // 0 is True, any other integer False.
  bool Bool(bool& value) {
    int v = 0;
    if (!Int(v)) return false;
    value = v == 0;
    return true;
  }
  bool RealLine(Real& value) {
    const bool ok = ParseToken(Token(), value) == Kind::Number;
    SkipLine();
    return ok;
  }
  // X and Y of a point line. A value above the missing threshold, or too large for a real at
  // all whatever its sign, is an empty cell.
  bool Point(Real& x, bool& xValid, Real& y, bool& yValid) {
    const bool ok = PointValue(x, xValid) && PointValue(y, yValid);
    SkipLine();
    return ok;
  }
  // The rest of the line, at most MaxGraphTextBytes of it.
  QString Text() {
    const char* start = p_;
    while (p_ < end_ && *p_ != '\r' && *p_ != '\n')
      ++p_;
    std::string_view bytes(start, size_t(p_ - start));
    if (bytes.size() > size_t(MaxGraphTextBytes))
      bytes = TrimPartialUtf8(bytes.substr(0, size_t(MaxGraphTextBytes)));
    SkipLine();
    return DecodeText(bytes);
  }

 private:
  enum class Kind { Number, BeyondAnyReal, NotNumber };

  // Blanks, control characters and line ends before it are passed over.
  std::string_view Token() {
    while (p_ < end_ && static_cast<unsigned char>(*p_) <= 32)
      ++p_;
    const char* start = p_;
    while (p_<end_&& static_cast<unsigned char>(*p_)> 32)
      ++p_;
    return std::string_view(start, size_t(p_ - start));
  }

  // Up to and past the next line end: CR LF, a lone LF or a lone CR.
  void SkipLine() {
    while (p_ < end_ && *p_ != '\r' && *p_ != '\n')
      ++p_;
    if (p_ == end_) return;
    if (*p_++ == '\r' && p_ < end_ && *p_ == '\n') ++p_;
  }

  static bool ParseInt(std::string_view t, int& value) {
    value = 0;
    return t.empty() || ParseInteger(t, value);  // past the end: 0
  }

  // Sign, digits with an optional point, optional exponent: the form of any decimal real.
  static bool IsDecimal(std::string_view t) {
    size_t i = 0, digits = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
      ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
      ++i;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
      ++i;
      if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
      size_t expDigits = 0;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i, ++expDigits;
      if (expDigits == 0) return false;
    }
    return i == t.size();
  }

  static Kind ParseToken(std::string_view t, Real& value) {
    value = 0;
    if (t.empty()) return Kind::Number;  // past the end
    if (t == MissingToken) {
      value = MissingValue;
      return Kind::Number;
    }
    if (ParseFileReal(t, value)) return Kind::Number;
    value = 0;
    // A decimal that a real cannot hold overflowed (one too small still reads, as 0 or a
    // denormal): beyond every real, of either sign.
    if (IsDecimal(t)) return Kind::BeyondAnyReal;
    return Kind::NotNumber;
  }

  bool PointValue(Real& value, bool& valid) {
    const Kind kind = ParseToken(Token(), value);
    valid = kind == Kind::Number && !(value > DataMissingThreshold);
    if (!valid) value = 0;
    return kind != Kind::NotNumber;
  }

  const char* p_;
  const char* end_;
};

// A point line as read, packed: the ten bytes of X and of Y and their flags.
struct FilePoint {
  unsigned char x[10] = {};
  unsigned char y[10] = {};
  unsigned char valid = 0;  // 1: X, 2: Y
};

// One series as the file holds it.
struct FileSeries {
  int Number = 0;
  std::vector<FilePoint> Points;
  bool LeftAxis = true;
  bool ShowPoints = true;
  int GraphType = 1;
  QString Title;
  bool FitShown = false;
  int FitKind = 0;
  std::array<Real, 8> Coef{};
  int PrintColor = 2;
};

// The graph settings after the series, as stored.
struct FileSettings {
  std::array<Real, 6> Ranges{};  // XMax, XMin, YLMax, YLMin, YRMax, YRMin
  std::array<bool, 3> MultiScale{};
  Real ConstantK = 0;
  int LogCode = 0;
  bool LogY = false;
  int MaxDataIndex = 0;
  int BarWidth = 0;
  std::array<int, 10> Grid{};  // the grid counts, ticks and decimals in file order
  std::array<QString, 8> Titles;
};

// A whole graph file, read before anything in the workspace changes.
struct FileContents {
  std::vector<FileSeries> SeriesList;
  bool CapExceeded = false;          // more series than the cap; the rest were read and dropped
  std::optional<int> PrinterOption;  // repeated in every series; the last kept one counts
  FileSettings Settings;
};

std::array<Real*, 6> RangeFields(Workspace& ws) {
  return {&ws.XMax, &ws.XMin, &ws.YLMax, &ws.YLMin, &ws.YRMax, &ws.YRMin};
}
std::array<bool*, 3> MultiScaleFields(Workspace& ws) {
  return {&ws.MultiScaleX, &ws.MultiScaleYL, &ws.MultiScaleYR};
}
std::array<int*, 10> GridFields(Workspace& ws) {
  return {&ws.XMajorGrid, &ws.XMinorGrid, &ws.YMajorGrid, &ws.YMinorGrid, &ws.XTicks,
          &ws.YLTicks,    &ws.YRTicks,    &ws.XDecimals,  &ws.YLDecimals, &ws.YRDecimals};
}
std::array<QString*, 8> TitleFields(Workspace& ws) {
  return {&ws.MainTitle1, &ws.MainTitle2, &ws.MainTitle3, &ws.XTitle1,
          &ws.XTitle2,    &ws.XTitle3,    &ws.YLTitle,    &ws.YRTitle};
}

// The fields of a series after its points; the printer option they repeat into `option`.
bool ReadSeriesFields(GraphReader& in, FileSeries& s, int& option) {
  if (!in.Bool(s.LeftAxis)) return false;
  if (!in.Bool(s.ShowPoints)) return false;
  if (!in.Int(s.GraphType)) return false;
  // A type the graph does not know draws the series as a line.
  if (s.GraphType < 1 || s.GraphType > 7) s.GraphType = 1;
  s.Title = in.Text();
  if (!in.Bool(s.FitShown)) return false;
  if (!in.Int(s.FitKind)) return false;
  for (size_t k = 1; k <= 7; ++k)
    if (!in.RealLine(s.Coef[k])) return false;
  int color = 0;
  if (!in.Int(color)) return false;
  s.PrintColor = color >= 2 ? color - 2 : 2;
  if (!in.Int(option)) return false;
  option = option >= 2 ? option - 2 : 0;
  return true;
}

bool ReadSettings(GraphReader& in, FileSettings& g) {
  for (Real& r : g.Ranges)
    if (!in.RealLine(r)) return false;
  for (bool& b : g.MultiScale)
    if (!in.Bool(b)) return false;
  if (!in.RealLine(g.ConstantK)) return false;
  if (!in.Int(g.LogCode)) return false;
  if (!in.Bool(g.LogY)) return false;
  if (!in.Int(g.MaxDataIndex)) return false;
  if (!in.Int(g.BarWidth)) return false;
  for (int& i : g.Grid)
    if (!in.Int(i)) return false;
  for (QString& t : g.Titles)
    t = in.Text();
  return true;
}

// Reads the whole file; false when it is damaged. Nothing outside `out` changes.
bool ParseGraph(const char* data, size_t size, FileContents& out) {
  GraphReader in(data, size);
  // A file without a single value is no graph file, not an empty workspace.
  if (!in.HasToken()) return false;

  int seriesCount = 0;
  if (!in.Int(seriesCount)) return false;
  // Each series needs at least its row count and number: a count that the file cannot hold is
  // damage, not a request to read that many series of zeros.
  if (seriesCount < 0 || size_t(seriesCount) > in.Remaining() / 2) return false;

  // Loading closes every series first, so all numbers are free and the cap counts from none.
  std::array<bool, Workspace::MaxSeries + 1> used{};
  for (int k = 0; k < seriesCount; ++k) {
    // Series past the cap are read and dropped; once the file has ended they are all empty.
    if (out.CapExceeded && in.AtEndOfNumbers()) break;
    if (out.SeriesList.size() >= size_t(Workspace::MaxSeries)) out.CapExceeded = true;
    int rows = 0, number = 0;
    if (!in.Int(rows) || !in.Int(number)) return false;
    if (rows < 0 || rows > MaxGraphRows ||
        (rows > RowsWithoutBytes && size_t(rows) > in.Remaining() / 2))
      return false;

    FileSeries dropped;
    FileSeries* s = &dropped;
    if (!out.CapExceeded) {
      // Series numbers are unique and 1..MaxSeries: they pick colours and find a fit's series.
      if (number < 1 || number > Workspace::MaxSeries || used[size_t(number)]) return false;
      used[size_t(number)] = true;
      s = &out.SeriesList.emplace_back();
      s->Number = number;
      s->Points.resize(size_t(rows));
    }
    for (int r = 0; r < rows; ++r) {
      Real x = 0, y = 0;
      bool xValid = false, yValid = false;
      if (!in.Point(x, xValid, y, yValid)) return false;
      if (s == &dropped) continue;
      FilePoint& p = s->Points[size_t(r)];
      std::memcpy(p.x, &x, sizeof p.x);
      std::memcpy(p.y, &y, sizeof p.y);
      p.valid = static_cast<unsigned char>((xValid ? 1 : 0) | (yValid ? 2 : 0));
    }
    int option = 0;
    if (!ReadSeriesFields(in, *s, option)) return false;
    if (s != &dropped) out.PrinterOption = option;
  }
  return ReadSettings(in, out.Settings);
}

// Replaces the workspace's series and saved settings by those read.
void ApplyGraph(Workspace& ws, FileContents& file, const QString& name) {
  ws.DestroyAllSeries();
  ws.GraFileName = name;
  if (file.CapExceeded) {
    ws.SaySeriesLimit();
  }
  for (FileSeries& f : file.SeriesList) {
    ws.NewRowCount = int(f.Points.size());
    ws.LoadSeriesNumber = f.Number;
    ws.LoadingSeries = true;
    Series* s = ws.CreateSeries();
    for (size_t r = 0; r < f.Points.size(); ++r) {
      const FilePoint& p = f.Points[r];
      Real x = 0, y = 0;
      std::memcpy(&x, p.x, sizeof p.x);
      std::memcpy(&y, p.y, sizeof p.y);
      s->PutReadValues(int(r) + 1, true, x, (p.valid & 1) != 0, y, (p.valid & 2) != 0);
    }
    std::vector<FilePoint>().swap(f.Points);
    s->LeftAxis = f.LeftAxis;
    s->ShowPoints = f.ShowPoints;
    s->GraphType = f.GraphType;
    s->SeriesTitle = f.Title;
    s->FitShown = f.FitShown;
    s->FitObj.FitKind = f.FitKind;
    for (size_t k = 1; k <= 7; ++k)
      s->FitObj.Coef[k] = f.Coef[k];
    s->FitObj.FitOK = true;
    s->PrintColor = f.PrintColor;
    s->ReadValuesToGrid();
    if (s->MaxIndex > 0) s->NotifyCells(1, s->MaxIndex);
  }
  if (file.PrinterOption) ws.PrinterOption = *file.PrinterOption;

  const FileSettings& g = file.Settings;
  for (size_t i = 0; i < g.Ranges.size(); ++i)
    *RangeFields(ws)[i] = g.Ranges[i];
  for (size_t i = 0; i < g.MultiScale.size(); ++i)
    *MultiScaleFields(ws)[i] = g.MultiScale[i];
  ws.ConstantK = g.ConstantK;
  ws.LogX = g.LogCode == 0 || g.LogCode == 2;
  ws.LogExpFormat = g.LogCode == 0 || g.LogCode == 1;
  ws.LogY = g.LogY;
  // Every New Data allocates this many rows: a damaged value must not make that unbounded.
  ws.MaxDataIndex =
      g.MaxDataIndex < 1 ? 10 : std::min(g.MaxDataIndex, Workspace::MaxDataIndexLimit);
  ws.BarWidth = g.BarWidth;
  for (size_t i = 0; i < g.Grid.size(); ++i)
    *GridFields(ws)[i] = g.Grid[i];
  for (size_t i = 0; i < g.Titles.size(); ++i)
    *TitleFields(ws)[i] = g.Titles[i];

  ws.SortSpreadList();
  // A fit is stored as its kind; its coefficients and YFit column come from the data again.
  const std::vector<Series*> list = ws.SpreadList;
  for (Series* s : list)
    if (s->FitShown) s->FitObj.RunFit();
}

bool ReportReadFailure(Workspace& ws, const QString& text) {
  ws.prompter.Message(MsgType::Error, text, mbOK);
  ws.GraReadError = true;
  return false;
}

// Reads the file first; only a file read to its end replaces the workspace. A damaged one is
// reported and changes nothing.
bool ReadGraph(Workspace& ws, const char* data, size_t size, const QString& name) {
  FileContents file;
  if (!ParseGraph(data, size, file)) return ReportReadFailure(ws, IncompatibleText(name));
  ApplyGraph(ws, file, name);
  return true;
}

// The whole file in memory, refused before reading when it is not a regular file or too large.
bool ReadWholeFile(Workspace& ws, const QString& fileName, QByteArray& bytes) {
  const QFileInfo info(fileName);
  // A folder, device or pipe could fail, never end or block: only regular files are read.
  if (!info.exists() || !info.isFile()) return ReportReadFailure(ws, IncompatibleText(fileName));
  if (info.size() > MaxGraphFileBytes)
    return ReportReadFailure(ws, QStringLiteral("The file %1 is too large: a graph file may hold "
                                                "at most %2 MB.")
                                     .arg(fileName)
                                     .arg(MaxGraphFileBytes / (1024 * 1024)));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return ReportReadFailure(ws, IncompatibleText(fileName));
  // The size taken above bounds the read, also when the file grows meanwhile.
  bytes.resize(qsizetype(info.size()));
  qint64 got = 0;
  while (got < bytes.size()) {
    const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
    if (n < 0) return ReportReadFailure(ws, IncompatibleText(fileName));
    if (n == 0) break;
    got += n;
  }
  bytes.resize(qsizetype(got));
  return true;
}

// ---- Writing ----

// Writes the file's lines into a buffer that it hands on in pieces to `sink` (if given) as it
// fills, so that a large file never lies whole in memory; without a sink the buffer is the file.
class GraphWriter {
 public:
  using Sink = std::function<bool(const char* data, qint64 size)>;
  GraphWriter(qsizetype reserve, Sink sink) : sink_(std::move(sink)) {
    out_.reserve(sink_ ? Piece + 256 : reserve);
  }

  void Int(long long v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, qsizetype(res.ptr - buf));
    End();
  }
  void Bool(bool v) { Int(v ? 0 : 1); }
  void RealLine(Real v) {
    RealValue(v);
    End();
  }
  // A point line: two file reals of FileRealChars one blank apart. `xText`, when given, is the
  // X's file real already made (the same X in another series).
  void Point(const Tdata& p, const char* xText = nullptr) {
    char* at = Room(PointLine);
    if (xText)
      std::memcpy(at, xText, FileRealChars);
    else
      PutReal(at, p.X, p.XValid);
    at[FileRealChars] = ' ';
    PutReal(at + FileRealChars + 1, p.Y, p.YValid);
    std::memcpy(at + 2 * FileRealChars + 1, "\r\n", 2);
    if (sink_ && out_.size() >= Piece) Hand();
  }
  // The file real of a cell: the value, or the missing value for an empty cell.
  static void PutReal(char* at, Real v, bool valid) {
    if (valid)
      FileRealToChars(v, at);
    else
      std::memcpy(at, MissingReal.data(), FileRealChars);
  }
  void Text(const QString& text) {
    out_.append(EncodeText(text));
    End();
  }
  // Hands on what is left; false when the sink failed on this or an earlier piece.
  bool Finish() {
    Hand();
    return ok_;
  }
  QByteArray Take() { return std::move(out_); }

 private:
  static constexpr qsizetype Piece = qsizetype(1) << 16;
  static constexpr qsizetype PointLine = 2 * FileRealChars + 3;

  // n bytes at the end of the buffer, to be written in place.
  char* Room(qsizetype n) {
    const qsizetype at = out_.size();
    if (out_.capacity() - at < n) out_.reserve(std::max(out_.capacity() * 2, at + n));
    out_.resize(at + n);
    return out_.data() + at;
  }

  void RealValue(Real v) {
    char text[FileRealChars];
    out_.append(text, FileRealToChars(v, text));
  }
  void End() {
    out_.append("\r\n", 2);
    if (sink_ && out_.size() >= Piece) Hand();
  }
  void Hand() {
    if (!sink_) return;
    // After a failure the rest is dropped: the caller gives the file up.
    if (ok_ && !out_.isEmpty()) ok_ = sink_(out_.constData(), out_.size());
    out_.clear();
  }

  Sink sink_;
  QByteArray out_;
  bool ok_ = true;
};

// The file real of a row's X, with the value it was made from.
struct XText {
  unsigned char bits[10];
  bool made = false;
  char text[FileRealChars];
};

// The whole file through `out`.
void WriteGraphLines(const Workspace& ws, GraphWriter& out) {
  std::vector<XText> xTexts;
  out.Int(qsizetype(ws.SpreadList.size()));
  for (const Series* s : ws.SpreadList) {
    // The file holds the values as the cells show them.
    const int rows = std::max(s->MaxIndex, 0);
    out.Int(rows);
    out.Int(s->SeriesNumber);
    // Series read from one file share their X values row by row: each file real is made once.
    if (xTexts.size() < size_t(rows)) xTexts.resize(size_t(rows));
    for (int r = 1; r <= rows; ++r) {
      const Tdata p = s->GridPoint(r);
      if (!p.XValid) {
        out.Point(p);
        continue;
      }
      XText& x = xTexts[size_t(r - 1)];
      if (!x.made || std::memcmp(x.bits, &p.X, sizeof x.bits) != 0) {
        std::memcpy(x.bits, &p.X, sizeof x.bits);
        FileRealToChars(p.X, x.text);
        x.made = true;
      }
      out.Point(p, x.text);
    }
    out.Bool(s->LeftAxis);
    out.Bool(s->ShowPoints);
    out.Int(s->GraphType);
    out.Text(s->SeriesTitle);
    out.Bool(s->FitShown);
    out.Int(s->FitObj.FitKind);
    for (size_t k = 1; k <= 7; ++k)
      out.RealLine(s->FitObj.Coef[k]);
    out.Int((long long)s->PrintColor + 2);
    out.Int((long long)ws.PrinterOption + 2);
  }

  for (Real r : {ws.XMax, ws.XMin, ws.YLMax, ws.YLMin, ws.YRMax, ws.YRMin})
    out.RealLine(r);
  out.Bool(ws.MultiScaleX);
  out.Bool(ws.MultiScaleYL);
  out.Bool(ws.MultiScaleYR);
  out.RealLine(ws.ConstantK);
  out.Int(ws.LogX ? (ws.LogExpFormat ? 0 : 2) : (ws.LogExpFormat ? 1 : 3));
  out.Bool(ws.LogY);
  out.Int(ws.MaxDataIndex == 0 ? 10 : ws.MaxDataIndex);
  out.Int(ws.BarWidth);
  for (int i : {ws.XMajorGrid, ws.XMinorGrid, ws.YMajorGrid, ws.YMinorGrid, ws.XTicks, ws.YLTicks,
                ws.YRTicks, ws.XDecimals, ws.YLDecimals, ws.YRDecimals})
    out.Int(i);
  for (const QString* t : {&ws.MainTitle1, &ws.MainTitle2, &ws.MainTitle3, &ws.XTitle1, &ws.XTitle2,
                           &ws.XTitle3, &ws.YLTitle, &ws.YRTitle})
    out.Text(*t);
}

}  // namespace

QString GraphCaption(const QString& graFileName) {
  return graFileName == NoGraphFileName
             ? QStringLiteral("Graph")
             : QStringLiteral("Graph   -   ") + QFileInfo(graFileName).fileName().toUpper();
}

QByteArray GraphFileBytes(const Workspace& ws) {
  qsizetype estimate = 4096;
  for (const Series* s : ws.SpreadList)
    estimate += qsizetype(std::max(s->MaxIndex, 0)) * 49 + 1024;
  GraphWriter out(estimate, {});
  WriteGraphLines(ws, out);
  return out.Take();
}

bool WriteGraph(Workspace& ws, const QString& fileName) {
  ws.GraFileName = fileName;
  // A point list that is held is brought up to date from the cells the file is written from,
  // and a workspace that never had a row count takes the one the file gives it.
  for (Series* s : ws.SpreadList)
    if (!s->DataList.empty()) s->GridToData();
  if (ws.MaxDataIndex == 0) ws.MaxDataIndex = 10;
  FileReplacer file(fileName);
  bool ok = file.Open();
  if (ok) {
    GraphWriter out(0, [&file](const char* data, qint64 size) { return file.Write(data, size); });
    WriteGraphLines(ws, out);
    ok = out.Finish() && file.Commit();
  }
  if (ok) {
    ws.RedrawGraph();
    return true;
  }
  const QString reason = file.ErrorString();
  file.Cancel();
  ws.prompter.Message(MsgType::Error,
                      QStringLiteral("The file %1 could not be written: %2.").arg(fileName, reason),
                      mbOK);
  return false;
}

bool SaveGraphAs(Workspace& ws) {
  Prompter& prompter = ws.prompter;
  FileDialogRequest request;
  request.DefaultExt = QStringLiteral("gra");
  request.Filter = QStringLiteral("Graph File|*.gra");
  request.HelpContext = 500;
  request.FileName = WithoutExtension(ws.GraFileName);
  // Saving back to the current graph file needs no question.
  SaveNameQuestion question;
  question.Question = GraphOverwriteQuestion;
  question.OwnFile = ws.GraFileName;
  const std::optional<QString> name = AskSaveName(prompter, request, question);
  return name && WriteGraph(ws, *name);
}

bool LoadGraph(Workspace& ws, const QString& fileName) {
  ws.GraReadError = false;
  QByteArray bytes;
  if (!ReadWholeFile(ws, fileName, bytes)) return false;
  return ReadGraph(ws, bytes.constData(), size_t(bytes.size()), fileName);
}

bool ReadsAsGraphFile(const QString& fileName) {
  SilentPrompter quiet;
  Workspace scratch(quiet);
  return LoadGraph(scratch, fileName);
}

bool LoadGraphFromBytes(Workspace& ws, const QByteArray& bytes, const QString& displayName) {
  ws.GraReadError = false;
  return ReadGraph(ws, bytes.constData(), size_t(bytes.size()), displayName);
}

}  // namespace zel
