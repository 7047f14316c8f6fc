#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QAction;
class QApplication;
class QPushButton;
class QTextBrowser;
class QWidget;

namespace zel {

// The help system: a help file beside the program, topics addressed by context numbers, and a
// viewer window that shows the file at a topic. Widgets, menus and menu entries carry their
// context; F1 opens the topic of whatever the user is looking at.

// The contents topic, shown when nothing more specific applies.
inline constexpr int DefaultHelpContext = 100;

// The help file that belongs to a program: its path with the extension replaced by ".hlp", or
// ".hlp" appended when the file name has no extension ("/opt/zel/zel32" -> "/opt/zel/zel32.hlp").
QString HelpFilePathFor(const QString& programPath);
// The help file of the running program: beside it, or in share/zelvo-graphics when it is
// installed system-wide (ProgramFiles.h).
QString HelpFilePath();

// The help file in use; HelpFilePath() until SetHelpFile names another.
QString HelpFile();
void SetHelpFile(const QString& path);

// The anchor of a topic in the help file: "ctx" followed by the context number.
QString HelpAnchor(int context);

// Help contexts. 0 means "none of its own": a widget without one takes its parent's, a menu
// entry takes its sub-menu's, then its menu's.
void SetHelpContext(QWidget* w, int context);
int HelpContextOf(const QWidget* w);
void SetHelpContext(QAction* a, int context);
int HelpContextOf(const QAction* a);
// The context of an entry as seen in one particular menu (an entry may stand in several).
int HelpContextOf(const QAction* a, const QWidget* shownIn);

// What F1 means for a key press received by `target`: the highlighted entry of an open menu (or
// the menu itself), else the widget and its parents; DefaultHelpContext when none has one.
int HelpContextForKey(const QWidget* target);

enum class HelpResult { Shown, FileMissing };

// Opens the help viewer on the topic of `context` (the viewer is reused and scrolls to the new
// topic). A help file that cannot be read is reported to the user and the viewer stays closed.
HelpResult ShowHelp(int context);

// How a missing help file is reported; the default shows a warning box. Tests put a recorder in
// its place. Returns the handler it replaces; an empty function restores the default.
using HelpMessageHandler = std::function<void(const QString& text)>;
HelpMessageHandler SetHelpMessageHandler(HelpMessageHandler handler);

// Makes F1 open help in every window, dialog and open menu of the application.
void InstallHelpKey(QApplication& app);

// The help viewer: the help file in a browser with Contents, Back and Forward; Escape closes it.
class HelpViewer : public QDialog {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* parent = nullptr);

  // Shows the file at the topic of `context`, loading the file when it is not the one shown.
  void ShowTopic(const QString& file, int context);

  // The anchor of the topic shown last ("ctx1400"), and that topic's heading.
  QString CurrentAnchor() const;
  QString CurrentTopicTitle() const;
  QTextBrowser* Browser() const { return browser_; }

 private:
  void GoContents();

  QTextBrowser* browser_ = nullptr;
  QPushButton* contentsButton_ = nullptr;
  QPushButton* backButton_ = nullptr;
  QPushButton* forwardButton_ = nullptr;
};

// The viewer once help has been shown, else null.
HelpViewer* ActiveHelpViewer();

// The heading of the topic with `anchor` in an HTML help text (empty when there is none).
QString HelpTopicTitle(const QString& html, const QString& anchor);

}  // namespace zel
