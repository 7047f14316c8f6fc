// Importing tables written by other programs: the row reader, the detection of separator,
// decimal mark and header, the preview and the import into new series.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "ChunkedLines.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/ImportTable.h"

using namespace zel;

// Checks the import of tables from the row reader up to finished series. ReadImportRow hands a
// line's fields to a callback; DetectImportFormat makes an ImportFormat from what ReadImportHead
// took in, and PreviewImport shows what that format gives. ReadImportTable reads the file into an
// ImportedTable by the same format, and ImportTableFile turns its columns into series of a
// Workspace. Some tests set the format by hand, so that they do not depend on detection. The enums
// are declared as metatypes because the data tables use them as column types.
Q_DECLARE_METATYPE(zel::FieldSeparator)
Q_DECLARE_METATYPE(zel::DecimalMark)

namespace {

// Returns the path of the new file, or an empty path if it cannot be opened. QFile closes on
// return, so the bytes are in the file before a caller reads it. The file lives only as long as
// dir.
QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return QString();
  f.write(bytes);
  return path;
}

// Reads one row only. Each field is copied inside the callback, so the result does not depend on
// the reader's buffer.
QStringList Fields(const QByteArray& line, FieldSeparator sep) {
  LineReader in(line);
  QStringList out;
  ReadImportRow(in, sep, [&](int, std::string_view text, bool) {
    out << QString::fromUtf8(text.data(), qsizetype(text.size()));
    return true;
  });
  return out;
}

// The fields of a row with their cut marks ("*" after a cut one), and how many there were.
QString RowText(LineReader& in, FieldSeparator sep) {
  QString out;
  const ImportRowEnd end = ReadImportRow(in, sep, [&](int, std::string_view text, bool cut) {
    // Latin-1 gives one character per byte, so a byte that is no UTF-8, such as 0xFF, still shows
    // as itself in a comparison.
    out += QString::fromLatin1(text.data(), qsizetype(text.size())) +
           (cut ? QStringLiteral("*|") : QStringLiteral("|"));
    return true;
  });
  return out + QString::number(end.fields);
}

}  // namespace

class TestImportTable : public QObject {
  Q_OBJECT

 private slots:
  void row_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<FieldSeparator>("sep");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("comma") << QByteArray("1,2,3\r\n") << FieldSeparator::Comma
                           << QStringList{"1", "2", "3"};
    QTest::newRow("quoted comma") << QByteArray("\"1,5\",\"2,5\"\n") << FieldSeparator::Comma
                                  << QStringList{"1,5", "2,5"};
    // Inside quotes a doubled quote is one quote character. This row also has no line end.
    QTest::newRow("doubled quote")
        << QByteArray("\"a \"\"b\"\"\",2") << FieldSeparator::Comma << QStringList{"a \"b\"", "2"};
    // Three semicolons make four fields, so a row that ends in a separator has an empty last
    // field.
    QTest::newRow("trailing empty")
        << QByteArray("1;2;;\n") << FieldSeparator::Semicolon << QStringList{"1", "2", "", ""};
    QTest::newRow("blanks trimmed")
        << QByteArray(" 1 , 2 \n") << FieldSeparator::Comma << QStringList{"1", "2"};
    QTest::newRow("tab keeps blanks inside")
        << QByteArray("a b\t2\r") << FieldSeparator::Tab << QStringList{"a b", "2"};
    // Blanks and tabs in a run count as one separator, and those at the start and end make no
    // empty fields.
    QTest::newRow("runs of blanks")
        << QByteArray("  1 \t 2   3  \r\n") << FieldSeparator::Blanks << QStringList{"1", "2", "3"};
    // An empty line has no fields at all, not one empty field.
    QTest::newRow("empty line") << QByteArray("\r\n") << FieldSeparator::Comma << QStringList{};
  }
  void row() {
    QFETCH(QByteArray, line);
    QFETCH(FieldSeparator, sep);
    QFETCH(QStringList, fields);
    QCOMPARE(Fields(line, sep), fields);
  }

  // A line held whole in the reader's buffer is read in one sweep, one that runs over the
  // buffer's end byte by byte; both give the same fields. The reference is the line without
  // its end, which is never held whole.
  void rowAcrossChunks_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<FieldSeparator>("sep");
    const QByteArray longField(70, 'x');
    QTest::newRow("numbers") << QByteArray("1,5;-2;3E4") << FieldSeparator::Semicolon;
    QTest::newRow("blanks and tabs") << QByteArray(" 1 \t;\t 2 x ; ;") << FieldSeparator::Semicolon;
    QTest::newRow("runs of blanks") << QByteArray("  1 \t 2\x01 3  ") << FieldSeparator::Blanks;
    QTest::newRow("tab separated") << QByteArray("a b\t\t 2 \t") << FieldSeparator::Tab;
    QTest::newRow("long field") << ("1," + longField + " ,2") << FieldSeparator::Comma;
    // Whether the 60 blanks belong to the field or trail it is known only once the x after them is
    // read.
    QTest::newRow("long field of blanks")
        << ("1;" + longField + QByteArray(60, ' ') + "x") << FieldSeparator::Semicolon;
    QTest::newRow("only blanks") << QByteArray("   ") << FieldSeparator::Comma;
    QTest::newRow("high bytes") << QByteArray("\xC3\xA9,\xFF") << FieldSeparator::Comma;
  }
  void rowAcrossChunks() {
    QFETCH(QByteArray, line);
    QFETCH(FieldSeparator, sep);
    // RowText puts texts, cut marks and the count into one string, so a difference in any of them
    // shows.
    CheckRowsAcrossChunks(line, [sep](LineReader& in) { return RowText(in, sep); });
  }

  // Lines end with CR LF, LF or CR; the reader counts them for messages.
  void lineEnds() {
    LineReader in(QByteArrayView("a\r\nb\nc\rd"));
    QStringList seen;
    QList<qint64> lines;
    for (;;) {
      // Taken before the read, so it is the number of the line about to be read. The fifth turn
      // finds the end of input, a negative field count; d has no line end, so the number stays 4.
      lines << in.LineNumber();
      const ImportRowEnd end = ReadImportRow(in, FieldSeparator::Comma, [&](int, auto t, bool) {
        seen << QString::fromLatin1(t.data(), qsizetype(t.size()));
        return true;
      });
      if (end.fields < 0) break;
    }
    QCOMPARE(seen, (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(lines, (QList<qint64>{1, 2, 3, 4, 4}));
  }

  void detect_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FieldSeparator>("sep");
    QTest::addColumn<DecimalMark>("decimal");
    QTest::addColumn<int>("header");
    QTest::addColumn<int>("xColumn");
    QTest::newRow("csv") << QByteArray("x,y\n1.5,2\n2.5,3\n") << FieldSeparator::Comma
                         << DecimalMark::Point << 1 << 1;
    // Both data lines hold semicolons and commas; the semicolon separates, which leaves the comma
    // as decimal mark.
    QTest::newRow("semicolon, decimal comma")
        << QByteArray("Zeit;Wert;Fehler\r\n1,5;2,25;0\r\n2,5;3;0,1\r\n")
        << FieldSeparator::Semicolon << DecimalMark::Comma << 1 << 1;
    QTest::newRow("tab") << QByteArray("1\t2\t3\n4\t5\t6\n") << FieldSeparator::Tab
                         << DecimalMark::Point << 0 << 1;
    // Split at the commas, the first line would be 1, 5 2 and 5, with a middle field that is no
    // number.
    QTest::newRow("blanks, decimal comma")
        << QByteArray("1,5 2,5\n3,5 4,5\n") << FieldSeparator::Blanks << DecimalMark::Comma << 0
        << 1;
    // 0,1 could also be one decimal number, but it is read as two columns, like the titles above
    // it. Run 7 counts as a header line although it has one field.
    QTest::newRow("two title lines") << QByteArray("Run 7\ntime,volts\n0,1\n1,2\n")
                                     << FieldSeparator::Comma << DecimalMark::Point << 2 << 1;
    // The only column is needed as Y, so X becomes 0, the row number.
    QTest::newRow("one column: row number")
        << QByteArray("5\n6\n7\n") << FieldSeparator::Blanks << DecimalMark::Point << 0 << 0;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFt;v\n1;2\n")
                                     << FieldSeparator::Semicolon << DecimalMark::Point << 1 << 1;
  }
  void detect() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const ImportHead head = ReadImportHead(Write(dir, "t.csv", bytes));
    QVERIFY(head.error.isEmpty());
    const ImportFormat f = DetectImportFormat(head);
    // QTEST compares with the named data column itself, which is why only bytes is fetched above.
    QTEST(f.separator, "sep");
    QTEST(f.decimal, "decimal");
    QTEST(f.headerLines, "header");
    QTEST(f.xColumn, "xColumn");
  }

  // The preview shows the cells as the data windows will, text as it stands (marked), and the
  // titles of the last header line.
  void preview() {
    QTemporaryDir dir;
    const QString path = Write(dir, "p.csv", "Zeit;Wert;Name\r\n1,5;2,25;a\r\n2;n/a;b\r\n;3;c\r\n");
    const ImportHead head = ReadImportHead(path);
    ImportFormat f = DetectImportFormat(head);
    const ImportPreview p = PreviewImport(head, f);
    QVERIFY2(p.problem.isEmpty(), qPrintable(p.problem));
    QCOMPARE(p.titles, (QStringList{"Zeit", "Wert", "Name"}));
    QCOMPARE(p.rows.size(), size_t(3));
    QCOMPARE(p.rows[0], (QStringList{"1.5", "2.25", "a"}));
    QCOMPARE(p.rows[1], (QStringList{"2", "n/a", "b"}));
    QCOMPARE(p.rows[2], (QStringList{"", "3", "c"}));
    QCOMPARE(p.text[1], (std::vector<bool>{false, true, true}));
    // These are a, n/a, b and c; the empty X of the last row does not count as text.
    QCOMPARE(p.textCells, 4);
    // The row number as X: every column is a Y.
    f.xColumn = 0;
    const ImportPreview byRow = PreviewImport(head, f);
    QCOMPARE(byRow.titles, (QStringList{"", "Zeit", "Wert", "Name"}));
    // X is now the row number 3, and the former X column comes in as the first Y with its empty
    // cell.
    QCOMPARE(byRow.rows[2], (QStringList{"3", "", "3", "c"}));
    // A comma that can only be a decimal mark is read as one whatever the mark chosen, as a
    // paste reads it.
    f.decimal = DecimalMark::Point;
    // With the point chosen, 1,5 and 2,25 still read as 1.5 and 2.25, since a thousands comma
    // needs three digits after it.
    f.xColumn = 1;
    QCOMPARE(PreviewImport(head, f).rows[0], (QStringList{"1.5", "2.25", "a"}));
    QVERIFY(PreviewImport(head, f).notes.isEmpty());
  }

  // Numbers as spreadsheets write them read on import as they read on paste: one rule.
  void commasAsPasteReadsThem_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("decimal");  // the mark detected: 0 point, 1 comma
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("note");  // a part of the preview's note; empty for none
    // The comma in 1,234.5 can only separate thousands, so 2,000 in the same file is 2000.
    QTest::newRow("quoted thousands beside a point")
        << QByteArray("x,y\r\n1,\"1,234.5\"\r\n2,\"2,000\"\r\n") << 0
        << QStringList{"1234.5", "2000"} << QString();
    QTest::newRow("quoted decimal commas in a comma file")
        << QByteArray("x,y\r\n1,\"1,5\"\r\n2,\"3,25\"\r\n") << 0 << QStringList{"1.5", "3.25"}
        << QString();
    // 0,5 can only be a decimal comma, so 2,000 is 2 and 3,100 is 3.1. The cell text of 0.5 has no
    // leading zero.
    QTest::newRow("either way beside a decimal comma")
        << QByteArray("x;y\r\n1;0,5\r\n2;2,000\r\n3;3,100\r\n") << 1
        << QStringList{".5", "2", "3.1"} << QString();
    QTest::newRow("either way beside a thousands comma")
        << QByteArray("x;y\r\n1;1,234.5\r\n2;2,000\r\n") << 0 << QStringList{"1234.5", "2000"}
        << QString();
    // No other number settles the comma here, so 2,000 becomes 2000 and the preview says so.
    QTest::newRow("either way alone is told")
        << QByteArray("x;y\r\n1;2,000\r\n2;3,100\r\n") << 0 << QStringList{"2000", "3100"}
        << QString("Numbers such as 2,000 are read with the comma as a thousands separator (2000)");
    QTest::newRow("lines of another separator are told")
        << QByteArray("x;y\r\n1;2\r\n2,500\r\n3;4\r\n") << 0 << QStringList{"2", "", "4"}
        << QString("Line 3 has fewer fields than others and holds \",\"");
  }
  void commasAsPasteReadsThem() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, decimal);
    QFETCH(QStringList, values);
    QFETCH(QString, note);
    QTemporaryDir dir;
    const QString path = Write(dir, "s.csv", bytes);
    const ImportHead head = ReadImportHead(path);
    const ImportFormat f = DetectImportFormat(head);
    // Relies on the enum's values: Point is 0 and Comma is 1.
    QCOMPARE(int(f.decimal), decimal);
    QCOMPARE(f.headerLines, 1);
    const ImportPreview p = PreviewImport(head, f);
    QStringList ys;
    for (const QStringList& row : p.rows)
      ys << row.value(1);
    QCOMPARE(ys, values);
    // A row that expects no note passes contains() anyway, so the second test makes sure that the
    // preview has none.
    QCOMPARE(p.notes.join(' ').contains(note) && (note.isEmpty() == p.notes.isEmpty()), true);
    // The import itself reads what the preview shows.
    ImportedTable table;
    QString error;
    QVERIFY2(ReadImportTable(path, f, 21, table, error), qPrintable(error));
    for (int r = 0; r < table.rows; ++r) {
      // Values lie row by row, X first; with one Y column the Y of row r is at 2r + 1, so at 3 for
      // the second row.
      const size_t at = size_t(r) * 2 + 1;
      QCOMPARE(table.valid[at] ? NumToText(table.values[at], 14) : QString(), values[r]);
    }
  }

  void imports() {
    QTemporaryDir dir;
    // One X and two Y columns make two series. The second data row has a quoted number and an
    // empty last cell, the third a text in column a.
    const QString path = Write(dir, "m.csv",
                               "\xEF\xBB\xBF"
                               "t;a;b\r\n1,5;2;3\r\n2,5;\"4,5\";\r\n3,5;x;6\r\n");
    ScriptedPrompter p;
    Workspace ws(p);
    int redraws = 0;
    ws.RedrawHook = [&] { ++redraws; };
    const ImportFormat f = DetectImportFormat(ReadImportHead(path));
    QVERIFY(ImportTableFile(ws, path, f));
    QCOMPARE(ws.SpreadList.size(), size_t(2));
    Series& a = *ws.SpreadList[0];
    Series& b = *ws.SpreadList[1];
    QCOMPARE(a.MaxIndex, 3);
    QCOMPARE(a.SeriesTitle, QStringLiteral("a"));
    QCOMPARE(b.SeriesTitle, QStringLiteral("b"));
    QCOMPARE(a.Cell(ColX, 1), QStringLiteral("1.5"));
    QCOMPARE(a.Cell(ColY, 2), QStringLiteral("4.5"));
    // A text cell is left empty, and so is the X of its row in that series.
    QVERIFY(a.CellEmpty(ColY, 3));
    QVERIFY(a.CellEmpty(ColX, 3));
    // Each series holds its own X and Y, so the text in column a does not cost b its value in that
    // row.
    QCOMPARE(b.Cell(ColY, 3), QStringLiteral("6"));
    QVERIFY(b.CellEmpty(ColY, 2));
    QCOMPARE(b.Caption(), QStringLiteral("Series Number: 2   -   M.CSV"));
    // One redraw for the whole import, not one for each series.
    QCOMPARE(redraws, 1);
    QCOMPARE(p.log.size(), 1);
    QVERIFY(p.log.first().startsWith("1 cell of the file"));
    QVERIFY(p.log.first().endsWith("(the first on line 4)."));
  }

  // Values read exactly as a data file reads them: 80 bits, the missing value empty.
  void numbersAsDataFile() {
    QTemporaryDir dir;
    const QString path =
        Write(dir, "n.tsv", "1\t0.1000000000000000000001\n2\t1E+4932\n3\t-2E-4000\n");
    ImportedTable t;
    QString error;
    ImportFormat f;
    f.separator = FieldSeparator::Tab;
    QVERIFY(ReadImportTable(path, f, 21, t, error));
    QCOMPARE(t.rows, 3);
    QCOMPARE(t.yColumns, 1);
    Real v = 0;
    // The expected value comes from CheckNumber and not from a C++ literal, so both must agree to
    // the last bit.
    QVERIFY(CheckNumber(std::string_view("0.1000000000000000000001"), v));
    QCOMPARE(t.values[1], v);
    // 1E+4932 is the missing value: not valid, yet no text either, as textCells below shows.
    QCOMPARE(t.valid[3], (unsigned char)0);
    // Far below the range of a double, which would turn it into 0.
    QCOMPARE(t.values[5], -2E-4000L);
    QCOMPARE(t.textCells, 0);
  }

  void refuses_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The length 7 is 4 bytes of text and 3 zero bytes; without it the array would end at the
    // first zero.
    QTest::newRow("binary") << QByteArray("1,2\n\0\0\0", 7) << "holds binary data";
    // The format set by hand takes the first column as X, which leaves no Y. Detection would
    // choose the row number as X for such a file.
    QTest::newRow("no Y") << QByteArray("1\n2\n") << "has no column of Y values";
    QTest::newRow("only text") << QByteArray("a,b\nc,d\n") << "holds no numbers";
    // With the two characters put in front, the line is 12 bytes over ImportLineMax.
    QByteArray longLine(int(ImportLineMax) + 10, '1');
    longLine.prepend("1,");
    QTest::newRow("line too long") << longLine << "Line 1 of the file";
    QByteArray rows;
    // The <= makes one row more than MaxDataFileRows, the smallest number that is too many.
    for (int i = 0; i <= MaxDataFileRows; ++i)
      rows += "1,2\n";
    QTest::newRow("too many rows") << rows << "has more than 100000 rows";
  }
  void refuses() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = Write(dir, "r.csv", bytes);
    ScriptedPrompter p;
    Workspace ws(p);
    ImportFormat f;
    f.separator = FieldSeparator::Comma;
    QVERIFY(!ImportTableFile(ws, path, f));
    // A refused file must leave no series behind, and the user is told once.
    QVERIFY(ws.SpreadList.empty());
    QCOMPARE(p.log.size(), 1);
    QVERIFY2(p.log.first().contains(message), qPrintable(p.log.first()));
  }

  // Ten thousand columns: only as many become series as the cap allows, after its box.
  void manyColumns() {
    QTemporaryDir dir;
    // The line runs 0,1,2 up to 9999, so a cell's value tells which Y column it came from.
    QByteArray line = "0";
    for (int i = 1; i < 10000; ++i)
      line += "," + QByteArray::number(i);
    const QString path = Write(dir, "w.csv", line + "\n" + line + "\n");
    const ImportHead head = ReadImportHead(path);
    const ImportPreview preview = PreviewImport(head, DetectImportFormat(head));
    QCOMPARE(preview.columns, 10000);
    // All 10000 columns are counted, but titles are kept only for X and MaxSeries Y columns.
    QCOMPARE(preview.titles.size(), qsizetype(1 + Workspace::MaxSeries));
    ScriptedPrompter p;
    Workspace ws(p);
    // This series takes one of the 21 places, so 20 columns can still be imported.
    ws.CreateSeries();
    ImportFormat f;
    f.separator = FieldSeparator::Comma;
    QVERIFY(ImportTableFile(ws, path, f));
    QCOMPARE(ws.SpreadList.size(), size_t(Workspace::MaxSeries));
    QCOMPARE(p.log, (QStringList{"beep", "Sorry the number of series is LIMITED to 21."}));
    // The last series comes from the 20th Y column, which holds 20 in both rows.
    QCOMPARE(ws.SpreadList.back()->Cell(ColY, 2), QStringLiteral("20"));
  }

  void cancel() {
    QTemporaryDir dir;
    const QString path = Write(dir, "c.csv", QByteArray("1,2\n").repeated(5000));
    // Set before the read starts, so the read returns false. The error stays empty, which tells a
    // cancel from a failure.
    std::atomic<bool> stop{true};
    ImportedTable t;
    QString error;
    ImportFormat f;
    f.separator = FieldSeparator::Comma;
    QVERIFY(!ReadImportTable(path, f, 21, t, error, {}, &stop));
    QVERIFY(error.isEmpty());
    // The same table and error are used again: a full read must give 5000 rows whatever the
    // stopped one left.
    stop = false;
    double last = 0;
    QVERIFY(ReadImportTable(
        path, f, 21, t, error, [&](double d) { last = d; }, &stop));
    QCOMPARE(last, 1.0);
    QCOMPARE(t.rows, 5000);
  }
};

QTEST_GUILESS_MAIN(TestImportTable)
#include "tst_importtable.moc"
