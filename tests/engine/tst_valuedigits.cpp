// Every value keeps the digits it was given. Values of 12 to 19 significant digits and of every
// magnitude go through the roads a user's data takes — a data file opened, the graph file
// saved and opened, the data file saved and opened, copy and paste, Duplicate Data, sort, undo,
// typing — and come out bit for bit as the 80-bit value of their first text; after a file
// write, as the 80-bit value of the file's 15 significant digits. Throughout, each cell shows
// NumToText of its value.
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <vector>

#include "EngineFixture.h"
#include "ExactCheck.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Clipboard.h"
#include "engine/data/GridEdit.h"
#include "engine/data/Series.h"
#include "engine/data/UndoHistory.h"
#include "engine/files/DataFile.h"
#include "engine/files/GraphFile.h"

using namespace zel;

namespace {

QByteArray Hex(Real v) {
  return QByteArray(reinterpret_cast<const char*>(&v), 10).toHex();
}

// X and Y texts of the rows; each row's Y is a second value of its own.
struct Row {
  const char* x;
  const char* y;
};
const Row kRows[] = {
    {"2.718281828459045", "1.334567891E-10"},             // 16 and 10 digits
    {"123456.789012", "-0.000123456789012"},              // 12 digits
    {"3.14159265358979323", "-2.71828182845904523"},      // 18 digits
    {"1.234567890123456789", "9.876543210987654321"},     // 19 digits
    {"1.23456789012345E-4930", "9.87654321098765E4930"},  // the ends of the range
    {"-4.4408920985006262E-4925", "6.0221407600000001E4929"},
    {"1999999999.99999999", "-2.0000000000123E-9"},  // about where the cells' form changes
    {"0.1000000000000000001", "100000000000.000001"},
    {"-7.77777777777777777E-300", "5.55555555555555555E+300"},
    {"42", "-0.5"},  // few digits, as most data has
};
constexpr int kCount = int(sizeof kRows / sizeof kRows[0]);

Real ValueOf(const char* text) {
  Real v = 0;
  if (!CheckNumber(std::string_view(text), v)) qFatal("not a number: %s", text);
  return v;
}

// The value a file written by the program gives back: its 15 significant digits.
Real FileValue(Real v) {
  Real back = 0;
  ParseFileReal(FileReal(v), back);
  return back;
}

struct Expected {
  std::vector<Real> x, y;
};

Expected FirstTexts() {
  Expected e;
  for (const Row& r : kRows) {
    e.x.push_back(ValueOf(r.x));
    e.y.push_back(ValueOf(r.y));
  }
  return e;
}

Expected AfterFile(const Expected& from) {
  Expected e;
  for (size_t i = 0; i < from.x.size(); ++i) {
    e.x.push_back(FileValue(from.x[i]));
    e.y.push_back(FileValue(from.y[i]));
  }
  return e;
}

// The series' first rows hold exactly these values, and show NumToText of them.
bool Holds(const Series& s, const Expected& e, QString& why) {
  for (int r = 1; r <= int(e.x.size()); ++r) {
    for (int c : {int(ColX), int(ColY)}) {
      const Real want = (c == ColX ? e.x : e.y)[size_t(r - 1)];
      Real held = 0;
      if (!s.CellValue(c, r, held) || !SameBits(held, want)) {
        why = QStringLiteral("row %1 column %2: %3 held, %4 expected")
                  .arg(r)
                  .arg(c)
                  .arg(QString::fromLatin1(Hex(held)), QString::fromLatin1(Hex(want)));
        return false;
      }
      if (s.Cell(c, r) != NumToText(want, 14)) {
        why = QStringLiteral("row %1 column %2 shows %3").arg(r).arg(c).arg(s.Cell(c, r));
        return false;
      }
    }
  }
  return true;
}

#define QVERIFY_HOLDS(s, e)                          \
  do {                                               \
    QString why;                                     \
    QVERIFY2(Holds((s), (e), why), qPrintable(why)); \
  } while (false)

QByteArray PrnOf(const Expected&) {
  QByteArray bytes;
  for (const Row& r : kRows)
    bytes += QByteArray(r.x) + ' ' + QByteArray(r.y) + "\r\n";
  return bytes;
}

Series* OpenPrn(Workspace& ws, const QString& path) {
  const OpenedDataFile opened = OpenDataFileAsSeries(ws, path);
  return opened.result == DataFileOpen::Opened && opened.created.size() == 1 ? opened.created[0]
                                                                             : nullptr;
}

}  // namespace

class TestValueDigits : public QObject {
  Q_OBJECT

 private slots:
  void throughFilesClipboardAndUndo() {
    QTemporaryDir dir;
    const Expected first = FirstTexts();
    const Expected filed = AfterFile(first);
    ScriptedPrompter p;
    Workspace ws(p);
    ws.KeepHistory();

    // A data file opened: the values of the file's own texts.
    const QString prn = WriteFile(dir, "in.prn", PrnOf(first));
    Series* s = OpenPrn(ws, prn);
    QVERIFY(s);
    QVERIFY_HOLDS(*s, first);
    s->GridToData();
    for (int i = 0; i < kCount; ++i)
      QVERIFY(SameBits(s->DataList[size_t(i)].X, first.x[size_t(i)]));

    // Copy and paste inside the program, into another series.
    const QString copied = CopyCells(*s, QRect(QPoint(ColX, 1), QPoint(ColY, kCount)));
    ws.NewRowCount = kCount;
    Series* pasted = ws.CreateSeries();
    GridEdit g(*pasted);
    PasteCells(*pasted, g, copied);
    QVERIFY_HOLDS(*pasted, first);

    // Duplicate Data.
    QString clip;
    Series* copy = DuplicateData(*s, clip);
    QVERIFY(copy);
    QVERIFY_HOLDS(*copy, first);

    // Sort descending then ascending moves rows, not digits; undo puts the rows back.
    SortCommand(*copy, false);
    SortCommand(*copy, true);
    s->SortData(true);
    for (int i = 0; i < copy->NumPoints; ++i) {
      Real x = 0;
      QVERIFY(copy->CellValue(ColX, i + 1, x));
      QVERIFY(SameBits(x, s->DataList[size_t(i)].X));
    }
    ws.History()->Undo();
    ws.History()->Undo();
    QVERIFY_HOLDS(*copy, first);
    ws.History()->Redo();
    ws.History()->Undo();
    QVERIFY_HOLDS(*copy, first);

    // The graph file keeps 15 significant digits a value, and keeps them exactly.
    const QString gra = dir.filePath("all.gra");
    QVERIFY(WriteGraph(ws, gra));
    ScriptedPrompter p2;
    Workspace ws2(p2);
    QVERIFY(LoadGraph(ws2, gra));
    QVERIFY(!ws2.SpreadList.empty());
    Series* loaded = ws2.SpreadList.front();
    QVERIFY_HOLDS(*loaded, filed);
    const QString gra2 = dir.filePath("again.gra");
    QVERIFY(WriteGraph(ws2, gra2));
    QCOMPARE(Contents(gra2), Contents(gra));

    // Saved as a data file and opened again: the same 15 digits.
    const QString out = dir.filePath("out.prn");
    QVERIFY(WriteDataFile(*loaded, out));
    Series* reopened = OpenPrn(ws2, out);
    QVERIFY(reopened);
    QVERIFY_HOLDS(*reopened, filed);
    // The data file written from the first series is the same: the digits did not depend on
    // the graph file.
    const QString direct = dir.filePath("direct.prn");
    QVERIFY(WriteDataFile(*pasted, direct));
    QCOMPARE(Contents(direct), Contents(out));
  }

  void fitOfFourteenDigitsIsTheExactFitOfTheFile() {
    // A line through data measured to 14 digits: the coefficients are those of the least
    // squares line of the file's own decimals, worked out in exact arithmetic, to the last
    // digits an 80-bit real carries.
    const char* const xs[] = {"1.0000000000001", "2.0000000000003", "2.9999999999996",
                              "4.0000000000007", "5.0000000000002", "6.9999999999998"};
    const char* const ys[] = {"1.3345678912345E-10", "2.6691357824689E-10", "4.0037036737036E-10",
                              "5.3382715649381E-10", "6.6728394561727E-10", "9.3419752386419E-10"};
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 0; i < 6; ++i)
      bytes += QByteArray(xs[i]) + ' ' + QByteArray(ys[i]) + '\n';
    ScriptedPrompter p;
    Workspace ws(p);
    Series* s = OpenPrn(ws, WriteFile(dir, "current.prn", bytes));
    QVERIFY(s);
    s->FitObj.FitKind = 1;
    s->FitObj.RunFit();
    QVERIFY(s->FitShown && s->FitObj.FitOK);

    // The decimals as exact fractions.
    auto exact = [](const char* text) {
      const std::string t(text);
      const size_t e = t.find('E');
      std::string mantissa = t.substr(0, e);
      const long exponent = e == std::string::npos ? 0 : std::stol(t.substr(e + 1));
      const size_t point = mantissa.find('.');
      long scale = 0;
      if (point != std::string::npos) {
        scale = long(mantissa.size() - point - 1);
        mantissa.erase(point, 1);
      }
      mpq_class q(mpz_class(mantissa), 1);
      const long p10 = exponent - scale;
      mpz_class ten;
      mpz_ui_pow_ui(ten.get_mpz_t(), 10, (unsigned long)std::labs(p10));
      if (p10 >= 0)
        q *= ten;
      else
        q /= ten;
      q.canonicalize();
      return q;
    };
    mpq_class sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < 6; ++i) {
      const mpq_class x = exact(xs[i]), y = exact(ys[i]);
      sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const mpq_class b = (6 * sxy - sx * sy) / (6 * sxx - sx * sx);
    const mpq_class a = (sy - b * sx) / 6;
    // Within 1E-18 of the scale each coefficient is measured on: the slope of itself, the
    // intercept (nearly 0 here) of the Ys it is read from.
    auto close = [](Real got, const mpq_class& want, const mpq_class& scale) {
      const mpq_class diff = abs(test::ToRational(got) - want);
      return diff <= abs(scale) * mpq_class(1, 1000000000000000000);
    };
    const mpq_class yScale = exact(ys[5]);
    QVERIFY2(close(s->FitObj.Coef[1], a, yScale), qPrintable(FullDigits(s->FitObj.Coef[1])));
    QVERIFY2(close(s->FitObj.Coef[2], b, b), qPrintable(FullDigits(s->FitObj.Coef[2])));
  }

  void computedValuesKeepTheirDigits() {
    // What a command computes is stored whole; the cell shows NumToText of it.
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 3;
    Series* s = ws.CreateSeries();
    s->DataList[0] = Tdata{};
    s->DataList[0].X = 1.0L / 3;
    s->DataList[0].XValid = true;
    s->DataList[0].Y = 2.0L / 3;
    s->DataList[0].YValid = true;
    s->DataToGrid();
    Real x = 0, y = 0;
    QVERIFY(s->CellValue(ColX, 1, x) && s->CellValue(ColY, 1, y));
    QVERIFY(SameBits(x, 1.0L / 3));
    QVERIFY(SameBits(y, 2.0L / 3));
    QCOMPARE(s->Cell(ColX, 1), NumToText(1.0L / 3, 14));
    // A text that equals what the cell shows (the editor closed without a change) keeps the
    // value; another text replaces it with all its own digits.
    s->SetCell(ColX, 1, s->Cell(ColX, 1));
    QVERIFY(s->CellValue(ColX, 1, x) && SameBits(x, 1.0L / 3));
    s->SetCell(ColX, 1, QStringLiteral("0.33333333333333333"));
    QVERIFY(s->CellValue(ColX, 1, x) && SameBits(x, ValueOf("0.33333333333333333")));
  }
};

QTEST_GUILESS_MAIN(TestValueDigits)
#include "tst_valuedigits.moc"
