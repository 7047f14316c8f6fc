// The question every save command asks before it writes over a file.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "engine/core/SaveName.h"

using namespace zel;

// Runs AskSaveName against scripted dialog and button answers, and checks WithoutExtension on
// plain strings. Each row of askSaveName_data is played in a temporary folder with real files,
// because the question depends on what exists on disk. The chosen names and buttons are queued in
// a ScriptedPrompter before the call; afterwards the returned name and the prompter's log are
// compared with the row. Both queues must end empty, so a row has to list exactly as many answers
// as the call uses up.
class TestSaveName : public QObject {
  Q_OBJECT

 private slots:
  void askSaveName_data() {
    // Names are in the test's folder; "old" and "own" exist there. The log spells the dialog
    // "save", a beep "beep" and the question "?name".
    QTest::addColumn<QString>("question");
    // Empty means that there is no own file.
    QTest::addColumn<QString>("ownFile");
    QTest::addColumn<QStringList>("chosen");  // the dialog's answers; "-" cancels
    // One button for each expected question, in the order asked.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("result");  // "-": nothing chosen
    QTest::addColumn<QStringList>("log");
    const QString plain = OverwriteQuestion;
    const QString graph = GraphOverwriteQuestion;
    QTest::newRow("cancel") << plain << "" << QStringList{"-"} << QList<int>{} << "-"
                            << QStringList{"save"};
    QTest::newRow("new file") << plain << "" << QStringList{"new"} << QList<int>{} << "new"
                              << QStringList{"save"};
    QTest::newRow("own file") << plain << "own" << QStringList{"own"} << QList<int>{} << "own"
                              << QStringList{"save"};
    // "OWN" and "own" differ only in case, and the question still comes: the own file is matched
    // case-sensitively.
    QTest::newRow("own file, other case asks")
        << plain << "OWN" << QStringList{"own"} << QList<int>{mbYes} << "own"
        << QStringList{"save", "beep", "?own"};
    QTest::newRow("yes") << plain << "" << QStringList{"old"} << QList<int>{mbYes} << "old"
                         << QStringList{"save", "beep", "?old"};
    // No opens the dialog again, and a refusal is not remembered: the same name is asked about a
    // second time, which uses two names and two buttons.
    QTest::newRow("no then yes") << plain << "own" << QStringList{"old", "old"}
                                 << QList<int>{mbNo, mbYes} << "old"
                                 << QStringList{"save", "beep", "?old", "save", "beep", "?old"};
    QTest::newRow("no then cancel") << plain << "" << QStringList{"old", "-"} << QList<int>{mbNo}
                                    << "-" << QStringList{"save", "beep", "?old", "save"};
    // One button is enough here, since "new" does not exist and the second choice returns without
    // a question.
    QTest::newRow("no then a new name")
        << graph << "" << QStringList{"old", "new"} << QList<int>{mbNo} << "new"
        << QStringList{"save", "beep", "?old", "save"};
    QTest::newRow("graph wording") << graph << "" << QStringList{"old"} << QList<int>{mbYes}
                                   << "old" << QStringList{"save", "beep", "?old"};
  }

  void askSaveName() {
    QFETCH(QString, question);
    QFETCH(QString, ownFile);
    QFETCH(QStringList, chosen);
    QFETCH(QList<int>, answers);
    QFETCH(QString, result);
    QFETCH(QStringList, log);
    QTemporaryDir dir;
    // Opening for writing creates the empty file, and f closes it at the end of each turn.
    for (const char* name : {"old", "own"}) {
      QFile f(dir.filePath(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    auto path = [&dir](const QString& name) { return dir.filePath(name); };
    ScriptedPrompter p;
    for (const QString& c : chosen)
      p.files.push_back({c != "-", c == "-" ? QString() : path(c), 0});
    for (int a : answers)
      p.answers.push_back(MsgButton(a));
    SaveNameQuestion q;
    q.Question = question;
    // An empty name must stay empty, because path would turn it into the folder itself.
    q.OwnFile = ownFile.isEmpty() ? QString() : path(ownFile);
    FileDialogRequest request;
    const std::optional<QString> name = AskSaveName(p, request, q);

    QCOMPARE(name.has_value(), result != "-");
    if (name) QCOMPARE(*name, path(result));
    QStringList expected;
    // Turns the short log into the real one: "?old" loses its mark, "old" becomes a full path, and
    // that path fills the placeholder in the row's question.
    for (const QString& entry : log)
      expected << (entry.startsWith('?') ? question.arg(path(entry.mid(1))) : entry);
    QCOMPARE(p.log, expected);
    // A button left over means that an expected question was never asked.
    QVERIFY(p.answers.empty());
    QVERIFY(p.files.empty());
  }

  // The name a choice stands for is the one checked and returned.
  void nameOfTheChoice() {
    QTemporaryDir dir;
    // Only g.png exists, not g, so a question can come only from checking the name that NameOf
    // makes.
    QFile f(dir.filePath("g.png"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    ScriptedPrompter p;
    p.files.push_back({true, dir.filePath("g"), 0});
    p.files.push_back({true, dir.filePath("h"), 0});
    p.answers.push_back(mbNo);
    SaveNameQuestion q;
    q.NameOf = [](const FileDialogRequest& r) { return r.FileName + ".png"; };
    FileDialogRequest request;
    // The choice g becomes g.png, which exists and is refused; h becomes h.png, which is free and
    // is returned without a question.
    QCOMPARE(AskSaveName(p, request, q), std::optional<QString>(dir.filePath("h.png")));
    QCOMPARE(p.log,
             (QStringList{"save", "beep",
                          "The File  " + dir.filePath("g.png") + "  already exists overwrite it?",
                          "save"}));
  }

  void withoutExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("no name") << "NoName.gra"
                             << "NoName";
    QTest::newRow("folders kept") << "/home/a/run1.GRA"
                                  << "/home/a/run1";
    QTest::newRow("relative folders kept") << "sub/run1.gra"
                                           << "sub/run1";
    QTest::newRow("last dot only") << "/a/b.c.prn"
                                   << "/a/b.c";
    // The last dot stands before the last slash, so it belongs to the folder and nothing is cut.
    QTest::newRow("dot in a folder") << "/a.d/run1"
                                     << "/a.d/run1";
    // A backslash ends a folder name too, whatever the platform.
    QTest::newRow("backslash folder") << "C:\\a.d\\run1"
                                      << "C:\\a.d\\run1";
    QTest::newRow("empty") << ""
                           << "";
  }

  void withoutExtension() {
    QFETCH(QString, name);
    QFETCH(QString, proposed);
    QCOMPARE(WithoutExtension(name), proposed);
  }
};

QTEST_GUILESS_MAIN(TestSaveName)
#include "tst_savename.moc"
