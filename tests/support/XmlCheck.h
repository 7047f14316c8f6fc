#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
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

}  // namespace zel
