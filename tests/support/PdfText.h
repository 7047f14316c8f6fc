#pragma once

#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

// Reading printed PDF files back with poppler's tools: the words with their boxes, the pages'
// lines as the printout numbers them, and rendered pages.
namespace pdftext {

struct Word {
  int page = 0;                                   // from 1
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the page's top left
  QString text;
};

inline bool HaveTool(const QString& name) {
  return !QStandardPaths::findExecutable(name).isEmpty();
}

inline QByteArray Run(const QString& program, const QStringList& args, int timeoutMs = 30000) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return {};
  return p.readAllStandardOutput();
}

// The page of a one-page PDF in whole points (the writer's unit): "W x H"; anything else, what
// pdfinfo said.
inline QString PageSize(const QString& pdf) {
  const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {pdf}));
  if (!info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) return info;
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
  return m.hasMatch() ? m.captured(1) + QStringLiteral(" x ") + m.captured(2) : info;
}

inline QString Unescape(QString s) {
  s.replace(QLatin1String("&lt;"), QLatin1String("<"));
  s.replace(QLatin1String("&gt;"), QLatin1String(">"));
  s.replace(QLatin1String("&quot;"), QLatin1String("\""));
  s.replace(QLatin1String("&apos;"), QLatin1String("'"));
  s.replace(QLatin1String("&amp;"), QLatin1String("&"));
  return s;
}

// Every word of the file with its box (pdftotext -bbox).
inline std::vector<Word> Words(const QString& pdf) {
  const QString html = QString::fromUtf8(
      Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
  static const QRegularExpression tag(QStringLiteral(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  std::vector<Word> words;
  int page = 0;
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0) == QLatin1String("<page ")) {
      ++page;
      continue;
    }
    words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                     m.captured(3).toDouble(), m.captured(4).toDouble(), Unescape(m.captured(5))});
  }
  return words;
}

inline int PageCount(const QString& pdf) {
  const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {pdf}));
  static const QRegularExpression pages(QStringLiteral(R"(^Pages:\s+(\d+))"),
                                        QRegularExpression::MultilineOption);
  const auto m = pages.match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The words of each printed line, keyed "page/line", joined by one blank in reading order. The
// line of a word is its vertical middle in printer pixels (at `dpi`, below `topPixels`, the top
// of the printable area) divided by the line height.
inline QMap<QString, QString> Lines(const std::vector<Word>& words, double dpi, int lineHeight,
                                    double topPixels = 0) {
  std::vector<std::pair<QString, const Word*>> keyed;
  for (const Word& w : words) {
    const double middle = (w.yMin + w.yMax) / 2 * dpi / 72.0 - topPixels;
    const int line = int(middle / lineHeight + 0.5);
    keyed.push_back({QStringLiteral("%1/%2").arg(w.page).arg(line), &w});
  }
  QMap<QString, QString> lines;
  QMap<QString, std::vector<const Word*>> grouped;
  for (const auto& [key, w] : keyed)
    grouped[key].push_back(w);
  for (auto it = grouped.begin(); it != grouped.end(); ++it) {
    auto& ws = it.value();
    std::sort(ws.begin(), ws.end(), [](const Word* a, const Word* b) { return a->xMin < b->xMin; });
    QStringList texts;
    for (const Word* w : ws)
      texts << w->text;
    lines.insert(it.key(), texts.join(u' '));
  }
  return lines;
}

// The whole text as pdftotext -layout gives it, pages separated by form feeds.
inline QString LayoutText(const QString& pdf) {
  return QString::fromUtf8(
      Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

// One page rendered at `dpi` (pdftoppm), or a null image.
inline QImage RenderPage(const QString& pdf, int page, int dpi, const QString& outBase) {
  const QString n = QString::number(page);
  Run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), n,
       QStringLiteral("-l"), n, QStringLiteral("-singlefile"), pdf, outBase});
  return QImage(outBase + QStringLiteral(".png"));
}

// How many pixels of a rectangle are within `tolerance` of a colour in every channel.
inline int CountColour(const QImage& image, const QRect& area, QColor colour, int tolerance) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance &&
          std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance)
        ++n;
    }
  return n;
}

}  // namespace pdftext
