#include "app/text/TextF.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/core/MDIMainF.h"
#include "app/core/SharedPrinter.h"
#include "engine/core/SaveName.h"
#include "engine/core/Workspace.h"
#include "platform/Help.h"

namespace zel {

namespace {

const QString kNoName = QStringLiteral("NoName.txt");

// The selection as the file holds it: line breaks as LF, no-break spaces kept.
QString SelectedText(const QTextCursor& cursor) {
  QString text = cursor.selectedText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  return text;
}

// The memo sends the clipboard keys through the window's commands, so the keyboard and the Edit
// menu follow the same rules (the paste limit, a cut with nothing selected).
class TextMemo : public QPlainTextEdit {
 public:
  TextMemo(TTextF& form, QWidget* parent) : QPlainTextEdit(parent), form_(form) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->matches(QKeySequence::Cut)) {
      form_.Cut1Click();
    } else if (e->matches(QKeySequence::Copy)) {
      form_.Copy1Click();
    } else if (e->matches(QKeySequence::Paste)) {
      form_.Paste1Click();
    } else if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
               (e->modifiers() & Qt::ShiftModifier)) {
      // A soft line break would reach the file as U+2028 rather than a line end.
      textCursor().insertBlock();
      ensureCursorVisible();
    } else {
      QPlainTextEdit::keyPressEvent(e);
      return;
    }
    e->accept();
  }

  // Drops and the context menu's paste come here.
  void insertFromMimeData(const QMimeData* source) override {
    if (!source || !source->hasText()) return;
    textCursor().insertText(PasteText(source->text()));
    ensureCursorVisible();
  }

 private:
  TTextF& form_;
};

}  // namespace

TTextF::TTextF(TMDIMainF& mainForm, QWidget* parent)
    : ChildForm(mainForm, parent), ws_(mainForm.ws) {
  auto* memo = new TextMemo(*this, this);
  Memo1 = memo;
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setWordWrapMode(QTextOption::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo1->setTabChangesFocus(false);
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(17);
  Memo1->setFont(font);
  // Black text on white, as a page: set together, so that a dark desktop theme, which darkens
  // the background, cannot leave black text on near-black.
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  Memo1->setPalette(palette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
  setFocusProxy(Memo1);

  BuildMenus();
  FormCreate();
}

TTextF::~TTextF() {
  FormDestroy();
}

void TTextF::FormCreate() {
  MainForm().TextList.append(this);
  listed_ = true;
  setWindowTitle(kNoName);
  SetHelpContext(this, 500);
}

void TTextF::FormDestroy() {
  // While the main window itself is going its list may already be gone; it keeps no windows
  // past that point anyway.
  if (!ws_.Closing) Unlist();
}

void TTextF::Unlist() {
  if (!listed_) return;
  listed_ = false;
  MainForm().TextList.removeAll(this);
}

void TTextF::BuildMenus() {
  QMenu* file = AddMenuGroup(1, QStringLiteral("&File"), 500);
  AddCommonFileEntries(file);
  SaveText1 = file->addAction(QStringLiteral("&Save Text"), this, [this] { SaveText1Click(); });
  CloseText1 = file->addAction(QStringLiteral("&Close Text"), this, [this] { CloseText1Click(); });
  CloseText1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F3));
  file->addSeparator();
  Print1 = file->addAction(QStringLiteral("&Print Text"), this, [this] { Print1Click(); });
  PrintSetup1 =
      file->addAction(QStringLiteral("P&rint Setup..."), this, [this] { PrintSetup1Click(); });
  SetHelpContext(Print1, 1300);
  SetHelpContext(PrintSetup1, 1300);
  file->addSeparator();
  AddExitEntry(file);

  QMenu* edit = AddMenuGroup(2, QStringLiteral("&Edit"), 400);
  Cut1 = edit->addAction(QStringLiteral("Cu&t"), this, [this] { Cut1Click(); });
  Cut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  Copy1 = edit->addAction(QStringLiteral("&Copy"), this, [this] { Copy1Click(); });
  Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  Paste1 = edit->addAction(QStringLiteral("&Paste"), this, [this] { Paste1Click(); });
  Paste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
}

QStringList TTextF::Lines() const {
  // The raw text keeps no-break spaces as they are; the plain text would turn them into blanks.
  return MemoTextToLines(Memo1->document()->toRawText());
}

void TTextF::SetLines(const QStringList& lines) {
  Memo1->setPlainText(LinesToMemoText(lines));
}

void TTextF::AlignTabColumns() {
  const QFontMetricsF metrics(Memo1->font());
  qreal widest = 0;
  for (const QString& line : Lines()) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i + 1 < fields.size(); ++i)
      widest = std::max(widest, metrics.horizontalAdvance(fields[i]));
  }
  if (widest > 0)
    Memo1->setTabStopDistance(std::ceil(widest + metrics.horizontalAdvance(QStringLiteral("   "))));
}

bool TTextF::Open(const QString& fileName) {
  TextReadResult r = ReadTextFile(fileName);
  if (!r.ok) {
    ws_.prompter.Message(MsgType::Error, r.error, mbOK);
    return false;
  }
  SetLines(r.lines);
  encoding_ = r.encoding;
  setWindowTitle(fileName);
  return true;
}

bool TTextF::WriteLines(const QString& fileName) {
  const QStringList lines = Lines();
  const TextEncoding encoding = EncodingForSave(lines, encoding_);
  const TextWriteResult r = WriteTextFile(fileName, lines, encoding);
  if (!r.ok) {
    ws_.prompter.Message(MsgType::Error, r.error, mbOK);
    return false;
  }
  // The caption names the file only once the text is really there.
  encoding_ = encoding;
  setWindowTitle(fileName);
  Memo1->document()->setModified(false);
  MainForm().NoteRecentFile(fileName, RecentKind::Text);
  return true;
}

void TTextF::SaveText1Click() {
  FileDialogRequest request;
  request.Filter = QStringLiteral("Text File|*.txt|Any File|*.*");
  request.FilterIndex = 1;
  request.FileName = Caption();
  request.HelpContext = 500;
  // Saving back to the window's own file needs no question.
  SaveNameQuestion question;
  question.OwnFile = Caption();
  if (const std::optional<QString> name = AskSaveName(ws_.prompter, request, question))
    WriteLines(*name);
}

void TTextF::CloseText1Click() {
  if (frame_)
    frame_->close();
  else
    close();
}

void TTextF::Print1Click() {
  MainForm().Printer().PrintTextCommand(this, Lines(), Memo1->font());
}

int TTextF::PrintTo(QPagedPaintDevice& device) {
  const int pages = PrintTextLines(device, Lines(), Memo1->font());
  if (pages == 0)
    ws_.prompter.Message(MsgType::Error, QStringLiteral("The printer could not be started."), mbOK);
  return pages;
}

void TTextF::PrintSetup1Click() {
  MainForm().Printer().PrintSetup(this);
}

void TTextF::Cut1Click() {
  QTextCursor cursor = Memo1->textCursor();
  QGuiApplication::clipboard()->setText(SelectedText(cursor));
  if (cursor.hasSelection()) {
    cursor.removeSelectedText();
    Memo1->setTextCursor(cursor);
  }
}

void TTextF::Copy1Click() {
  QGuiApplication::clipboard()->setText(SelectedText(Memo1->textCursor()));
}

void TTextF::Paste1Click() {
  const QString text = PasteText(QGuiApplication::clipboard()->text());
  QTextCursor cursor = Memo1->textCursor();
  cursor.insertText(text);
  Memo1->setTextCursor(cursor);
  Memo1->ensureCursorVisible();
}

void TTextF::FormActivate() {
  MainForm().NoteActiveChild(this);
}

void TTextF::closeEvent(QCloseEvent* event) {
  FormClose(event);
}

void TTextF::FormClose(QCloseEvent* event) {
  if (closeWithoutAsking_ || ConfirmDataLoss(ws_.prompter)) {
    Unlist();
    event->accept();
  } else {
    event->ignore();
  }
}

void TTextF::CloseWithoutAsking() {
  closeWithoutAsking_ = true;
  Unlist();
  // Deleted later: the command that closes everything may be running from this window's menu.
  QWidget* w = frame_ ? static_cast<QWidget*>(frame_.data()) : this;
  if (frame_) {
    if (QMdiArea* area = frame_->mdiArea()) area->removeSubWindow(frame_);
  }
  w->hide();
  w->deleteLater();
}

bool TTextF::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) WatchFrame();
  return ChildForm::event(e);
}

// The MDI frame around the window reports its activation; the window passes it on.
void TTextF::WatchFrame() {
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (frame == frame_) return;
  if (frame_) disconnect(frame_, nullptr, this, nullptr);
  frame_ = frame;
  if (!frame) return;
  frame->setAttribute(Qt::WA_DeleteOnClose);
  connect(frame, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
            if ((newState & Qt::WindowActive) && !(oldState & Qt::WindowActive)) FormActivate();
          });
}

}  // namespace zel
