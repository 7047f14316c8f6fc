// A line read from a file of many copies of it, whose reader's buffer ends fall at every place
// within the line, reads as the same line read alone: for each line end (CR LF, LF, CR), every
// row gives `row` of the line alone, the line numbers follow, and nothing is left over.
#pragma once

#include <QBuffer>
#include <QtTest>
#include <functional>

#include "engine/files/LineReader.h"

inline void CheckRowsAcrossChunks(const QByteArray& line,
                                  const std::function<QString(zel::LineReader&)>& row) {
  using zel::LineReader;
  LineReader alone(line);
  const QString expected = row(alone);
  for (const QByteArray& lineEnd : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
    QByteArray bytes;
    while (bytes.size() < 3 * LineReader::ChunkSize)
      bytes += line + lineEnd;
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    LineReader in(device, bytes.size(), true);
    qint64 rows = 0;
    while (in.Peek() >= 0) {
      QCOMPARE(row(in), expected);
      ++rows;
      QCOMPARE(in.LineNumber(), rows + 1);
    }
    QCOMPARE(rows * (line.size() + lineEnd.size()), bytes.size());
  }
}
