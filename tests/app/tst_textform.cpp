/*
 * Exercises the text windows of the application by driving the real main window and comparing what
 * comes out. A test builds an App, opens a window by command or through OpenFile, acts on it by
 * menu handler or key press, then checks the text, the caption, the files on disk and the recorded
 * prompts. Dialog results and button answers are queued in a.p before the action that needs them,
 * and a.p.log afterwards gives the order of beeps, questions and file dialogs. The tests share one
 * temporary directory, the clipboard and the application palette, so they set these up before
 * relying on them.
 */
#include <QtTest>

#include <QClipboard>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "AppFixture.h"
#include "app/dialogs/DialogLook.h"
#include "app/text/TextF.h"
#include "platform/Help.h"

using namespace zel;

namespace {

struct App : AppFixture {
  App() : AppFixture(QSize()) {}
  // Goes through the main window's own command and returns the newest entry of TextList. It is
  // null when the list is empty, so when the command is refused with windows already open it
  // returns an older window. The limit test therefore calls NewText1Click directly for the
  // eleventh window.
  TTextF* NewText() {
    main.NewText1Click();
    return main.TextList.isEmpty() ? nullptr : main.TextList.last();
  }
};

// Replaces any earlier file of that name and returns the path, or an empty string when opening
// fails or fewer bytes are written. The file is not opened in text mode, so the line ends reach
// the disk exactly as given.
QString WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
  return path;
}

// The marker for a file that cannot be opened keeps a missing file from comparing equal to an
// empty one.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

const QString kDataLoss = QStringLiteral("Possible data loss. Continue?");

}  // namespace

// Windows do not carry over from one test to the next because each App is local to its function,
// but files in dir_ do. Tests that depend on a file's content or absence write or remove it first.
class TestTextForm : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the tests; when it fails, Qt Test does not run the others, which could not
  // write their files.
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void newTextWindow() {
    App a;
    TTextF* t = a.NewText();
    QVERIFY(t);
    QCOMPARE(a.main.TextList.size(), 1);
    QCOMPARE(t->Caption(), QString("NoName.txt"));
    QCOMPARE(t->windowTitle(), QString("NoName.txt"));
    QVERIFY(t->Lines().isEmpty());
    QPlainTextEdit* m = t->Memo1;
    QCOMPARE(m->font().family(), QString("Arial"));
    QVERIFY(m->font().bold());
    // QFont::pixelSize() gives -1 for a font sized in points, so this also checks that the size
    // was set in pixels.
    QCOMPARE(m->font().pixelSize(), 17);
    QCOMPARE(m->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(m->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(m->frameShape(), QFrame::NoFrame);
    QVERIFY(!m->tabChangesFocus());
    QCOMPARE(HelpContextOf(t), 500);
    // The form sits directly inside its MDI frame, and other tests reach the frame the same way to
    // activate or close a window.
    auto* frame = qobject_cast<QMdiSubWindow*>(t->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->windowTitle(), QString("NoName.txt"));
  }

  // Under a dark desktop theme the text stays readable: the memo's text and background are set
  // together, not the one set and the other left to the theme.
  void readableUnderADarkTheme() {
    // The palette belongs to the whole application, so it is put back at the end, after the inner
    // block has destroyed the window made under the dark one.
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(25, 25, 25));
    dark.setColor(QPalette::Text, Qt::white);
    QApplication::setPalette(dark);
    {
      App a;
      TTextF* t = a.NewText();
      QVERIFY(t);
      t->Memo1->setFocus();
      QTest::keyClicks(t->Memo1, "Readable");
      QCOMPARE(t->Memo1->toPlainText(), QString("Readable"));
      const QPalette p = t->Memo1->palette();
      const QColor text = p.color(QPalette::Text);
      const QColor base = p.color(QPalette::Base);
      QVERIFY2(ContrastRatio(text, base) >= 4.5, qPrintable(text.name() + " on " + base.name()));
      // What reaches the screen: the background drawn is that Base.
      const QImage shot = t->Memo1->viewport()->grab().toImage();
      // The pixel lies two in from the bottom right corner, away from the short word typed at the
      // top left, so it shows background and not a letter.
      QCOMPARE(shot.pixelColor(shot.width() - 2, shot.height() - 2).rgb(), base.rgb());
    }
    QApplication::setPalette(saved);
  }

  void menus() {
    App a;
    TTextF* t = a.NewText();
    const auto& groups = t->MenuGroups();
    QCOMPARE(int(groups.size()), 2);
    QCOMPARE(groups[0].group, 1);
    QCOMPARE(groups[0].menu->title(), QString("&File"));
    QCOMPARE(EntryTexts(groups[0].menu),
             (QStringList{"&New  Data", "New  &Text", "&Open", "&Import Data...", "&Save Text",
                          "&Close Text", "-", "&Print Text", "P&rint Setup...", "-", "E&xit"}));
    QCOMPARE(groups[1].group, 2);
    QCOMPARE(groups[1].menu->title(), QString("&Edit"));
    QCOMPARE(EntryTexts(groups[1].menu), (QStringList{"Cu&t", "&Copy", "&Paste"}));
    QCOMPARE(t->CloseText1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F3));
    // Index 2 is the &Open entry of the list above, and separators take up an index too.
    QCOMPARE(groups[0].menu->actions()[2]->shortcut(), QKeySequence(Qt::Key_F3));
    QCOMPARE(t->Cut1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(t->Copy1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    QCOMPARE(t->Paste1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    QCOMPARE(HelpContextOf(groups[0].menu), 500);
    QCOMPARE(HelpContextOf(groups[1].menu), 400);
    QCOMPARE(HelpContextOf(t->Print1), 1300);
    QCOMPARE(HelpContextOf(t->PrintSetup1), 1300);
    QCOMPARE(HelpContextOf(t->SaveText1, groups[0].menu), 500);
    // The File menu's New Text is the main window's command.
    groups[0].menu->actions()[1]->trigger();
    // Index 1 is New &Text, so triggering it takes the count from one window to two.
    QCOMPARE(a.main.TextList.size(), 2);
  }

  void activationNoted() {
    App a;
    TTextF* first = a.NewText();
    TTextF* second = a.NewText();
    // The older window is activated first and the newer one afterwards, so both checks follow a
    // real change and neither can pass on what creating the windows left behind.
    a.main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    QCOMPARE(a.main.CurrentChild, first);
    QCOMPARE(a.main.CurrentChildClass, &TTextF::staticMetaObject);
    a.main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
    QCOMPARE(a.main.CurrentChild, second);
  }

  // The window reports its own activation, whoever else listens to the MDI area.
  void formActivateNotesTheChild() {
    App a;
    TTextF* first = a.NewText();
    a.NewText();
    // A null slot removes all connections from this signal to the main window, which leaves the
    // form as the one that can report the activation.
    QObject::disconnect(a.main.MdiArea(), &QMdiArea::subWindowActivated, &a.main, nullptr);
    // Clears the noted child, so the value checked below has to come from the activation that
    // follows.
    a.main.NoteActiveChild(nullptr);
    a.main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    QCOMPARE(a.main.CurrentChild, first);
  }

  void bigFilesOpenWhole_data() {
    QTest::addColumn<int>("lineLength");
    QTest::addColumn<int>("lineCount");
    QTest::newRow("a line of a million characters") << 1'000'000 << 1;
    // With its two line-end bytes a row is 42 bytes, so this file has 8.4 million bytes, against
    // 1,000,002 for the single long line. One row strains the length of a line, the other the
    // number of lines.
    QTest::newRow("200000 short lines") << 40 << 200'000;
  }
  void bigFilesOpenWhole() {
    QFETCH(int, lineLength);
    QFETCH(int, lineCount);
    QByteArray line(lineLength, 'q');
    line += "\r\n";
    const QString path = WriteFile(dir_.filePath("big.txt"), line.repeated(lineCount));
    App a;
    QElapsedTimer timer;
    timer.start();
    a.main.OpenFile(path, 3);
    QCOMPARE(a.main.TextList.size(), 1);
    // Lets the pending layout and paint events run inside the measured time. The time is only
    // logged, so a slow machine does not fail the test.
    QCoreApplication::processEvents();
    const QStringList lines = a.main.TextList.first()->Lines();
    qInfo("open, show and read back: %lld ms", timer.elapsed());
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(lines.first().size(), lineLength);
  }

  void capOfTen() {
    App a;
    for (int i = 0; i < 10; ++i)
      QVERIFY(a.NewText());
    // The tenth window is still allowed without a beep; the refusal starts with the eleventh.
    QCOMPARE(a.p.beeps, 0);
    a.main.NewText1Click();
    QCOMPARE(a.main.TextList.size(), 10);
    QCOMPARE(a.p.log, (QStringList{"beep", "Sorry the number of Text files is LIMITED to 10."}));
    QCOMPARE(a.p.messages[0].type, MsgType::Error);
    QCOMPARE(a.p.messages[0].buttons, MsgButtons(mbOK));
    // Opening a file as text is refused the same way.
    a.p.Clear();
    const QString path = WriteFile(dir_.filePath("cap.txt"), "x\r\n");
    a.main.OpenFile(path, 3);
    QCOMPARE(a.main.TextList.size(), 10);
    QCOMPARE(a.p.log, (QStringList{"beep", "Sorry the number of Text files is LIMITED to 10."}));
    // Closing one makes room again.
    a.p.answers = {mbYes};
    // Closing asks first and takes the queued Yes. The window leaves TextList at once, so the
    // count is 9 without waiting for events.
    a.main.TextList.first()->CloseText1Click();
    QCOMPARE(a.main.TextList.size(), 9);
    QVERIFY(a.NewText());
    QCOMPARE(a.main.TextList.size(), 10);
  }

  void saveProposesCaption() {
    App a;
    TTextF* t = a.NewText();
    t->SetLines({"first", "", "third"});
    const QString path = dir_.filePath("saved.txt");
    // The file must not exist, or the save would ask about overwriting and the log would hold more
    // than the dialog.
    QFile::remove(path);
    // An entry stands for one file dialog: whether it was accepted, and the name chosen. The
    // request the form made is kept in fileRequests.
    a.p.files = {{true, path}};
    t->SaveText1Click();
    QCOMPARE(int(a.p.fileRequests.size()), 1);
    QCOMPARE(a.p.fileRequests[0].FileName, QString("NoName.txt"));
    QCOMPARE(a.p.fileRequests[0].Filter, QString("Text File|*.txt|Any File|*.*"));
    QCOMPARE(a.p.log, QStringList{"save"});  // a new file: no question
    // Every line is ended by CR LF, the last one included, and the empty middle line becomes a
    // bare CR LF.
    QCOMPARE(ReadFile(path), QByteArray("first\r\n\r\nthird\r\n"));
    QCOMPARE(t->Caption(), path);
    // The next save proposes the new name.
    a.p.Clear();
    a.p.files = {{false, {}}};
    t->SaveText1Click();
    QCOMPARE(a.p.fileRequests[0].FileName, path);
  }

  void cancelledSaveWritesNothing() {
    App a;
    TTextF* t = a.NewText();
    t->SetLines({"x"});
    a.p.files = {{false, {}}};
    t->SaveText1Click();
    QCOMPARE(a.p.log, QStringList{"save"});
    QCOMPARE(t->Caption(), QString("NoName.txt"));
  }

  void sameNameSavesWithoutQuestion() {
    App a;
    const QString path = WriteFile(dir_.filePath("own.txt"), "old\r\n");
    a.main.OpenFile(path, 3);
    TTextF* t = a.main.TextList.last();
    QCOMPARE(t->Caption(), path);
    QCOMPARE(t->Lines(), QStringList{"old"});
    t->SetLines({"new", "lines"});
    // The chosen path equals the caption, so the existing file is the window's own and is replaced
    // without a question or beep.
    a.p.files = {{true, path}};
    t->SaveText1Click();
    QCOMPARE(a.p.log, QStringList{"save"});
    QCOMPARE(a.p.beeps, 0);
    QCOMPARE(ReadFile(path), QByteArray("new\r\nlines\r\n"));
  }

  void otherExistingFileAsks_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("yes") << true;
    QTest::newRow("no, back to the dialog") << false;
  }
  void otherExistingFileAsks() {
    QFETCH(bool, overwrite);
    App a;
    // Written again for each row, since the "yes" row leaves "mine" in the file and the "no" row
    // must find "keep".
    const QString other = WriteFile(dir_.filePath("other.txt"), "keep\r\n");
    TTextF* t = a.NewText();
    t->SetLines({"mine"});
    // The second entry cancels the dialog that comes back after No; without it the save would have
    // no scripted way out. The "yes" row does not reach it.
    a.p.files = {{true, other}, {false, {}}};
    a.p.answers = {overwrite ? mbYes : mbNo};
    t->SaveText1Click();
    const QString question = "The File  " + other + "  already exists overwrite it?";
    if (overwrite) {
      QCOMPARE(a.p.log, (QStringList{"save", "beep", question}));
      QCOMPARE(ReadFile(other), QByteArray("mine\r\n"));
      QCOMPARE(t->Caption(), other);
    } else {
      QCOMPARE(a.p.log, (QStringList{"save", "beep", question, "save"}));
      // The reopened dialog proposes the name just refused, not the caption, which is still
      // NoName.txt.
      QCOMPARE(a.p.fileRequests[1].FileName, other);
      QCOMPARE(ReadFile(other), QByteArray("keep\r\n"));
      QCOMPARE(t->Caption(), QString("NoName.txt"));
    }
    QCOMPARE(a.p.messages[0].type, MsgType::Warning);
    QCOMPARE(a.p.messages[0].buttons, MsgButtons(mbYes | mbNo));
  }

  void failedSaveReportedAndCaptionKept() {
    App a;
    TTextF* t = a.NewText();
    t->SetLines({"x"});
    // The directories do not exist, so creating the file fails. No overwrite question comes first,
    // as there is no file at that path.
    const QString bad = dir_.filePath("no/such/dir/x.txt");
    a.p.files = {{true, bad}};
    t->SaveText1Click();
    QCOMPARE(int(a.p.messages.size()), 1);
    QCOMPARE(a.p.messages[0].type, MsgType::Error);
    QVERIFY2(a.p.messages[0].text.startsWith("Cannot create file \"" + bad + "\"."),
             qPrintable(a.p.messages[0].text));
    QCOMPARE(t->Caption(), QString("NoName.txt"));
  }

  // A file opened as text and saved under its own name comes back byte for byte.
  void openedFileWrittenBackUnchanged_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Kept apart from the bytes read because the line-feed row does not come back the same:
    // "a\nb\n" is written as "a\r\nb\r\n".
    QTest::addColumn<QByteArray>("written");
    const QByteArray gra(
        "Zelvo Graphics\r\n 1.00000000000000E+0000\r\n\r\n"
        "-2.50000000000000E-0003\r\nMain\ttitle\r\n");
    QTest::newRow("graph file") << "work.gra" << gra << gra;
    // A0 and E9 here are not valid UTF-8 and must come back as single bytes, while the next row's
    // three bytes form one UTF-8 character. Both rows pass only if saving uses the encoding the
    // file was read with.
    QTest::newRow("latin-1, no-break space")
        << "latin.txt" << QByteArray("a\xA0\xE9\r\n\r\n") << QByteArray("a\xA0\xE9\r\n\r\n");
    QTest::newRow("utf-8") << "utf8.txt" << QByteArray("\xE2\x82\xAC\r\n")
                           << QByteArray("\xE2\x82\xAC\r\n");
    QTest::newRow("linux line ends")
        << "lf.txt" << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
  }
  void openedFileWrittenBackUnchanged() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, written);
    App a;
    const QString path = WriteFile(dir_.filePath(name), bytes);
    a.main.OpenFile(path, 3);
    QCOMPARE(a.main.TextList.size(), 1);
    TTextF* t = a.main.TextList.first();
    QCOMPARE(t->Caption(), path);
    a.p.files = {{true, path}};
    t->SaveText1Click();
    QCOMPARE(a.p.log, QStringList{"save"});
    QCOMPARE(ReadFile(path), written);
  }

  void graphFileShownAsText() {
    App a;
    const QString path = WriteFile(dir_.filePath("shown.gra"), "line one\r\n  two\r\n");
    a.main.OpenFile(path, 4);
    QCOMPARE(a.main.TextList.size(), 1);
    QCOMPARE(a.main.TextList.first()->Lines(), (QStringList{"line one", "  two"}));
    // The final line end leaves an empty last line in the memo, which Lines() does not report: two
    // entries there, but a closing newline here.
    QCOMPARE(a.main.TextList.first()->Memo1->toPlainText(), QString("line one\n  two\n"));
  }

  void failedOpenKeepsTextAndCaption_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    QTest::newRow("missing") << "missing.txt"
                             << "Cannot open file";
    QTest::newRow("directory") << "."
                               << "Cannot open file";
    QTest::newRow("binary") << "binary.bmp"
                            << "The file";
  }
  void failedOpenKeepsTextAndCaption() {
    QFETCH(QString, name);
    QFETCH(QString, start);
    // The length is passed because the constructor would otherwise stop at the first zero byte and
    // the file would hold just "BM".
    WriteFile(dir_.filePath("binary.bmp"), QByteArray("BM\0\0\0", 5));
    App a;
    TTextF* t = a.NewText();
    t->SetLines({"abc"});
    QVERIFY(!t->Open(dir_.filePath(name)));
    QCOMPARE(int(a.p.messages.size()), 1);
    QCOMPARE(a.p.messages[0].type, MsgType::Error);
    QCOMPARE(a.p.messages[0].buttons, MsgButtons(mbOK));
    QVERIFY2(a.p.messages[0].text.startsWith(start), qPrintable(a.p.messages[0].text));
    // A failed Open must leave the window as it was, so the old text and caption are checked after
    // the message.
    QCOMPARE(t->Lines(), QStringList{"abc"});
    QCOMPARE(t->Caption(), QString("NoName.txt"));
  }

  void closeAsksEvenWhenUnchanged_data() {
    QTest::addColumn<bool>("viaFrame");
    QTest::newRow("menu Close Text") << false;
    QTest::newRow("close box") << true;
  }
  void closeAsksEvenWhenUnchanged() {
    QFETCH(bool, viaFrame);
    App a;
    // The QPointer turns null when the form is destroyed, which lets the test tell a window that
    // has left the list from one that is really gone.
    QPointer<TTextF> t = a.NewText();
    auto close = [&] {
      if (viaFrame)
        qobject_cast<QMdiSubWindow*>(t->parentWidget())->close();
      else
        t->CloseText1Click();
    };
    a.p.answers = {mbAbort};
    close();
    QCOMPARE(a.p.log, QStringList{kDataLoss});
    QCOMPARE(a.p.messages[0].type, MsgType::Warning);
    QCOMPARE(a.p.messages[0].buttons, MsgButtons(mbYes | mbAbort));
    // Pending events run before the checks, so a deletion queued by mistake after Abort would show
    // up here.
    App::Settle();
    QVERIFY(t);
    QCOMPARE(a.main.TextList.size(), 1);
    QVERIFY(t->parentWidget()->isVisible());

    a.p.answers = {mbYes};
    close();
    QCOMPARE(a.p.log, (QStringList{kDataLoss, kDataLoss}));
    // Checked before Settle(): the form leaves the list during the close itself, while its
    // destruction and that of its frame are checked after events have run.
    QVERIFY(a.main.TextList.isEmpty());
    App::Settle();
    QVERIFY(!t);
    QVERIFY(a.main.MdiArea()->subWindowList().isEmpty());
  }

  void closeAllDoesNotAsk() {
    App a;
    QPointer<TTextF> t1 = a.NewText();
    QPointer<TTextF> t2 = a.NewText();
    // With true the text windows are closed too, and the empty log shows that they skip the
    // question their own close would ask.
    a.main.CloseAll(true);
    QVERIFY(a.p.log.isEmpty());
    QVERIFY(a.main.TextList.isEmpty());
    App::Settle();
    QVERIFY(!t1 && !t2);
    QVERIFY(a.main.MdiArea()->subWindowList().isEmpty());
    // Data windows only: text windows stay.
    QVERIFY(a.NewText());
    a.main.CloseAll(false);
    QCOMPARE(a.main.TextList.size(), 1);
  }

  void mainWindowCloseAsksOnceForTextWindows() {
    App a;
    QPointer<TTextF> t = a.NewText();
    a.p.answers = {mbYes};
    // close() returns true only when the main window accepts it. One Yes is queued and one
    // question expected, so the text window must not ask again as it is closed in turn.
    QVERIFY(a.main.close());
    QCOMPARE(a.p.log, QStringList{kDataLoss});
    QVERIFY(a.main.TextList.isEmpty());
    App::Settle();
    QVERIFY(!t);
  }

  void cutWithNothingSelected() {
    App a;
    TTextF* t = a.NewText();
    t->SetLines({"abc"});
    QClipboard* clip = QGuiApplication::clipboard();
    // Qt's own cut leaves the clipboard alone when nothing is selected. Here it has to end up
    // empty, which shows only if it held something before.
    clip->setText("previous");
    t->Cut1Click();
    QCOMPARE(clip->text(), QString());
    QCOMPARE(t->Lines(), QStringList{"abc"});
    // The keyboard's cut follows the same rule.
    clip->setText("previous");
    // The key goes to the memo and not to the menu handler, so the memo itself has to apply the
    // rule.
    QTest::keyClick(t->Memo1, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(clip->text(), QString());
    QCOMPARE(t->Lines(), QStringList{"abc"});
  }

  void cutCopyPasteSelection() {
    App a;
    TTextF* t = a.NewText();
    t->SetLines({"one", "two"});
    QTextCursor c = t->Memo1->textCursor();
    c.setPosition(2);
    c.setPosition(5, QTextCursor::KeepAnchor);  // "e", the break, "t"
    t->Memo1->setTextCursor(c);
    t->Copy1Click();
    QClipboard* clip = QGuiApplication::clipboard();
    QCOMPARE(clip->text(), QString("e\nt"));
    QCOMPARE(t->Lines(), (QStringList{"one", "two"}));
    t->Cut1Click();
    QCOMPARE(clip->text(), QString("e\nt"));
    // Cutting positions 2 to 5 of "one\ntwo" removes the break as well and joins "on" and "wo".
    // The cursor stays at 2, so pasting there restores both lines.
    QCOMPARE(t->Lines(), QStringList{"onwo"});
    t->Paste1Click();
    QCOMPARE(t->Lines(), (QStringList{"one", "two"}));
    // The cursor now stands after the "t" just pasted. The CR LF must count as one break, giving
    // "tA" and "Bwo" with no empty line between.
    clip->setText("A\r\nB");
    t->Paste1Click();
    QCOMPARE(t->Lines(), (QStringList{"one", "tA", "Bwo"}));
    // A no-break space is copied as it stands.
    const QString nbsp = QString("x") + QChar(QChar::Nbsp) + "y";
    t->SetLines({nbsp});
    t->Memo1->selectAll();
    t->Copy1Click();
    // The newline is there because SetLines ends the last line too and selectAll takes that break
    // in. Qt's toPlainText() turns no-break spaces into ordinary ones, so the copied text cannot
    // simply come from it.
    QCOMPARE(clip->text(), nbsp + "\n");
  }

  // The real dialogs come up (without a page range: the whole text always prints); cancelling
  // them prints nothing.
  void printDialogsCancelled() {
    App a;
    TTextF* t = a.NewText();
    t->SetLines({"x"});
    // Starts as true so that the check at the end also fails when no QPrintDialog was seen at all.
    bool pageRangeOffered = true;
    int dialogs = 0;
    auto rejectNext = [&] {
      // The dialog blocks the click that opens it, so the rejection is queued beforehand and fires
      // from the dialog's own event loop. If no dialog is up by then, nothing is counted and the
      // total of two is missed.
      QTimer::singleShot(0, t, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        ++dialogs;
        if (auto* p = qobject_cast<QPrintDialog*>(d))
          pageRangeOffered = p->testOption(QAbstractPrintDialog::PrintPageRange);
        d->reject();
      });
    };
    rejectNext();
    t->Print1Click();
    rejectNext();
    t->PrintSetup1Click();
    QCOMPARE(dialogs, 2);
    QVERIFY(!pageRangeOffered);
    QVERIFY(a.p.log.isEmpty());
  }

  void pasteCutTo99999_data() {
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("menu") << false;
    QTest::newRow("keyboard") << true;
  }
  void pasteCutTo99999() {
    QFETCH(bool, keyboard);
    App a;
    TTextF* t = a.NewText();
    // 150000 characters are offered and the first 99999 kept. The menu handler and the memo's key
    // handling are separate ways in, so both are tried.
    QGuiApplication::clipboard()->setText(QString(150000, u'z'));
    if (keyboard)
      QTest::keyClick(t->Memo1, Qt::Key_V, Qt::ControlModifier);
    else
      t->Paste1Click();
    QCOMPARE(t->Lines(), QStringList{QString(99999, u'z')});
  }

  void tabAndShiftEnter() {
    App a;
    TTextF* t = a.NewText();
    t->Memo1->setFocus();
    QTest::keyClick(t->Memo1, Qt::Key_A);
    QTest::keyClick(t->Memo1, Qt::Key_Tab);
    QTest::keyClick(t->Memo1, Qt::Key_B);
    QTest::keyClick(t->Memo1, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(t->Memo1, Qt::Key_C);
    // Tab has to insert a character instead of moving the focus. Shift+Enter has to give a
    // separate entry in Lines(), although Qt by default inserts a line separator within the same
    // paragraph.
    QCOMPARE(t->Lines(), (QStringList{"a\tb", "c"}));
  }

  void printsToAPagedDevice() {
    App a;
    TTextF* t = a.NewText();
    t->SetLines({"a", "b", "c"});
    const QString pdf = dir_.filePath("text.pdf");
    {
      // The writer must be destroyed before the size is read, since that finishes the PDF, and
      // before a second writer opens the same path.
      QPdfWriter writer(pdf);
      QCOMPARE(t->PrintTo(writer), 1);
    }
    QVERIFY(QFileInfo(pdf).size() > 0);
    t->SetLines(QStringList(500, "line"));
    QPdfWriter writer(pdf);
    // PrintTo returns the number of pages: three lines fit on one, 500 must run over onto more.
    QVERIFY(t->PrintTo(writer) > 1);
    QVERIFY(a.p.messages.empty());
  }

 private:
  // Removed with everything in it when the test object is destroyed, so the tests need not delete
  // their files.
  QTemporaryDir dir_;
};

// Supplies a main() that creates the QApplication the widgets need and runs the private slots. The
// moc output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestTextForm)
#include "tst_textform.moc"
