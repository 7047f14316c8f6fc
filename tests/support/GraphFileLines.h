#pragma once

// The graph file as the tests write it down: its lines, a workspace holding every field the
// file carries (the one the golden file was written from), and the field-by-field comparison.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/GraphFile.h"

namespace zel {

inline const QString Incompatible = QStringLiteral(" has an incompatible format.");

inline QString FileText(Real v) {
  return QString::fromStdString(FileReal(v));
}

inline QByteArray Lines(const QList<QByteArray>& lines) {
  QByteArray out;
  for (const QByteArray& l : lines)
    out += l + "\r\n";
  return out;
}

// The fields of a series after its points: left axis, points, line, no title, no fit, Default
// colour, printer option 0.
inline QList<QByteArray> SeriesTail() {
  QList<QByteArray> l = {"0", "0", "1", "", "1", "0"};
  for (int k = 0; k < 7; ++k)
    l << " 0.00000000000000E+0000";
  l << "4"
    << "2";
  return l;
}

// The graph settings after the series, with the values of a reset workspace.
inline QList<QByteArray> Globals() {
  QList<QByteArray> l;
  for (int k = 0; k < 6; ++k)
    l << " 0.00000000000000E+0000";
  l << "0"
    << "0"
    << "0"
    << " 0.00000000000000E+0000"
    << "1"
    << "1"
    << "10"
    << "1";
  for (int k = 0; k < 7; ++k)
    l << "1";
  l << "2"
    << "2"
    << "2";
  for (int k = 0; k < 8; ++k)
    l << "";
  return l;
}

// One series of `rows` point lines "X Y" with the default tail.
inline QList<QByteArray> SeriesLines(int number, const QList<QByteArray>& points) {
  QList<QByteArray> l = {QByteArray::number(points.size()), QByteArray::number(number)};
  l += points;
  l += SeriesTail();
  return l;
}

inline QStringList Column(const Series& s, int col) {
  QStringList texts;
  for (int r = 1; r <= s.MaxIndex; ++r)
    texts << s.Cell(col, r);
  return texts;
}

// The workspace the golden file was written from, field by field as the file lists it.
inline void BuildGolden(Workspace& ws) {
  ws.NewRowCount = 3;
  Series* s1 = ws.CreateSeries();  // number 1
  s1->SetCell(ColX, 1, QStringLiteral("2"));
  s1->SetCell(ColY, 1, QStringLiteral("-3"));
  s1->SetCell(ColY, 3, QStringLiteral("-4"));
  s1->SeriesTitle = QStringLiteral("First series");

  ws.NewRowCount = 4;
  ws.LoadSeriesNumber = 3;
  ws.LoadingSeries = true;
  Series* s3 = ws.CreateSeries();
  s3->SetCell(ColX, 1, QStringLiteral("3"));
  s3->SetCell(ColY, 1, QStringLiteral("7"));
  s3->SetCell(ColX, 3, QStringLiteral("1"));
  s3->SetCell(ColY, 3, QStringLiteral("3"));
  s3->SetCell(ColX, 4, QStringLiteral("2"));
  s3->SetCell(ColY, 4, QStringLiteral("5"));
  s3->LeftAxis = false;
  s3->ShowPoints = false;
  s3->GraphType = 6;
  s3->SeriesTitle = QString::fromUtf8("\xce\xb1 fit");
  s3->PrintColor = 14;
  s3->FitObj.FitKind = 1;
  s3->FitObj.RunFit();

  ws.NewRowCount = 0;
  ws.LoadSeriesNumber = 7;
  ws.LoadingSeries = true;
  Series* s7 = ws.CreateSeries();
  s7->ShowPoints = false;
  s7->GraphType = 4;
  s7->PrintColor = 0;
  s7->FitObj.FitKind = 8;
  s7->FitObj.Coef = {0, -0.5L, 1.000000000000004999L, 0, 0, 0, 0, 0.75L};

  ws.PrinterOption = 5;
  ws.XMax = 1 / 3.0L;
  ws.XMin = -2.5E-10L;
  ws.YLMax = 123456789012345678.0L;
  ws.YLMin = 9.9999999999999995L;
  ws.YRMax = 1E+4000L;
  ws.YRMin = -2.5E-4000L;
  ws.MultiScaleX = false;
  ws.MultiScaleYL = true;
  ws.MultiScaleYR = false;
  ws.ConstantK = 6.02214076E23L;
  ws.LogX = true;
  ws.LogExpFormat = false;
  ws.LogY = true;
  ws.MaxDataIndex = 25;
  ws.BarWidth = 3;
  ws.XMajorGrid = 4;
  ws.XMinorGrid = 5;
  ws.YMajorGrid = 6;
  ws.YMinorGrid = 2;
  ws.XTicks = 10;
  ws.YLTicks = 8;
  ws.YRTicks = 7;
  ws.XDecimals = 0;
  ws.YLDecimals = 3;
  ws.YRDecimals = 8;
  ws.MainTitle1 = QStringLiteral("Main One");
  ws.MainTitle2 = QString::fromUtf8("\u201cQuoted\u201d \u2013 \u20ac5");
  ws.MainTitle3 = QString::fromUtf8(
      "Temp \xc2\xb0"
      "C");
  ws.XTitle1 = QStringLiteral("X axis");
  ws.XTitle3 = QStringLiteral("  padded  ");
  ws.YLTitle = QStringLiteral("Left");
  ws.YRTitle = QStringLiteral("Right");
}

// Every setting and every series field and cell that the file carries; reals as their file
// form, since the file keeps 15 digits.
inline void CompareWorkspaces(const Workspace& a, const Workspace& b) {
  QCOMPARE(b.SpreadList.size(), a.SpreadList.size());
  for (size_t i = 0; i < a.SpreadList.size(); ++i) {
    const Series& x = *a.SpreadList[i];
    const Series& y = *b.SpreadList[i];
    QCOMPARE(y.SeriesNumber, x.SeriesNumber);
    QCOMPARE(y.MaxIndex, x.MaxIndex);
    QCOMPARE(Column(y, ColX), Column(x, ColX));
    QCOMPARE(Column(y, ColY), Column(x, ColY));
    QCOMPARE(Column(y, ColYFit), Column(x, ColYFit));
    QCOMPARE(y.LeftAxis, x.LeftAxis);
    QCOMPARE(y.ShowPoints, x.ShowPoints);
    QCOMPARE(y.GraphType, x.GraphType);
    QCOMPARE(y.SeriesTitle, x.SeriesTitle);
    QCOMPARE(y.FitShown, x.FitShown);
    QCOMPARE(y.FitObj.FitKind, x.FitObj.FitKind);
    for (size_t k = 1; k <= 7; ++k)
      QCOMPARE(FileText(y.FitObj.Coef[k]), FileText(x.FitObj.Coef[k]));
    QVERIFY(y.FitObj.FitOK);
    QCOMPARE(y.PrintColor, x.PrintColor);
  }
  QCOMPARE(b.PrinterOption, a.PrinterOption);
  QCOMPARE(FileText(b.XMax), FileText(a.XMax));
  QCOMPARE(FileText(b.XMin), FileText(a.XMin));
  QCOMPARE(FileText(b.YLMax), FileText(a.YLMax));
  QCOMPARE(FileText(b.YLMin), FileText(a.YLMin));
  QCOMPARE(FileText(b.YRMax), FileText(a.YRMax));
  QCOMPARE(FileText(b.YRMin), FileText(a.YRMin));
  QCOMPARE(b.MultiScaleX, a.MultiScaleX);
  QCOMPARE(b.MultiScaleYL, a.MultiScaleYL);
  QCOMPARE(b.MultiScaleYR, a.MultiScaleYR);
  QCOMPARE(FileText(b.ConstantK), FileText(a.ConstantK));
  QCOMPARE(b.LogX, a.LogX);
  QCOMPARE(b.LogExpFormat, a.LogExpFormat);
  QCOMPARE(b.LogY, a.LogY);
  QCOMPARE(b.MaxDataIndex, a.MaxDataIndex);
  QCOMPARE(b.BarWidth, a.BarWidth);
  QCOMPARE(b.XMajorGrid, a.XMajorGrid);
  QCOMPARE(b.XMinorGrid, a.XMinorGrid);
  QCOMPARE(b.YMajorGrid, a.YMajorGrid);
  QCOMPARE(b.YMinorGrid, a.YMinorGrid);
  QCOMPARE(b.XTicks, a.XTicks);
  QCOMPARE(b.YLTicks, a.YLTicks);
  QCOMPARE(b.YRTicks, a.YRTicks);
  QCOMPARE(b.XDecimals, a.XDecimals);
  QCOMPARE(b.YLDecimals, a.YLDecimals);
  QCOMPARE(b.YRDecimals, a.YRDecimals);
  QCOMPARE(b.MainTitle1, a.MainTitle1);
  QCOMPARE(b.MainTitle2, a.MainTitle2);
  QCOMPARE(b.MainTitle3, a.MainTitle3);
  QCOMPARE(b.XTitle1, a.XTitle1);
  QCOMPARE(b.XTitle2, a.XTitle2);
  QCOMPARE(b.XTitle3, a.XTitle3);
  QCOMPARE(b.YLTitle, a.YLTitle);
  QCOMPARE(b.YRTitle, a.YRTitle);
}

inline QString GoldenPath() {
  return QStringLiteral(ZEL_FIXTURES "/graphfile/golden.gra");
}

// The first differing line, for a readable failure.
inline QString FirstDifference(const QByteArray& got, const QByteArray& want) {
  const QList<QByteArray> g = got.split('\n'), w = want.split('\n');
  for (qsizetype i = 0; i < std::max(g.size(), w.size()); ++i) {
    const QByteArray a = i < g.size() ? g[i] : "<none>", b = i < w.size() ? w[i] : "<none>";
    if (a != b)
      return QStringLiteral("line %1: got [%2] want [%3]")
          .arg(i + 1)
          .arg(QString::fromLatin1(a.toPercentEncoding(" +-.")),
               QString::fromLatin1(b.toPercentEncoding(" +-.")));
  }
  return QStringLiteral("no line differs");
}

// A workspace in use before a load is tried: one series with a cell, a title and a fit shown,
// a setting and the name of its graph file. Check() tells that a failed load left all of it.
struct OpenWorkspace {
  Workspace& ws;
  Series* s;
  explicit OpenWorkspace(Workspace& w) : ws(w) {
    ws.NewRowCount = 3;
    ws.LoadSeriesNumber = 5;
    ws.LoadingSeries = true;
    s = ws.CreateSeries();
    s->SetCell(ColX, 2, QStringLiteral("4"));
    s->SetCell(ColY, 2, QStringLiteral("9"));
    s->SeriesTitle = QStringLiteral("kept");
    s->FitShown = true;
    ws.XMax = 5;
    ws.MainTitle1 = QStringLiteral("Before");
    ws.GraFileName = QStringLiteral("/somewhere/before.gra");
  }
  void Check() const {
    QCOMPARE(ws.SpreadList.size(), size_t(1));
    QCOMPARE(ws.SpreadList[0], s);
    QCOMPARE(s->SeriesNumber, 5);
    QCOMPARE(s->MaxIndex, 3);
    QCOMPARE(s->Cell(ColX, 2), QStringLiteral("4"));
    QCOMPARE(s->Cell(ColY, 2), QStringLiteral("9"));
    QCOMPARE(s->SeriesTitle, QStringLiteral("kept"));
    QVERIFY(s->FitShown);
    QCOMPARE(double(ws.XMax), 5.0);
    QCOMPARE(ws.MainTitle1, QStringLiteral("Before"));
    QCOMPARE(ws.GraFileName, QStringLiteral("/somewhere/before.gra"));
  }
};

// A graph file suite: a folder of its own for the files its tests write, and files in it
// holding given bytes.
class GraphFileSuite : public QObject {
 protected:
  QTemporaryDir dir_;
  int counter_ = 0;

  QString Path(const QString& name) const { return dir_.filePath(name); }

  QString Fixture(const QByteArray& content, const QString& name = QString()) {
    const QString path = Path(name.isEmpty() ? QStringLiteral("f%1.gra").arg(++counter_) : name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write fixture");
    f.write(content);
    return path;
  }
};

}  // namespace zel
