// What the preferences dialog accepts and when it rewrites the preferences file, on a workspace
// without any window.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "EngineFixture.h"
#include "ScriptedPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/files/PreferenceFields.h"

using namespace zel;

namespace {}  // namespace

class TestPreferenceFields : public QObject {
  Q_OBJECT

 private slots:
  // The fields shown for a stored PrinterOption; one from outside the choices shows as the
  // nearest colour.
  void fieldsShown_data() {
    QTest::addColumn<int>("printerOption");
    QTest::addColumn<int>("colour");
    QTest::addColumn<bool>("large");
    QTest::newRow("default") << 0 << 0 << false;
    QTest::newRow("dotted black") << 3 << 3 << false;
    QTest::newRow("large, default colour") << 4 << 0 << true;
    QTest::newRow("large, dotted black") << 7 << 3 << true;
    QTest::newRow("beyond the choices") << 9 << 3 << true;
    QTest::newRow("negative") << -1 << 0 << false;
  }
  void fieldsShown() {
    QFETCH(int, printerOption);
    QFETCH(int, colour);
    QFETCH(bool, large);
    ScriptedPrompter p;
    Workspace ws{p};
    ws.MaxDataIndex = 250;
    ws.BarWidth = 7;
    ws.PrinterOption = printerOption;
    const PreferenceFields f = PreferenceFieldsOf(ws);
    QCOMPARE(f.MaxDataIndex, QString("250"));
    QCOMPARE(f.BarWidth, QString("7"));
    QCOMPARE(f.Colour, colour);
    QCOMPARE(f.Large, large);
  }

  // OK: each field within its range is taken, a refused one beeps and keeps its value; the file
  // is rewritten only when something differs from what was shown.
  void take_data() {
    QTest::addColumn<QString>("maxText");
    QTest::addColumn<QString>("barText");
    QTest::addColumn<int>("colour");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QList<int>>("values");  // MaxDataIndex, BarWidth, PrinterOption after OK
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QByteArray>("file");  // empty: not written
    // Shown: 10, 1, PrinterOption 1 (Light Gray, default font).
    QTest::newRow("nothing changed")
        << "10"
        << "1" << 1 << false << QList<int>{10, 1, 1} << 0 << QByteArray();
    QTest::newRow("the same numbers written otherwise")
        << " +10 "
        << "01" << 1 << false << QList<int>{10, 1, 1} << 0 << QByteArray();
    QTest::newRow("largest data index") << "10000"
                                        << "1" << 1 << false << QList<int>{10000, 1, 1} << 0
                                        << QByteArray("10000\r\n1\r\n5\r\n1\r\n");
    QTest::newRow("data index 0") << "0"
                                  << "1" << 1 << false << QList<int>{10, 1, 1} << 1 << QByteArray();
    QTest::newRow("data index above 10000")
        << "10001"
        << "1" << 1 << false << QList<int>{10, 1, 1} << 1 << QByteArray();
    QTest::newRow("bar width 10") << "10"
                                  << "10" << 1 << false << QList<int>{10, 10, 1} << 0
                                  << QByteArray("10\r\n10\r\n5\r\n1\r\n");
    QTest::newRow("bar width 11") << "10"
                                  << "11" << 1 << false << QList<int>{10, 1, 1} << 1
                                  << QByteArray();
    QTest::newRow("bar width no number, data index taken")
        << "300"
        << "abc" << 1 << false << QList<int>{300, 1, 1} << 1
        << QByteArray("300\r\n1\r\n5\r\n1\r\n");
    QTest::newRow("both refused") << ""
                                  << "2.5" << 1 << false << QList<int>{10, 1, 1} << 2
                                  << QByteArray();
    QTest::newRow("other colour") << "10"
                                  << "1" << 2 << false << QList<int>{10, 1, 2} << 0
                                  << QByteArray("10\r\n1\r\n5\r\n2\r\n");
    QTest::newRow("dotted black and large")
        << "10"
        << "1" << 3 << true << QList<int>{10, 1, 7} << 0 << QByteArray("10\r\n1\r\n5\r\n7\r\n");
    QTest::newRow("no colour chosen is the first")
        << "10"
        << "1" << -1 << false << QList<int>{10, 1, 0} << 0 << QByteArray("10\r\n1\r\n5\r\n0\r\n");
  }
  void take() {
    QFETCH(QString, maxText);
    QFETCH(QString, barText);
    QFETCH(int, colour);
    QFETCH(bool, large);
    QFETCH(QList<int>, values);
    QFETCH(int, beeps);
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("zel32.cfg");
    ScriptedPrompter p;
    Workspace ws{p};
    ws.MaxDataIndex = 10;
    ws.BarWidth = 1;
    ws.CfgReserved = 5;
    ws.PrinterOption = 1;
    ws.LargeFontShown = false;
    QString message;
    QVERIFY(TakePreferences(ws, {maxText, barText, colour, large}, path, message));
    QCOMPARE((QList<int>{ws.MaxDataIndex, ws.BarWidth, ws.PrinterOption}), values);
    QCOMPARE(p.beeps, beeps);
    QCOMPARE(QFile::exists(path), !file.isEmpty());
    if (!file.isEmpty()) QCOMPARE(Contents(path), file);
    QVERIFY(message.isEmpty());
  }

  // The font is compared with what was shown, not with PrinterOption: a large font shown and
  // kept writes nothing, one taken back is written.
  void fontComparedWithTheShowing_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("written");
    QTest::newRow("large kept") << true << true << false;
    QTest::newRow("large taken back") << true << false << true;
    QTest::newRow("large chosen") << false << true << true;
  }
  void fontComparedWithTheShowing() {
    QFETCH(bool, shown);
    QFETCH(bool, large);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath("zel32.cfg");
    ScriptedPrompter p;
    Workspace ws{p};
    ws.PrinterOption = shown ? 6 : 2;
    ws.LargeFontShown = shown;
    QString message;
    QVERIFY(TakePreferences(ws, {"10", "1", 2, large}, path, message));
    QCOMPARE(QFile::exists(path), written);
    QCOMPARE(ws.PrinterOption, large ? 6 : 2);
  }

  // A file that cannot be written: the values are taken all the same, and the message says so.
  void writeFailureKeepsTheValues() {
    QTemporaryDir dir;
    const QString path = dir.filePath("no such folder/zel32.cfg");
    ScriptedPrompter p;
    Workspace ws{p};
    QString message;
    QVERIFY(!TakePreferences(ws, {"77", "3", 2, true}, path, message));
    QCOMPARE((QList<int>{ws.MaxDataIndex, ws.BarWidth, ws.PrinterOption}), (QList<int>{77, 3, 6}));
    QVERIFY2(message.startsWith(QStringLiteral("The file %1 could not be written: ").arg(path)),
             qPrintable(message));
    QVERIFY(message.endsWith('.'));
    QVERIFY(p.log.isEmpty());  // the dialog shows it, once it has closed
  }
};

QTEST_GUILESS_MAIN(TestPreferenceFields)
#include "tst_preferencefields.moc"
