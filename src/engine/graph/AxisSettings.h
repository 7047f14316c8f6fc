#pragma once

#include <QString>
#include <QStringView>

#include "engine/core/Real.h"

namespace zel {

class Workspace;

// ---- Axis limits ----

// The Multi-Scale choices, in the order the Scale dialog lists them.
enum MultiScaleChoice : int { MultiX = 0, MultiY = 1, MultiBoth = 2, MultiDisable = 3 };

// A logarithmic axis cannot be multi-scaled: true when the choice asks for one. With both axes
// logarithmic every choice is refused, "Disable" included.
bool MultiScaleRefused(const Workspace& ws, int choice);

// One limit as typed: blanks only is 0; a text that is no finite number beeps and keeps the
// limit (false).
bool ReadLimit(Workspace& ws, QStringView text, Real& limit);

// The six limit fields of the Scale dialog.
struct ScaleFields {
  QString XMax, XMin, YLMax, YLMin, YRMax, YRMin;
};

// Applies the Multi-Scale choice and the limits typed. The axes the choice multi-scales keep
// their limits; each other axis reads its two fields, and equal limits multi-scale that axis
// instead of collapsing it (the right Y axis starts from the left one's choice, not from its
// limits). A field that is no number beeps and keeps its limit; the others are read all the
// same. A maximum below its minimum is taken as typed.
void ApplyScale(Workspace& ws, int choice, const ScaleFields& fields);

// ---- Grid settings ----

// What the fields of a logarithmic axis show: it is divided by decades, not by these settings.
inline const QString LogGridText = QStringLiteral("Log");

// The ten grid fields of the Grid dialog.
struct GridFields {
  QString XMinor, XMajor, XTicks, XDec;
  QString YMinor, YMajor, YLTicks, YLDec, YRTicks, YRDec;
};

// The range a grid field accepts, and what an empty field stands for.
struct GridFieldRange {
  int Low, High, Empty;
};
inline constexpr GridFieldRange MinorRange{1, 10, 1};
inline constexpr GridFieldRange MajorRange{1, 20, 1};
inline constexpr GridFieldRange TicksRange{1, 20, 1};
inline constexpr GridFieldRange DecimalsRange{0, 8, 0};

// One grid field as typed: blanks only is the range's empty value; a text that is no integer or
// lies outside the range beeps and keeps the setting (false).
bool ReadGridSetting(Workspace& ws, QStringView text, GridFieldRange range, int& setting);

// The fields as the dialog shows them: the settings in decimal, LogGridText on the fields of a
// logarithmic axis.
GridFields GridFieldsOf(const Workspace& ws);

// Reads the fields into the settings: the X fields unless XMinor shows LogGridText, the Y
// fields unless YMinor does. Each refused field beeps and keeps its setting; the others are read
// all the same.
void ApplyGrid(Workspace& ws, const GridFields& fields);

// The View button: with both axes logarithmic it beeps and does nothing (false). Otherwise the
// fields are applied and every axis whose limits differ leaves the multi-scale mode, since a
// grid only shows on a fixed axis.
bool ViewGrid(Workspace& ws, const GridFields& fields);

}  // namespace zel
