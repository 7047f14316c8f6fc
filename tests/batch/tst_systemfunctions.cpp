// The programs define none of the system libraries' functions themselves: a definition of, say,
// zlib's deflateInit_ in the program would stand in front of the library's for every caller in
// the process, Qt's own among them. The dynamic symbols each program exports are read with nm.
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Names of the compression library's functions, as far as a program could be tempted to
// replace them.
bool IsZlibFunction(const QString& name) {
  static const QStringList prefixes{QStringLiteral("deflate"),  QStringLiteral("inflate"),
                                    QStringLiteral("compress"), QStringLiteral("uncompress"),
                                    QStringLiteral("zlib"),     QStringLiteral("gz"),
                                    QStringLiteral("crc32"),    QStringLiteral("adler32"),
                                    QStringLiteral("zError"),   QStringLiteral("get_crc_table")};
  for (const QString& p : prefixes)
    if (name.startsWith(p)) return true;
  return false;
}

}  // namespace

class TestSystemFunctions : public QObject {
  Q_OBJECT

 private slots:
  void noZlibFunctionDefined_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("zel32") << QStringLiteral(ZEL_BIN_DIR "/zel32");
    QTest::newRow("zelbatch") << QStringLiteral(ZEL_BIN_DIR "/zelbatch");
  }
  void noZlibFunctionDefined() {
    QFETCH(QString, program);
    const QString nm = QStandardPaths::findExecutable(QStringLiteral("nm"));
    if (nm.isEmpty()) QSKIP("nm (binutils) is not installed");
    QVERIFY2(QFileInfo::exists(program), qPrintable(program));
    QProcess p;
    p.start(nm, {QStringLiteral("-D"), QStringLiteral("--defined-only"), program});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QStringList lines =
        QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The program does export symbols of its own (the list is read at all).
    QVERIFY(!lines.isEmpty());
    QStringList defined;
    for (const QString& line : lines) {
      const QString name = line.section(u' ', -1);
      if (IsZlibFunction(name)) defined << line;
    }
    QVERIFY2(defined.isEmpty(), qPrintable(defined.join(u'\n')));
  }
};

QTEST_MAIN(TestSystemFunctions)
#include "tst_systemfunctions.moc"
