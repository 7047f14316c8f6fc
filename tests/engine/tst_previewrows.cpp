// The import preview shows at most its number of rows below the header, also when empty lines
// stand among the header lines (a spreadsheet's title, an empty line, the column names).
#include <QtTest>

#include <QTemporaryDir>

#include "EngineFixture.h"
#include "engine/files/ImportTable.h"

using namespace zel;

// Writes a header and numbered data lines to a temporary CSV file, then passes it through head
// reading, format detection and preview, each step using the result before it.
class TestPreviewRows : public QObject {
  Q_OBJECT

 private slots:
  void atMostThePreviewRows_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("dataLines");
    QTest::addColumn<int>("rows");
    // The 150 data lines must not be fewer than ImportPreviewRows, or the expected count could not
    // be reached.
    QTest::newRow("names only") << QByteArray("x,y\r\n") << 150 << ImportPreviewRows;
    QTest::newRow("title, empty line, names")
        << QByteArray("\"Station 7\"\r\n\r\nx,y\r\n") << 150 << ImportPreviewRows;
    QTest::newRow("three empty lines in the header")
        << QByteArray("Run 4\r\n\r\n\r\n\r\nx,y\r\n") << 150 << ImportPreviewRows;
    QTest::newRow("fewer lines than the preview")
        << QByteArray("\"Station 7\"\r\n\r\nx,y\r\n") << 40 << 40;
  }
  void atMostThePreviewRows() {
    QFETCH(QByteArray, header);
    QFETCH(int, dataLines);
    QFETCH(int, rows);
    QByteArray bytes = header;
    for (int i = 1; i <= dataLines; ++i)
      bytes += QByteArray::number(i) + ',' + QByteArray::number(i * 2) + "\r\n";
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "t.csv", bytes);
    const ImportHead head = ReadImportHead(path);
    const ImportFormat format = DetectImportFormat(head);
    // Empty lines count too: "Run 4", three empty lines and "x,y" make 5.
    QCOMPARE(format.headerLines, int(header.count('\n')));
    const ImportPreview preview = PreviewImport(head, format);
    QCOMPARE(int(preview.rows.size()), rows);
    QCOMPARE(int(preview.text.size()), rows);
    QCOMPARE(preview.rows.front().front(), QString("1"));
    // With the count right, a last row numbered otherwise would mean skipped or repeated lines.
    QCOMPARE(preview.rows.back().front(), QString::number(rows));
  }
};

QTEST_MAIN(TestPreviewRows)
#include "tst_previewrows.moc"
