#pragma once

#include <QString>

namespace zel {

struct FileDialogRequest;

// The user's own settings of the program, kept between runs: the main window's place, the tool
// bar, the recent files and the last folder of each file chooser. They live in a file of the
// user's settings folder ($XDG_CONFIG_HOME, ~/.config without it), never beside the program and
// never in a graph, data or preferences file.
QString UserSettingsPath();

// Whether a folder may open a file chooser: an absolute path to a readable folder, its links
// followed, outside the system's /proc, /sys and /dev, whose entries a chooser could block on
// (reading a kernel file, a device) each time it starts.
bool UsableDialogFolder(const QString& folder);

// The folder each file chooser showed last, kept in the user's settings file. A chooser is known
// by its title and filter.
class DialogFolders {
 public:
  explicit DialogFolders(QString settingsFile) : file_(std::move(settingsFile)) {}
  // The folder the chooser showed last, if it is still a usable one; empty otherwise.
  QString Folder(const FileDialogRequest& request) const;
  // The folder of the file chosen: at once for a file to open (MustExist), and for a file to
  // save only once a save into that folder has succeeded (a failed one leaves the folder kept
  // before). Unusable folders are never kept.
  void Remember(const FileDialogRequest& request, const QString& chosenFile) const;

 private:
  QString file_;
};

}  // namespace zel
