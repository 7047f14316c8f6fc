#pragma once

#include <QString>

namespace zel {

class Workspace;

// PrinterOption packs the printer's minor-grid colour item (0 "Default (Gray)", 1 "Light Gray",
// 2 "Black", 3 "Dotted Black") and, added to it, LargeFontOption for the large printer font.
inline constexpr int LargeFontOption = 4;
inline constexpr int MinorGridColourCount = 4;

// What the preferences dialog shows and takes.
struct PreferenceFields {
  QString MaxDataIndex, BarWidth;
  int Colour = 0;  // the minor-grid colour item; none chosen counts as the first
  bool Large = false;
};

// The fields for the current preferences. A PrinterOption from outside the dialog's choices
// shows as the nearest colour item; OK then stores that.
PreferenceFields PreferenceFieldsOf(const Workspace& ws);

// OK of the preferences dialog. Each number field is taken when it is an integer within its
// range (MaxDataIndex 1..MaxDataIndexLimit, BarWidth 1..MaxBarWidth); otherwise it beeps and the
// value stays, and the other field is taken all the same. When a value or a printer choice
// differs from what was shown (the font compared with LargeFontShown), PrinterOption is packed
// anew and the file at `path` rewritten; when nothing changed the file is not touched. False
// when the file could not be written: the values in memory are changed all the same and
// `message` holds the text to show.
bool TakePreferences(Workspace& ws, const PreferenceFields& fields, const QString& path,
                     QString& message);

}  // namespace zel
