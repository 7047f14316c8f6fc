#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "app/core/ChildForm.h"
#include "engine/text/TextFile.h"

class QAction;
class QCloseEvent;
class QMdiSubWindow;
class QPagedPaintDevice;
class QPlainTextEdit;

namespace zel {

class Workspace;

// A text window: a plain-text editor for any file, with save, clipboard and printing. It lists
// itself in the main window's TextList for as long as it is open.
class TTextF : public ChildForm {
  Q_OBJECT
 public:
  explicit TTextF(TMDIMainF& mainForm, QWidget* parent = nullptr);
  ~TTextF() override;

  QPlainTextEdit* Memo1 = nullptr;

  // The window's file name: "NoName.txt" until a file is loaded or saved.
  QString Caption() const { return windowTitle(); }
  // The memo's lines as a file holds them.
  QStringList Lines() const;
  void SetLines(const QStringList& lines);
  // Sets the tab stops so that every tab-separated column of the lines starts at one place:
  // the widest field before a tab, and a little room, apart. For tables such as the Fit Report.
  void AlignTabColumns();
  // How the text is encoded when saved (the encoding of the file it came from).
  TextEncoding Encoding() const { return encoding_; }

  // Replaces the text by the file's lines and takes its name as caption. A file that cannot be
  // read is reported; the window then keeps its text and caption.
  bool Open(const QString& fileName);

  void SaveText1Click();
  void CloseText1Click();
  void Print1Click();
  void PrintSetup1Click();
  void Cut1Click();
  void Copy1Click();
  void Paste1Click();
  void FormActivate();

  // Prints the whole text on a device already set up; the number of pages, 0 on failure (which
  // has been reported).
  int PrintTo(QPagedPaintDevice& device);

  // Frees the window without the data-loss question (closing everything at once).
  void CloseWithoutAsking();

  // The window's menu entries, for the merged menu bar and for tests.
  QAction* SaveText1 = nullptr;
  QAction* CloseText1 = nullptr;
  QAction* Print1 = nullptr;
  QAction* Cut1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* Paste1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void FormCreate();
  void FormClose(QCloseEvent* event);
  void FormDestroy();
  void BuildMenus();
  void WatchFrame();
  bool WriteLines(const QString& fileName);
  void Unlist();

  Workspace& ws_;
  TextEncoding encoding_ = TextEncoding::Utf8;
  bool listed_ = false;
  bool closeWithoutAsking_ = false;
  QPointer<QMdiSubWindow> frame_;
};

}  // namespace zel
