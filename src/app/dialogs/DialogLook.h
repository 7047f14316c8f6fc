#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QColor;
class QDialog;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

namespace zel {

class Series;
class TMDIMainF;
class TSpreadF;

// A font asked for by name; the system's nearest face stands in when it has none of the names.
QFont NamedFont(const QStringList& families, bool bold, int pixelSize = 0);
// The faces the dialogs ask for, with the metric twins and common faces that stand in for them.
QStringList TimesSpecialFaces();
QStringList AbadiFaces();
QStringList SansSerifFaces();

// The frame the graph settings dialogs share (scale, grid, log scale, preferences): name,
// caption, kept above the graph they change, modal, its help topic and the sans-serif face.
void SetUpSettingsDialog(QDialog& dialog, const QString& objectName, const QString& caption,
                         int helpContext);

// The large "Series #n" title of a per-series dialog.
QLabel* NewSeriesLabel(QWidget* parent);
// The title shows the text in the series' screen colour, on black or white, whichever that
// colour reads on (some series colours are white or yellow).
void ShowSeriesLabel(QLabel* label, int seriesNumber, const QString& text);

// The contrast ratio of two colours, from 1 (the same luminance) to 21 (black and white); text
// reads at 4.5 or more.
double ContrastRatio(const QColor& a, const QColor& b);

// Text in the series' screen colour that stays readable: plain on the dialog's background when
// the colour stands out from it (a contrast of 4.5 : 1 or more), otherwise on a black or white
// swatch, whichever that colour reads on.
void ColourSeriesText(QLabel* label, int seriesNumber);

// The current data window of a per-series dialog, restored to normal size when minimised.
TSpreadF* CurrentSeriesWindow(TMDIMainF& mainForm);
// The series of the current data window as it is, or null: what a per-series dialog's fields
// write to.
Series* CurrentSeries(const TMDIMainF& mainForm);

// A push button of a dialog that runs `click` when pressed.
QPushButton* NewButton(const QString& text, QWidget* parent, std::function<void()> click);
// A dialog's row of buttons in the given order; pushed to the right end when `right`.
QHBoxLayout* NewButtonRow(std::initializer_list<QPushButton*> buttons, bool right = false);

// Escape closes a dialog as Cancel only while a visible, enabled Cancel button says so; a
// dialog without one keeps its window. True when the key was taken here.
bool SwallowEscape(QKeyEvent* event, const QPushButton* cancel);

// Enter on a focused push button presses that button, as Space does; Enter in an edit field is
// left to the dialog, whose default button takes it. True when the key was taken here.
bool PressFocusedButton(QKeyEvent* event, const QWidget& dialog);

// The keys of a settings dialog whose Cancel button hides once its changes have been applied:
// SwallowEscape, then PressFocusedButton.
bool TakeSettingsDialogKey(QKeyEvent* event, const QWidget& dialog, const QPushButton* cancel);

// A button the dialog hides keeps its place: the others stay where they were, so a second click
// where it stood does not land on the button that would otherwise have moved there.
void KeepPlaceWhenHidden(QWidget* widget);

}  // namespace zel
