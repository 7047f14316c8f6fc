#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "engine/core/Prompter.h"

namespace zel {

// The name of a workspace never loaded from or saved to a graph file.
inline const QString NoGraphFileName = QStringLiteral("NoName.gra");
// The name of a series never loaded from or saved to a data file.
inline const QString NoDataFileName = QStringLiteral("NoName.prn");

// The question of the data, bitmap, picture and text saves; %1 stands for the name.
inline const QString OverwriteQuestion =
    QStringLiteral("The File  %1  already exists overwrite it?");
// The graph save's own wording of it.
inline const QString GraphOverwriteQuestion =
    QStringLiteral("The File [ %1 ] already exists overwrite it?");

// What a save command asks before it writes.
struct SaveNameQuestion {
  QString Question = OverwriteQuestion;  // asked of an existing file, %1 for its name
  QString OwnFile;  // the file already open, saved over without a question (exact name)
  // The file name a choice stands for (a default extension added, say); none: the chosen name.
  std::function<QString(const FileDialogRequest&)> NameOf;
};

// Asks for the name to save under: a file that exists beeps and asks whether to overwrite it,
// and No asks for a name again. The name, or nothing when the file chooser was cancelled.
std::optional<QString> AskSaveName(Prompter& prompter, FileDialogRequest& request,
                                   const SaveNameQuestion& question = {});

// The name a save dialog proposes: the name without its extension, folders kept.
QString WithoutExtension(const QString& fileName);

}  // namespace zel
