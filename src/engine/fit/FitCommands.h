#pragma once

#include <QString>
#include <array>

namespace zel {

class Series;
class TFitObj;

// The graph type a series takes when a fit of `kind` is chosen or confirmed (kind not 0), or
// when None is confirmed or the fit cleared (kind 0). Other graph types stay.
int GraphTypeForFit(int graphType, int kind);
void ApplyGraphTypeForFit(Series& s, int kind);

// The dialog's sample equation of a fit kind ("Y = A + B*X", …); empty for None.
QString SampleEquation(int kind);
// The texts of the coefficient labels A..F and R² (index 0..6) for the engine's kind: the
// labels the kind uses show "A = " … followed by the value; the others are empty.
std::array<QString, 7> CoefficientTexts(const TFitObj& fit);
// The items of the fit kind list, "None" to "Natural Log Fit".
const std::array<QString, 9>& FitKindNames();

// Clear Fit: removes the fit and makes the graph type one without a fit; redraws.
void ClearFitCommand(Series& s);
// Fit Error %: refits, then shows in the YFit column the error of the fit in percent of Y.
// Nothing happens without a fit kind.
void FitErrorCommand(Series& s);

}  // namespace zel
