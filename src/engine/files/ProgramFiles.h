#pragma once

#include <QString>

namespace zel {

// Where the program's own files are: its preferences file, its help file and the sample files.
//
// A program in a folder of its own (where the installer put it, or the build tree) keeps them
// all beside itself. A program installed system-wide (bin/zel32, with its help file in
// share/zelvo-graphics and none beside it) finds the help file and the samples there, and keeps
// its preferences in the user's configuration folder: $XDG_CONFIG_HOME/zelvo-graphics/, or
// ~/.config/zelvo-graphics/. So does any program whose folder it cannot write.
struct ProgramFiles {
  QString Preferences;  // the preferences file
  QString Help;         // the help file
  QString Samples;      // the folder of the sample files
  bool SystemWide = false;
  bool PreferencesBeside = true;  // the preferences file stands beside the program
  // The preferences file shipped with the program (beside it, or in the shared data folder when
  // installed system-wide) when the user's file is elsewhere; it seeds the user's file once.
  QString Shipped;
};

// The shared data folder of a program installed system-wide: <prefix>/share/zelvo-graphics for
// <prefix>/bin/zel32.
QString SharedDataFolderFor(const QString& programPath);

// The files of the program at `programPath`. `configHome` and `home` are the values of
// XDG_CONFIG_HOME and HOME; a relative or empty XDG_CONFIG_HOME means ~/.config.
ProgramFiles LocateProgramFiles(const QString& programPath, const QString& configHome,
                                const QString& home);
// The files of the running program. A preferences folder in the user's configuration folder
// is created here, so that saved preferences have a place to go, and the user's preferences file
// is seeded from the shipped one when there is none yet.
ProgramFiles LocateProgramFiles();

}  // namespace zel
