#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace zel {

class Series;
class TFitObj;
class Workspace;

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

// The Statistics texts of a fit, every number with 18 significant digits. A..F and their
// standard errors are empty for a coefficient the kind does not use; an error or the residual
// SD that n = m leaves undefined reads NoValue. All empty without a solved fit.
struct StatisticsTexts {
  std::array<QString, 6> Value, Error;
  QString R2, ResidualSD, Points, Freedom;
  // Kinds 6 and 7, fitted as a line in Ln(Y): the standard error of ln A, which the fit gives;
  // the error of A itself (Error[0]) is then A times it, to first order. Empty for other kinds.
  QString LnAError;
  // Kinds 6 to 8: what the errors, the SD and R² belong to; empty for the polynomials.
  QString Note;
};
inline const QString NoValue = QString(QChar(0x2014));
StatisticsTexts FitStatisticsTexts(TFitObj& fit);
// The coefficients a kind uses (2 to 6; 0 for None).
int CoefficientCount(int kind);

// The Fit Report: for every series with a fit shown, its title, equation, coefficients with
// their standard errors, R², residual SD, n and degrees of freedom. A fit whose statistics are
// not at hand (its coefficients came from elsewhere) is computed again first.
QStringList FitReportLines(Workspace& ws);

// Clear Fit: removes the fit and makes the graph type one without a fit; redraws.
void ClearFitCommand(Series& s);
// Fit Error %: refits, then shows in the YFit column the error of the fit in percent of Y.
// Nothing happens without a fit kind.
void FitErrorCommand(Series& s);

}  // namespace zel
