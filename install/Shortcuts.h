#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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
// Desktop entries and their folders are made only when Install runs.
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
  QString Mime;         // mime/packages: the graph file type, so that .gra files open the program
  QString error;
};
MenuFolders FindMenuFolders();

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

// The text of the desktop entry that starts `target` (a program, or a document opened with
// xdg-open) in `workingFolder`, named `name` in the menu. The program's entry takes the files
// it is given and opens graph files, as the Debian package's entry does. False, with `error`
// saying why, when the path cannot stand in a desktop entry.
bool ShortcutText(const QString& target, const QString& workingFolder, const QString& name,
                  ShortcutKind kind, QByteArray& text, QString& error);

// Writes that desktop entry into the group's folder. Returns its path; on failure returns an
// empty string and `error` names the file and the system's reason.
QString CreateShortcut(const MenuFolders& folders, const QString& target,
                       const QString& workingFolder, const QString& name, ShortcutKind kind,
                       QString& error);

// One file the installer writes whole: its path and its bytes.
struct PlannedFile {
  QString path;
  QByteArray bytes;
};
// The program group's own files: the program's icon, the group's directory entry, the menu
// file that makes the submenu and the graph file type, in that order.
QList<PlannedFile> ProgramGroupFiles(const MenuFolders& folders);

// The desktop finds file types, and the programs that open them, in databases compiled from
// mime/packages (update-mime-database) and from the applications' entries (mimeinfo.cache, by
// update-desktop-database): compiles both again after the program's entries came or went.
// A database in a folder of `madeFolders` (those the installations made) that describes
// nothing else any more is removed instead, so that the folder can go. Without the tools
// nothing is compiled.
void RefreshDesktopDatabases(const MenuFolders& folders, const QStringList& madeFolders = {});

// Replaces `path` with `bytes` at once: written to a temporary file beside it, flushed to the
// disk, given `mode`, then renamed over it. 0 on success, else the system's error code.
int WriteFileAtomically(const QString& path, const QByteArray& bytes, unsigned mode);

// Copies the file `from` to `to` the same way, keeping its permission bits (a program stays
// runnable). 0 on success, else the system's error code; nothing half-written stays behind.
int CopyFileAtomically(const QString& from, const QString& to);

// Copies the file `from` to a new temporary file in the folder `dir`, flushed to the disk and
// keeping its permission bits; `temp` gets its path, for a rename into place later. 0 on
// success, else the system's error code, and then no temporary file stays behind.
// `writing` tells whether the failure was the writing side's (the folder `dir`) rather than
// the reading of `from`.
int CopyToTemporary(const QString& from, const QString& dir, QString& temp, bool& writing);

// Writes `bytes` to a new temporary file in `dir` the same way.
int WriteTemporaryFile(const QString& dir, const QByteArray& bytes, unsigned mode, QString& temp);

// Creates `path` and every missing folder above it; `made` gets those it made, the outermost
// first. 0 on success (also when it exists), else the system's error code.
int MakeFolders(const QString& path, QStringList& made);

// The SHA-256 of a file's bytes in hexadecimal; empty when it cannot be read.
QString FileDigest(const QString& path);

// The system's text for an error code.
QString SystemMessage(int code);

}  // namespace installer
