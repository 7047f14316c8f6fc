/*
 * Tests how text moves between files, the editor and the printer. Bytes are decoded into lines and
 * an encoding, the lines pass through the editor's memo text and back, and they are encoded again
 * for writing. The expected results pin down the line endings, the fallback between encodings and
 * the error messages. The print tests draw lines into PDF files and compare the page count
 * returned with the pages found in the file. Tests that need files share one temporary directory,
 * which must be valid before they run.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "EngineFixture.h"
#include "ReadBound.h"
#include "engine/text/TextFile.h"

using namespace zel;

// Test columns and QFETCH carry values through Qt's meta-type system. The macro has to stand at
// global scope, outside any namespace, with the type's qualified name.
Q_DECLARE_METATYPE(zel::TextEncoding)

namespace {

// Counts page objects by searching the raw file. Latin-1 turns each byte into one character, so
// compressed streams cannot upset the conversion. The lookahead skips "/Type /Pages", the node of
// the page tree, which would otherwise add to the count.
int PdfPageCount(const QString& path) {
  const QString pdf = QString::fromLatin1(Contents(path));
  return int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s])"))));
}

// The size is in pixels, so the print tests also check that it is turned into a physical size on
// the printer.
QFont MemoFont() {
  QFont f(QStringLiteral("Arial"));
  f.setBold(true);
  f.setPixelSize(17);
  return f;
}

}  // namespace

// Qt Test runs the private slots as tests. A slot named like a test with _data at its end supplies
// the rows, and the test then runs once for each row.
class TestTextFile : public QObject {
  Q_OBJECT

 private slots:
  // Runs before the other tests; if it fails, none of them is run.
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // A line end closes a line and does not open another, so "a\nb\n" is two lines and the empty
  // text none.
  void splitLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("lf") << "a\nb\n" << QStringList{"a", "b"};
    QTest::newRow("lone cr") << "a\rb\r" << QStringList{"a", "b"};
    QTest::newRow("mixed") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("no ending") << "abc" << QStringList{"abc"};
    QTest::newRow("one empty line") << "\r\n" << QStringList{""};
    QTest::newRow("trailing empty line") << "a\r\n\r\n" << QStringList{"a", ""};
    QTest::newRow("lf then cr is two") << "\n\r" << QStringList{"", ""};
    // The first CR ends "x", the CR LF pair ends an empty line, and "y" is left without an ending:
    // three lines.
    QTest::newRow("cr then crlf is two") << "x\r\r\ny" << QStringList{"x", "", "y"};
    QTest::newRow("tabs kept") << "1\t2\r\n" << QStringList{"1\t2"};
  }
  void splitLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitTextLines(text), lines);
  }

  // Bytes that are strictly valid UTF-8 count as UTF-8, plain ASCII included. One invalid sequence
  // makes the whole text Latin-1, where each byte is a character and nothing is lost.
  void encodingDetected_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("ascii") << QByteArray("abc\r\n") << TextEncoding::Utf8 << "abc";
    QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9\r\n") << TextEncoding::Utf8
                           << QString::fromUtf8("caf\xC3\xA9");
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBFx\r\n") << TextEncoding::Utf8Bom << "x";
    QTest::newRow("latin-1") << QByteArray("caf\xE9\r\n") << TextEncoding::Latin1
                             << QString(QStringLiteral("caf") + QChar(0xE9));
    // C3 starts a two-byte sequence whose second byte never comes.
    QTest::newRow("truncated sequence") << QByteArray("ab\xC3") << TextEncoding::Latin1
                                        << QString(QStringLiteral("ab") + QChar(0xC3));
    // C0 AF would spell "/" in two bytes, a longer form than needed, which UTF-8 forbids.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << TextEncoding::Latin1
                              << QString(QChar(0xC0)) + QChar(0xAF);
    // ED A0 80 would be U+D800, half of a surrogate pair and not a character.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << TextEncoding::Latin1
                                       << QString(QChar(0xED)) + QChar(0xA0) + QChar(0x80);
    // The fallback covers the mark too: its three bytes stay in the text as characters instead of
    // being dropped.
    QTest::newRow("bom then bad byte")
        << QByteArray("\xEF\xBB\xBF\xFF") << TextEncoding::Latin1
        << QString(QChar(0xEF)) + QChar(0xBB) + QChar(0xBF) + QChar(0xFF);
  }
  void encodingDetected() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, firstLine);
    const TextReadResult r = DecodeTextBytes(bytes);
    QVERIFY(r.ok);
    QCOMPARE(r.encoding, encoding);
    QVERIFY(!r.lines.isEmpty());
    QCOMPARE(r.lines.first(), firstLine);
  }

  // A CR LF file read, passed through the editor's text and written back is unchanged.
  void writeBackByteExact_data() {
    // Each row is empty or ends its lines with CR LF, since the writer ends lines that way and
    // other endings could not come back unchanged.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one empty line") << QByteArray("\r\n");
    QTest::newRow("graph file") << QByteArray(
        "Zelvo Graphics\r\n 1.00000000000000E+0000\r\n"
        "-2.50000000000000E-0003\r\n\r\nTitle\r\n");
    QTest::newRow("trailing blank lines") << QByteArray("a\r\n\r\n\r\n");
    // A0 is a no-break space, which must not come back from the memo text as an ordinary blank.
    QTest::newRow("latin-1 and nbsp") << QByteArray("caf\xE9\xA0x\r\n\xFF\r\n");
    QTest::newRow("utf-8") << QByteArray("\xE2\x82\xAC 5\r\n\xF0\x9F\x98\x80\r\n");
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBFhello\r\n");
    // Only the first mark is taken as the encoding's sign; the second is text and must survive.
    QTest::newRow("two boms") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFhi\r\n");
    QTest::newRow("tabs and blanks") << QByteArray("\t1\t 2 \r\n   \r\n");
    // These bytes are U+2028, which must stay a character inside the line and not become a line
    // break.
    QTest::newRow("line separator char") << QByteArray("a\xE2\x80\xA8z\r\n");
  }
  void writeBackByteExact() {
    QFETCH(QByteArray, bytes);
    const QString path = dir_.filePath(QStringLiteral("exact.gra"));
    QVERIFY(WriteBytes(path, bytes));
    const TextReadResult r = ReadTextFile(path);
    QVERIFY2(r.ok, qPrintable(r.error));
    const QStringList viaMemo = MemoTextToLines(LinesToMemoText(r.lines));
    // Compared before writing, so that a loss in the memo text shows apart from a loss in the
    // file.
    QCOMPARE(viaMemo, r.lines);
    const TextWriteResult w = WriteTextFile(path, viaMemo, EncodingForSave(viaMemo, r.encoding));
    QVERIFY2(w.ok, qPrintable(w.error));
    QCOMPARE(Contents(path), bytes);
  }

  // Saving settles on CR LF whatever was read, and a last line without an ending gains one: "abc"
  // becomes "abc\r\n".
  void otherLineEndsWrittenAsCrLf_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("lf") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << QByteArray("a\r\nb\r\nc\r\nd\r\n");
    QTest::newRow("no ending") << QByteArray("abc") << QByteArray("abc\r\n");
  }
  void otherLineEndsWrittenAsCrLf() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, written);
    const TextReadResult r = DecodeTextBytes(bytes);
    QVERIFY(r.ok);
    QCOMPARE(EncodeTextLines(r.lines, r.encoding), written);
  }

  void encodingForSave_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<TextEncoding>("loaded");
    QTest::addColumn<TextEncoding>("saved");
    const QString euro(QChar(0x20AC));
    QTest::newRow("latin-1 stays")
        << QStringList{QString(QChar(0xE9))} << TextEncoding::Latin1 << TextEncoding::Latin1;
    // The euro sign, U+20AC, lies above FF and has no place in Latin-1, so the save moves to
    // UTF-8. In the other rows the loaded encoding can hold the text and is kept.
    QTest::newRow("latin-1 gains euro")
        << QStringList{"a", euro} << TextEncoding::Latin1 << TextEncoding::Utf8;
    QTest::newRow("utf-8 stays") << QStringList{"a"} << TextEncoding::Utf8 << TextEncoding::Utf8;
    QTest::newRow("bom stays") << QStringList{euro} << TextEncoding::Utf8Bom
                               << TextEncoding::Utf8Bom;
  }
  void encodingForSave() {
    QFETCH(QStringList, lines);
    QFETCH(TextEncoding, loaded);
    QFETCH(TextEncoding, saved);
    QCOMPARE(EncodingForSave(lines, loaded), saved);
    // Whatever is chosen holds the text: it reads back the same.
    QCOMPARE(DecodeTextBytes(EncodeTextLines(lines, saved)).lines, lines);
  }

  void binaryRefused() {
    const QString path = dir_.filePath(QStringLiteral("picture.bmp"));
    // The length is given because a byte array made from a bare literal would end at the first
    // zero byte.
    QVERIFY(WriteBytes(path, QByteArray("BM\x36\x00\x00\x00text", 10)));
    const TextReadResult r = ReadTextFile(path);
    QVERIFY(!r.ok);
    QVERIFY(r.lines.isEmpty());
    QVERIFY2(r.error.contains(path) && r.error.contains(QStringLiteral("binary")),
             qPrintable(r.error));
    // One zero byte is enough for the decoder itself to refuse, with no file involved.
    QVERIFY(!DecodeTextBytes(QByteArray("a\0b", 3)).ok);
  }

  void hugeFileRefused() {
    const QString path = dir_.filePath(QStringLiteral("huge.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(MaxTextFileBytes + 1));  // sparse: costs no disk
    f.close();
    // Made after the file is set up, so that only the work of ReadTextFile falls between here and
    // the reading below.
    const ReadMeter meter;
    QVERIFY(meter.Available());
    const TextReadResult r = ReadTextFile(path);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(path) && r.error.contains(QStringLiteral("too large")),
             qPrintable(r.error));
    // Refused by its size, not read to its end.
    const qint64 read = meter.Read();
    QVERIFY2(read < RefusalReadBound, qPrintable(QString::number(read)));
  }

  void unreadableReported_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.txt"
                             << "No such file or directory";
    QTest::newRow("directory") << "adir"
                               << "Is a directory";
    // Opening a pipe that has no writer normally blocks, so the refusal must come without waiting
    // for one.
    QTest::newRow("pipe") << "apipe"
                          << "Not a regular file";
    // This device never reaches an end; reading it until the end would not return.
    QTest::newRow("device") << "/dev/zero"
                            << "Not a regular file";
  }
  void unreadableReported() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("adir")));
    const QString pipe = dir_.filePath(QStringLiteral("apipe"));
    // The test runs once per row in the same directory, and mkfifo fails on a name that exists.
    // The mkpath call above accepts a directory that is already there.
    if (!QFile::exists(pipe)) QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString path = name.startsWith(u'/') ? name : dir_.filePath(name);
    const TextReadResult r = ReadTextFile(path);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.startsWith(QStringLiteral("Cannot open file \"%1\".").arg(path)),
             qPrintable(r.error));
    QVERIFY2(r.error.contains(reason), qPrintable(r.error));
  }

  void permissionDeniedReported() {
    if (::geteuid() == 0) QSKIP("root reads any file");
    const QString path = dir_.filePath(QStringLiteral("secret.txt"));
    QVERIFY(WriteBytes(path, "x\r\n"));
    // Takes away the right to read, so the open fails for an ordinary user.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const TextReadResult r = ReadTextFile(path);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QStringLiteral("Permission denied")), qPrintable(r.error));
  }

  // A line of a million characters must arrive whole, and the line after it counts although it has
  // no ending.
  void longLineWithoutEnding() {
    const QString path = dir_.filePath(QStringLiteral("long.txt"));
    QVERIFY(WriteBytes(path, QByteArray(1'000'000, 'x') + "\r\nshort"));
    const TextReadResult r = ReadTextFile(path);
    QVERIFY(r.ok);
    QCOMPARE(r.lines.size(), 2);
    QCOMPARE(r.lines[0].size(), 1'000'000);
    QCOMPARE(r.lines[1], QStringLiteral("short"));
  }

  void failedWriteKeepsOldFile() {
    // A target that is a directory, and one in a directory that does not exist.
    const TextWriteResult toDir = WriteTextFile(dir_.path(), {"x"}, TextEncoding::Utf8);
    QVERIFY(!toDir.ok);
    QVERIFY(toDir.error.contains(dir_.path()));
    QVERIFY(QFileInfo(dir_.path()).isDir());
    const QString nowhere = dir_.filePath(QStringLiteral("no/such/dir/a.txt"));
    const TextWriteResult w = WriteTextFile(nowhere, {"x"}, TextEncoding::Utf8);
    QVERIFY(!w.ok);
    QVERIFY2(w.error.startsWith(QStringLiteral("Cannot create file \"%1\".").arg(nowhere)),
             qPrintable(w.error));

    // Returns instead of skipping, as the checks above have already run and count.
    if (::geteuid() == 0) return;  // root writes read-only files anyway
    const QString path = dir_.filePath(QStringLiteral("readonly.txt"));
    QVERIFY(WriteBytes(path, "old\r\n"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    // Replacing the file by a rename would succeed, as that depends on the directory's
    // permissions. The writer must respect the file's own.
    QVERIFY(!WriteTextFile(path, {"new"}, TextEncoding::Utf8).ok);
    QCOMPARE(Contents(path), QByteArray("old\r\n"));
  }

  // One trailing break is the end of the last line, not an empty line after it. A second one does
  // stand for an empty line.
  void memoText_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("typed, no break") << "abc" << QStringList{"abc"};
    QTest::newRow("one trailing break dropped") << "abc\n" << QStringList{"abc"};
    QTest::newRow("second trailing break kept") << "abc\n\n" << QStringList{"abc", ""};
    QTest::newRow("lone break") << "\n" << QStringList{""};
    // Qt's text documents separate paragraphs with U+2029 in their raw text, so it must split
    // lines as "\n" does.
    QTest::newRow("raw paragraph separators")
        << QString(QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + QStringLiteral("b"))
        << QStringList{"a", "b"};
  }
  void memoText() {
    QFETCH(QString, memo);
    QFETCH(QStringList, lines);
    QCOMPARE(MemoTextToLines(memo), lines);
  }

  // The limit is 99,999 UTF-16 units, the units QString counts in, so the smile takes two.
  void pasteText_data() {
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("pasted");
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("short") << "abc"
                           << "abc";
    QTest::newRow("exactly 99999") << QString(99999, u'a') << QString(99999, u'a');
    QTest::newRow("100000 cut") << QString(100000, u'a') << QString(99999, u'a');
    QTest::newRow("a million cut") << QString(1'000'000, u'b') << QString(99999, u'b');
    // 99,998 + 2 is one unit over. Cutting at 99,999 would leave half of the pair, so the whole
    // character goes and 99,998 units remain.
    QTest::newRow("pair not split") << QString(99998, u'a') + smile << QString(99998, u'a');
    // 99,997 + 2 is exactly the limit, so nothing is cut.
    QTest::newRow("pair that fits") << QString(99997, u'a') + smile << QString(99997, u'a') + smile;
    // Line ends become "\n", and the trailing one is kept here, unlike in MemoTextToLines.
    QTest::newRow("crlf to break") << "a\r\nb\rc\n"
                                   << "a\nb\nc\n";
  }
  void pasteText() {
    QFETCH(QString, clip);
    QFETCH(QString, pasted);
    QCOMPARE(PasteText(clip), pasted);
  }

  void printPageCount_data() {
    QTest::addColumn<int>("lineCount");
    QTest::newRow("none") << 0;
    QTest::newRow("a few") << 3;
    QTest::newRow("two hundred") << 200;
    QTest::newRow("a thousand") << 1000;
  }
  void printPageCount() {
    QFETCH(int, lineCount);
    const QString path = dir_.filePath(QStringLiteral("print.pdf"));
    QStringList lines;
    for (int i = 0; i < lineCount; ++i)
      lines << QStringLiteral("Line %1\twith a tab").arg(i);
    int expected = 0;
    {
      // The PDF is completed when the writer is destroyed, so this block must close before
      // PdfPageCount reads the file.
      QPdfWriter writer(path);
      writer.setPageSize(QPageSize(QPageSize::A4));
      writer.setResolution(600);
      QFont f = MemoFont();
      // Seventeen pixels on a 96 dpi screen are 12.75 points. Left in pixels, the text would be
      // tiny at 600 dpi.
      f.setPointSizeF(17 * 72.0 / 96.0);
      const QFontMetricsF fm(f, &writer);
      // Rounded down: a line that fits only in part goes to the next page.
      const int perPage = int(writer.height() / fm.lineSpacing());
      QVERIFY(perPage > 10);
      expected = std::max(1, (lineCount + perPage - 1) / perPage);
      QCOMPARE(PrintTextLines(writer, lines, MemoFont()), expected);
    }
    QCOMPARE(PdfPageCount(path), expected);
    if (lineCount <= 3) QCOMPARE(expected, 1);
    if (lineCount >= 200) QVERIFY(expected > 1);
  }

  // With a progress: the pages are counted first and reported as they begin; a stop request
  // ends the document before the next page.
  void printProgressAndStop_data() {
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("stop");
    QTest::newRow("one page") << 5 << false;
    QTest::newRow("many pages") << 1000 << false;
    QTest::newRow("many pages, stopped") << 1000 << true;
  }
  void printProgressAndStop() {
    QFETCH(int, lineCount);
    QFETCH(bool, stop);
    const QString path = dir_.filePath(QStringLiteral("progress.pdf"));
    const QStringList lines(lineCount, QStringLiteral("a line"));
    int all = 0;
    {
      QPdfWriter writer(path);
      // The count without a progress is the reference for the second run, whose writer has the
      // same default settings.
      all = PrintTextLines(writer, lines, MemoFont());
    }
    PrintProgress progress;
    // Set before printing starts, yet the first page is still printed, as the request takes effect
    // only before a further page.
    progress.Stop = stop;
    int pages = 0;
    {
      QPdfWriter writer(path);
      pages = PrintTextLines(writer, lines, MemoFont(), &progress);
    }
    // The full count holds even for the stopped run, because counting comes before drawing.
    QCOMPARE(progress.Pages.load(), all);
    QCOMPARE(pages, stop ? 1 : all);
    QCOMPARE(progress.Page.load(), pages);
    QCOMPARE(PdfPageCount(path), pages);
    // Makes sure the rows are what their names say: 5 lines fit on one page, 1000 do not.
    QCOMPARE(all > 1, lineCount > 100);
  }

  void printGrowsWithLines() {
    const QString path = dir_.filePath(QStringLiteral("grow.pdf"));
    int last = 0;
    for (int n : {10, 100, 400, 1600}) {
      QPdfWriter writer(path);
      const int pages = PrintTextLines(writer, QStringList(n, QStringLiteral("x")), MemoFont());
      QVERIFY2(pages >= last, qPrintable(QStringLiteral("%1 lines: %2 pages").arg(n).arg(pages)));
      // Ten and a hundred lines may need the same number of pages, so strict growth is asked only
      // from 400 on.
      if (n >= 400) QVERIFY(pages > last);
      last = pages;
    }
  }

  // A line wider than the page must not wrap onto further rows; a million characters still take
  // one row on one page.
  void printLongLineOnOnePage() {
    const QString path = dir_.filePath(QStringLiteral("long.pdf"));
    QPdfWriter writer(path);
    QCOMPARE(PrintTextLines(writer, {QString(1'000'000, u'w')}, MemoFont()), 1);
  }

 private:
  // Created with the test object and removed with its contents when that is destroyed. The tests
  // use different file names in it, so they do not depend on each other's order.
  QTemporaryDir dir_;
};

// Supplies main with the application object that fonts need. The moc include below is there
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestTextFile)
#include "tst_textfile.moc"
