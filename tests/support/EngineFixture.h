#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"

namespace zel {

// Points as X, Y pairs, the way a test writes a series down.
using PointList = std::vector<std::pair<Real, Real>>;

// A new series whose first rows hold `points` as typed cell texts, on the left or right Y axis.
// It gets as many rows as points, and at least `minRows`.
inline Series* AddSeries(Workspace& ws, const PointList& points, bool left = true,
                         int minRows = 0) {
  ws.NewRowCount = std::max(minRows, int(points.size()));
  Series* s = ws.CreateSeries();
  for (size_t i = 0; i < points.size(); ++i) {
    s->SetCell(ColX, int(i) + 1, NumToText(points[i].first));
    s->SetCell(ColY, int(i) + 1, NumToText(points[i].second));
  }
  s->LeftAxis = left;
  return s;
}

// A fit of kind 1, Y = 2 + 3X, shown as the fit command leaves it, with row 1 at (1, 5) on
// the line.
inline void ShowLineFit(Series& s) {
  s.FitObj.FitKind = 1;
  s.FitObj.Coef[1] = 2;
  s.FitObj.Coef[2] = 3;
  s.FitObj.Coef[7] = 1;
  s.FitShown = true;
  s.GraphType = 6;
  s.SetYFitHeading("   % Error YFit");
  s.SetCell(ColX, 1, "1");
  s.SetCell(ColY, 1, "5");
  s.SetCell(ColYFit, 1, "5");
  s.GridToData();
}

// A file's bytes; a file that cannot be read gives a marker no file written here holds, so a
// missing file never passes for an empty one.
inline QByteArray Contents(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
  return f.readAll();
}

// Writes a file of exactly these bytes; false when it could not.
inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file of these bytes named `name` in `dir`: its path, or an empty one when it could not be
// written.
inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  return WriteBytes(path, bytes) ? path : QString();
}

// The same value to the last of its 80 bits (the bits that are no padding): what a value kept
// whole is checked with.
inline bool SameBits(Real a, Real b) {
  return std::memcmp(&a, &b, 10) == 0;
}

// A value with 21 significant digits, more than it has: what a failed comparison shows.
inline QString Txt(Real v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.21Lg", v);
  return QString::fromLatin1(buf);
}

// The bytes of a string literal without its closing zero, NULs inside it included.
template <std::size_t N>
QByteArray Bytes(const char (&s)[N]) {
  return QByteArray(s, qsizetype(N - 1));
}

// Integer texts of the X from..to and of a cubic trend in them with a little integer noise: the
// data a user has every day (years against a count).
inline void TrendTexts(int from, int to, QStringList& xs, QStringList& ys) {
  for (int x = from; x <= to; ++x) {
    const long t = x - from;
    const long y = t * t * t / 50 - 3 * t * t / 2 + 7 * t + 1000 + (long(x) * 7919 % 13 + 13) % 13;
    xs << QString::number(x);
    ys << QString::number(y);
  }
}

}  // namespace zel
