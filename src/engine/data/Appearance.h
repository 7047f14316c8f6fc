#pragma once

#include <QString>

namespace zel {

class Workspace;

// ---- Graph type ----

// Graph types of a series: 1 Line, 2 Bar, 3 Fit, 4 None, 5 Line & Bar, 6 Line & Fit, 7 Bar & Fit.
inline constexpr int GraphTypeCount = 7;
// True for the types that draw the fitted curve (Fit, Line & Fit, Bar & Fit).
bool GraphTypeNeedsFit(int graphType);
// The type a series falls back to when a type with a fit was chosen and no fit came of it:
// Line from Fit and Line & Fit, Bar from Bar & Fit. Other types stay.
int GraphTypeWithoutFit(int graphType);

// ---- Printer colour ----

// The printer colour items, "Default", "Black", "Red", "Green", "Blue", store these values in a
// series' PrintColor (2 stands for the series' own entry of the printer colour table).
inline constexpr int PrintColorItemCount = 5;
int PrintColorOfItem(int item);
// The item that shows a stored value; Default for 2 and for any value no item stores.
int PrintColorItemOf(int printColor);

// ---- Legend texts ----

// The Auto Label All buttons of the series title dialog.
enum class AutoLabel {
  SeriesNumber,  // "Series #" and each series' number
  TextNumber,    // the text, " #" and each series' number
  TextOnly,      // the same text for every series
  Clear,         // no title anywhere
};

// Labels every open series at once from the text of the current series' edit box. Returns
// false, after the beep alone, when a text button meets an empty text or one that already ends
// in "#" and the current series' number; nothing changes then. Otherwise `editText` becomes
// what the box shows afterwards.
bool ApplyAutoLabel(Workspace& ws, AutoLabel kind, int currentNumber, QString& editText);

// A text as the graph and the graph file show it: on one line, every line or paragraph break a
// paste can bring (CR, LF, VT, FF, NEL, U+2028, U+2029) turned into a blank.
QString OneLineText(const QString& text);

}  // namespace zel
