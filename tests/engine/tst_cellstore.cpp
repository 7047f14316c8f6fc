// How a series holds its cells: a number keeps every bit of the value it was given while the
// cell shows NumToText of it, a text that is no number comes back exactly as it was written, and
// a cell costs a bounded number of bytes.
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "EngineFixture.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/GraphFile.h"

using namespace zel;

namespace {

// A value written as a decimal, or one of the words for the values no decimal gives.
Real ValueOf(const QString& text) {
  if (text == QLatin1String("inf")) return std::numeric_limits<Real>::infinity();
  if (text == QLatin1String("nan")) return std::numeric_limits<Real>::quiet_NaN();
  if (text == QLatin1String("denorm_min")) return std::numeric_limits<Real>::denorm_min();
  if (text == QLatin1String("max")) return std::numeric_limits<Real>::max();
  return std::strtold(text.toLatin1().constData(), nullptr);
}

// Values whose text does not read back as the same text, beside ordinary ones.
void AddValues() {
  QTest::addColumn<QString>("value");
  QTest::newRow("integer") << "42";
  QTest::newRow("fraction") << "0.5";
  QTest::newRow("third") << "0.3333333333333333333333";
  QTest::newRow("minus third") << "-0.3333333333333333333333";
  QTest::newRow("fifteen digits") << "1234.56789012345";
  QTest::newRow("scientific") << "2.5E10";
  QTest::newRow("tiny") << "-1E-12";
  QTest::newRow("zero") << "0";
  QTest::newRow("minus zero") << "-0";
  QTest::newRow("rounds up to 2E9") << "1999999999.9999999";
  QTest::newRow("rounds down to -2E9") << "-1999999999.99999999";
  QTest::newRow("just above 2E-9") << "2.0000000001E-9";
  QTest::newRow("just below 2E-9") << "1.9999999999E-9";
  QTest::newRow("integer below 2E9") << "1999999999";
  QTest::newRow("denormal") << "1.00001E-4948";
  QTest::newRow("smallest denormal") << "denorm_min";
  QTest::newRow("largest") << "max";
  QTest::newRow("infinite") << "inf";
  QTest::newRow("not a number") << "nan";
}

struct Fixture {
  ScriptedPrompter p;
  Workspace ws{p};
  Series* s;
  explicit Fixture(int rows = 10, bool onDemand = false) {
    ws.NewRowCount = rows;
    ws.PointsOnDemand = onDemand;
    s = ws.CreateSeries();
  }
};

}  // namespace

class TestCellStore : public QObject {
  Q_OBJECT

 private slots:
  void dataToGridTextsAreNumToText_data() { AddValues(); }
  void dataToGridTextsAreNumToText() {
    QFETCH(QString, value);
    Fixture f;
    for (size_t r = 0; r < 3; ++r) {
      f.s->DataList[r].X = ValueOf(value);
      f.s->DataList[r].XValid = true;
      f.s->DataList[r].Y = -ValueOf(value);
      f.s->DataList[r].YValid = true;
      f.s->DataList[r].YFit = ValueOf(value) * 3;
      f.s->DataList[r].YFitValid = true;
    }
    f.s->DataToGrid();
    for (int r = 1; r <= 3; ++r) {
      const Real values[] = {ValueOf(value), -ValueOf(value), ValueOf(value) * 3};
      for (int c = ColX; c <= ColYFit; ++c) {
        const QString text = NumToText(values[c - 1], 14);
        QCOMPARE(f.s->Cell(c, r), text);
        QVERIFY(!f.s->CellEmpty(c, r));
        // The number is the value itself, not the one its text gives; a value beyond a real
        // is its text alone.
        const bool number = std::isfinite(values[c - 1]);
        Real held = 1;
        QCOMPARE(f.s->CellValue(c, r, held), number);
        QVERIFY(SameBits(held, number ? values[c - 1] : Real(0)));
      }
    }
    QVERIFY(f.s->Cell(ColX, 4).isEmpty() && f.s->CellEmpty(ColX, 4));
  }

  void randomValuesComeBackAsNumToText() {
    // Values of every magnitude, and decimals of few digits about the places where NumToText
    // changes its form: each cell shows NumToText of the value written into it.
    QRandomGenerator random(20261215);
    constexpr int rows = 20000;
    Fixture f(rows);
    std::vector<Real> values;
    for (int r = 0; r < rows; ++r) {
      Real v = 0;
      if (r % 2) {
        std::uint64_t mantissa = random.generate64() | (std::uint64_t(1) << 63);
        std::uint16_t exponent = std::uint16_t(random.bounded(0x7ffe));
        if (r % 7 == 0) mantissa >>= random.bounded(64), exponent = 0;  // denormals
        if (random.bounded(2)) exponent |= 0x8000;
        std::memcpy(&v, &mantissa, 8);
        std::memcpy(reinterpret_cast<char*>(&v) + 8, &exponent, 2);
      } else {
        static const Real around[] = {2E9L, 2E-9L, 1E9L, 1E-8L, 1E10L, 1E-10L, 1, 0.1L};
        const Real base = around[random.bounded(8)];
        const int digits = 1 + int(random.bounded(14));
        v = base * (1 + (random.generateDouble() - 0.5) * std::pow(10.0, -digits));
        if (random.bounded(2)) v = -v;
      }
      values.push_back(v);
      f.s->DataList[size_t(r)].Y = v;
      f.s->DataList[size_t(r)].YValid = true;
    }
    f.s->DataToGrid();
    for (int r = 1; r <= rows; ++r) {
      QCOMPARE(f.s->Cell(ColY, r), NumToText(values[size_t(r - 1)], 14));
      Real held = 0;
      QVERIFY(f.s->CellValue(ColY, r, held));
      QVERIFY(SameBits(held, values[size_t(r - 1)]));
    }
  }

  void typedTextsComeBackAsTheyAre_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("number") << QStringLiteral("12.5");
    QTest::newRow("NumToText form") << QStringLiteral(".5");
    QTest::newRow("leading zero") << QStringLiteral("0.5");
    QTest::newRow("leading blank") << QStringLiteral(" 2");
    QTest::newRow("exponent") << QStringLiteral("-.5E2");
    QTest::newRow("twelve threes") << QStringLiteral("0.333333333333");
    QTest::newRow("2E9 as integer") << QStringLiteral("2000000000");
    QTest::newRow("2E-9 as decimal") << QStringLiteral(".000000002");
    QTest::newRow("denormal digits") << QStringLiteral("1.00001E-4948");
    QTest::newRow("not a number") << QStringLiteral("1,5");
    QTest::newRow("word") << QStringLiteral("abc");
    QTest::newRow("beyond Latin-1") << QStringLiteral("\u20ac 3 \u00bd");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800));
    QTest::newRow("long") << QString(300, QLatin1Char('7'));
    QTest::newRow("NAN") << QStringLiteral("NAN");
  }
  void typedTextsComeBackAsTheyAre() {
    QFETCH(QString, text);
    Fixture f;
    for (int r = 1; r <= 10; ++r)
      for (int c = ColX; c <= ColYFit; ++c)
        f.s->SetCell(c, r, r % 2 ? text : QStringLiteral("7"));
    for (int r = 1; r <= 10; ++r)
      for (int c = ColX; c <= ColYFit; ++c) {
        const QString want = r % 2 ? text : QStringLiteral("7");
        QCOMPARE(f.s->Cell(c, r), want);
        Real v = 0;
        const bool number = CheckNumber(QStringView(want), v);
        Real held = 0;
        QCOMPARE(f.s->CellValue(c, r, held), number);
        QVERIFY(SameBits(held, number ? v : Real(0)));
        // Copy gives a number as the shortest text of its value, a word as it stands.
        QString appended = QStringLiteral("|");
        f.s->AppendCopyText(c, r, appended);
        QCOMPARE(appended, QStringLiteral("|") + (number ? CopyText(v) : want));
      }
    // Emptied again, nothing of the text stays behind.
    for (int r = 1; r <= 10; r += 2)
      for (int c = ColX; c <= ColYFit; ++c)
        f.s->SetCell(c, r, QString());
    QVERIFY(f.s->Cell(ColY, 1).isEmpty() && f.s->CellEmpty(ColY, 1));
    QString appended;
    f.s->AppendCopyText(ColY, 1, appended);
    QVERIFY(appended.isEmpty());
    QCOMPARE(f.s->Cell(ColY, 2), QStringLiteral("7"));
  }

  void heldTextsSurviveNeighbours() {
    // Held texts are kept in cell order; writing cells before and after them moves nothing.
    Fixture f(100);
    for (int r = 100; r >= 1; r -= 3)
      f.s->SetCell(ColY, r, QStringLiteral("y%1").arg(r));
    for (int r = 1; r <= 100; r += 2)
      f.s->SetCell(ColX, r, QStringLiteral("x%1").arg(r));
    for (int r = 1; r <= 100; r += 4)
      f.s->SetCell(ColX, r, QStringLiteral("%1").arg(r));  // a number: no longer held
    for (int r = 1; r <= 100; ++r) {
      const QString x = r % 2 == 0   ? QString()
                        : r % 4 == 1 ? QStringLiteral("%1").arg(r)
                                     : QStringLiteral("x%1").arg(r);
      QCOMPARE(f.s->Cell(ColX, r), x);
      QCOMPARE(f.s->Cell(ColY, r), (100 - r) % 3 == 0 ? QStringLiteral("y%1").arg(r) : QString());
    }
  }

  void editingOneCellStaysSmall() {
    // A text typed again and again, longer and shorter, is held once.
    Fixture f(1000);
    const size_t before = f.s->RowBytes();
    for (int i = 0; i < 20000; ++i)
      f.s->SetCell(ColX, 500, QString(1 + i % 40, QLatin1Char('a' + i % 26)));
    QCOMPARE(f.s->Cell(ColX, 500), QString(1 + 19999 % 40, QLatin1Char('a' + 19999 % 26)));
    QVERIFY2(f.s->RowBytes() < before + 64 * 1024, qPrintable(QString::number(f.s->RowBytes())));
  }

  void cellCostIsBounded_data() {
    QTest::addColumn<bool>("fit");
    QTest::addColumn<bool>("onDemand");
    QTest::newRow("X and Y") << false << false;
    QTest::newRow("with a fit") << true << false;
    QTest::newRow("points on demand") << false << true;
  }
  void cellCostIsBounded() {
    QFETCH(bool, fit);
    QFETCH(bool, onDemand);
    constexpr int rows = 10000;
    Fixture f(rows, onDemand);
    for (int r = 1; r <= rows; ++r) {
      const Real x = Real(r) * 0.37L - 17.25L;
      f.s->PutReadValues(r, true, x, true, std::sin(double(x)) * 1500, true);
    }
    f.s->ReadValuesToGrid();
    if (fit) {
      f.s->FitObj.FitKind = 1;
      f.s->FitObj.RunFit();
      QVERIFY(f.s->FitShown);
      QVERIFY(!f.s->CellEmpty(ColYFit, rows / 2));
    }
    // Three cells a row: X, Y and YFit, with the row's point in DataList.
    const double perCell = double(f.s->RowBytes()) / (3.0 * rows);
    QVERIFY2(perCell <= 32, qPrintable(QString::number(perCell)));
    if (onDemand) QVERIFY2(perCell <= 8, qPrintable(QString::number(perCell)));
  }

  void readValuesAreTheCellsValues() {
    // What a file gave is the cell's value with every digit; the cell shows NumToText of it.
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 4;
    Series* a = ws.CreateSeries();
    Series* b = ws.CreateSeries();
    const Real xs[] = {1.5L, 1234.56789012345678L, 1999999999.9999999L, -0.25L};
    for (int r = 1; r <= 4; ++r) {
      a->PutReadValues(r, true, xs[r - 1], true, Real(r) / 3, true);
      // The second series gets no value at all in row 4.
      if (r < 4) b->PutReadValues(r, true, xs[r - 1], true, Real(-r), true);
    }
    a->ReadValuesToGrid();
    b->ReadValuesToGrid();
    for (int r = 1; r <= 3; ++r) {
      QCOMPARE(b->Cell(ColX, r), NumToText(xs[r - 1], 14));
      QCOMPARE(b->Cell(ColX, r), a->Cell(ColX, r));
      Real held = 0;
      QVERIFY(b->CellValue(ColX, r, held));
      QVERIFY(SameBits(held, xs[r - 1]));
      QVERIFY(a->CellValue(ColY, r, held));
      QVERIFY(SameBits(held, Real(r) / 3));
      QVERIFY(b->DataList[size_t(r - 1)].XValid && b->DataList[size_t(r - 1)].X == xs[r - 1]);
    }
    a->GridToData();
    QVERIFY(SameBits(a->DataList[1].X, xs[1]));
    QVERIFY(b->CellEmpty(ColX, 4) && b->CellEmpty(ColY, 4));
    QCOMPARE(a->Cell(ColX, 4), QStringLiteral("-.25"));
  }

  void pointsOnDemandGiveTheSameResults() {
    // Series that hold no point list until needed write the same graph file and sort the same.
    auto fill = [](Workspace& ws) {
      ws.NewRowCount = 50;
      Series* s = ws.CreateSeries();
      for (int r = 1; r <= 50; ++r)
        s->PutReadValues(r, true, Real((r * 37) % 50) / 7, r % 9 != 0, Real(r) / 3, r % 11 != 0);
      s->ReadValuesToGrid();
      s->SetCell(ColY, 5, QStringLiteral("0.333333333333"));
      return s;
    };
    ScriptedPrompter p1, p2;
    Workspace held(p1), onDemand(p2);
    onDemand.PointsOnDemand = true;
    Series* a = fill(held);
    Series* b = fill(onDemand);
    QVERIFY(b->DataList.empty());
    QCOMPARE(GraphFileBytes(onDemand), GraphFileBytes(held));
    QVERIFY(b->DataList.empty());  // writing needs no list
    a->SortData(true);
    b->SortData(true);
    QCOMPARE(b->NumPoints, a->NumPoints);
    QCOMPARE(b->DataList.size(), a->DataList.size());
    for (size_t i = 0; i < a->DataList.size(); ++i) {
      QVERIFY(SameBits(b->DataList[i].X, a->DataList[i].X));
      QVERIFY(SameBits(b->DataList[i].Y, a->DataList[i].Y));
    }
    QVERIFY(SameBits(b->SeriesYMax, a->SeriesYMax));
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TestCellStore t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_cellstore.moc"
