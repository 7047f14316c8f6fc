#pragma once

#include <QByteArray>
#include <QString>

// The installer's own small layer over the desktop's services. On Windows an installer makes a
// Start-menu program group of shortcuts (.lnk files) and asks the shell to show the group; a
// freedesktop desktop offers the same through files:
// - the program group is a submenu, "Zelvo Graphics": a menu file merged into the
//   applications menu ($XDG_CONFIG_HOME/menus/applications-merged/zelvo-graphics.menu) and
//   its directory entry ($XDG_DATA_HOME/desktop-directories/zelvo-graphics.directory);
// - a shortcut is a desktop entry in the group's folder $XDG_DATA_HOME/applications/
//   zelvo-graphics/, named after its target (zel32.desktop, readme.desktop); the folder is
//   the vendor prefix of their ids (zelvo-graphics-zel32.desktop), so they cannot clash;
// - showing the group is opening that folder in the desktop's file manager.
namespace installer {

// The name of the program group as the menu shows it.
inline const QString kGroupName = QStringLiteral("Zelvo Graphics");

// The folders the menu entries go into, from XDG_DATA_HOME and XDG_CONFIG_HOME (or their
// defaults under HOME). `error` says why they cannot be found; then the paths are empty.
struct MenuFolders {
  QString Group;        // the group's desktop entries
  QString Directories;  // desktop-directories: the group's own entry
  QString Menus;        // menus/applications-merged: the menu file that makes the submenu
  QString Icons;        // the program's icon in the hicolor theme
  QString error;
};
MenuFolders FindMenuFolders();

// Creates the folders, ignoring any failure: they may exist, and what truly failed is reported
// when the files in them are written.
void CreateMenuFolders(const MenuFolders& folders);

// One argument of an Exec line, quoted so that it stands for exactly `arg`: in double quotes,
// with ", `, $ and \ escaped by a backslash and % doubled. Not yet escaped as a string value.
QString QuoteExecArgument(const QString& arg);
// A string value of a desktop entry: \ as \\, line breaks and tabs as \n, \r, \t, a leading
// blank as \s. False when `value` holds a control character no desktop entry can carry.
bool EscapeDesktopValue(const QString& value, QString& escaped);

// The file name of the shortcut to `target`: its file name with the last extension replaced by
// "desktop" (a name without a dot gets ".desktop" appended): "/x/readme.txt" -> "readme.desktop".
QString ShortcutFileName(const QString& target);

// What a shortcut starts: the program itself, or the desktop's viewer of a document.
enum class ShortcutKind { Program, Document };

// Writes the desktop entry that starts `target` (a program, or a document opened with
// xdg-open) in `workingFolder`, named `name` in the menu, into the group's folder. Returns its
// path; on failure returns an empty string and `error` names the file and the system's reason.
QString CreateShortcut(const MenuFolders& folders, const QString& target,
                       const QString& workingFolder, const QString& name, ShortcutKind kind,
                       QString& error);

// Writes the group's menu file, its directory entry and the program's icon.
bool CreateProgramGroup(const MenuFolders& folders, QString& error);

// Replaces `path` with `bytes` at once: written to a temporary file beside it, flushed to the
// disk, given `mode`, then renamed over it. 0 on success, else the system's error code.
int WriteFileAtomically(const QString& path, const QByteArray& bytes, unsigned mode);

// Copies the file `from` to `to` the same way, keeping its permission bits (a program stays
// runnable). 0 on success, else the system's error code; nothing half-written stays behind.
int CopyFileAtomically(const QString& from, const QString& to);

// The system's text for an error code.
QString SystemMessage(int code);

}  // namespace installer
