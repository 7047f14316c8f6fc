#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace zel {

// What an XML parser finds wrong with a document ("PCDATA invalid Char value 1" and the like),
// with its line and column; empty when the document is well-formed.
inline QString XmlProblem(const QByteArray& document) {
  QXmlStreamReader xml(document);
  while (!xml.atEnd())
    xml.readNext();
  if (!xml.hasError()) return QString();
  return QStringLiteral("line %1, column %2: %3")
      .arg(xml.lineNumber())
      .arg(xml.columnNumber())
      .arg(xml.errorString());
}

// The same of a file; a file that cannot be read is a problem too.
inline QString XmlFileProblem(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return path + QStringLiteral(": ") + f.errorString();
  const QByteArray document = f.readAll();
  if (document.isEmpty()) return path + QStringLiteral(": empty");
  return XmlProblem(document);
}

// The texts an SVG shows, one a line of writing. A text drawn with glyphs from several fonts
// (a box that the title's font lacks, say) is written as several runs on one baseline, split
// wherever the installed fonts differ; runs that follow each other on the same baseline, with
// nothing drawn between them, are joined again so that checks hold whatever fonts are present.
inline QStringList SvgTextLines(const QByteArray& document) {
  QStringList lines;
  QXmlStreamReader xml(document);
  QString lastY;
  bool joinable = false;
  while (!xml.atEnd()) {
    if (!xml.readNextStartElement()) continue;
    const QStringView name = xml.name();
    if (name == QLatin1String("g") || name == QLatin1String("svg")) continue;
    if (name != QLatin1String("text")) {
      joinable = false;
      continue;
    }
    const QString y = xml.attributes().value(QLatin1String("y")).toString();
    const QString run = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    if (joinable && y == lastY && !lines.isEmpty())
      lines.last() += run;
    else
      lines << run;
    lastY = y;
    joinable = true;
  }
  return lines;
}

// Whether one line of writing in the SVG holds `shown`.
inline bool SvgShows(const QStringList& lines, const QString& shown) {
  for (const QString& line : lines)
    if (line.contains(shown)) return true;
  return false;
}

}  // namespace zel
