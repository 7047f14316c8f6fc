#include "engine/fit/FitCommands.h"

#include <cmath>

#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/data/UndoHistory.h"
#include "engine/fit/FitObj.h"

namespace zel {

int GraphTypeForFit(int graphType, int kind) {
  if (kind != 0) {
    if (graphType == 1 || graphType == 4) return 3;
    if (graphType == 2 || graphType == 5) return 7;
    return graphType;
  }
  if (graphType == 3 || graphType == 6) return 1;
  if (graphType == 7) return 2;
  return graphType;
}

void ApplyGraphTypeForFit(Series& s, int kind) {
  s.GraphType = GraphTypeForFit(s.GraphType, kind);
}

QString SampleEquation(int kind) {
  switch (kind) {
    case 1:
      return QStringLiteral("Y = A + B*X");
    case 2:
      return QStringLiteral("Y = A + B*X + C*X^2");
    case 3:
      return QStringLiteral("Y = A + B*X + C*X^2 + D*X^3");
    case 4:
      return QStringLiteral("Y = A + B*X + C*X^2 + D*X^3 + E*X^4");
    case 5:
      return QStringLiteral("Y = A + B*X + C*X^2 + D*X^3 + E*X^4 + F*X^5");
    case 6:
      return QStringLiteral("Y = A*X^B");
    case 7:
      return QStringLiteral("Y = A*e^(B*X)");
    case 8:
      return QStringLiteral("Y = A + B*Ln(X)");
    default:
      return {};
  }
}

std::array<QString, 7> CoefficientTexts(const TFitObj& fit) {
  std::array<QString, 7> texts;
  const int kind = fit.FitKind;
  if (kind < 1 || kind > 8) return texts;
  static const char* const names[6] = {"A = ", "B = ", "C = ", "D = ", "E = ", "F = "};
  const int count = kind <= 5 ? kind + 1 : 2;
  for (int i = 0; i < count; ++i)
    texts[size_t(i)] = QLatin1String(names[i]) + NumToText(fit.Coef[size_t(i + 1)], 14);
  texts[6] = QStringLiteral("R^2 = ") + NumToText(fit.Coef[7], 14);
  return texts;
}

const std::array<QString, 9>& FitKindNames() {
  static const std::array<QString, 9> names = {QStringLiteral("None"),
                                               QStringLiteral("1st  Order Polynominal"),
                                               QStringLiteral("2nd Order Polynominal"),
                                               QStringLiteral("3rd  Order Polynominal"),
                                               QStringLiteral("4th  Order Polynominal"),
                                               QStringLiteral("5th  Order Polynominal"),
                                               QStringLiteral("Power Fit"),
                                               QStringLiteral("Exponential Fit"),
                                               QStringLiteral("Natural Log Fit")};
  return names;
}

int CoefficientCount(int kind) {
  if (kind >= 1 && kind <= 5) return kind + 1;
  return kind >= 6 && kind <= 8 ? 2 : 0;
}

StatisticsTexts FitStatisticsTexts(TFitObj& fit) {
  StatisticsTexts t;
  const FitStatistics& st = fit.Statistics();
  if (!st.Valid) return t;
  const int count = CoefficientCount(fit.FitKind);
  for (int j = 0; j < count; ++j) {
    t.Value[size_t(j)] = FullDigits(fit.Coef[size_t(j + 1)]);
    t.Error[size_t(j)] = st.Errors ? FullDigits(st.StdError[size_t(j + 1)]) : NoValue;
  }
  if (fit.FitKind == 6 || fit.FitKind == 7) {
    // The line's intercept is ln A: its error is the fit's, and A's own error follows from it
    // to first order, as a result is quoted.
    t.LnAError = t.Error[0];
    if (st.Errors) t.Error[0] = FullDigits(std::fabs(fit.Coef[1]) * st.StdError[1]);
  }
  t.R2 = FullDigits(fit.Coef[7]);
  t.ResidualSD = st.Errors ? FullDigits(st.ResidualSD) : NoValue;
  t.Points = QString::number(st.Points);
  t.Freedom = QString::number(st.Freedom);
  switch (fit.FitKind) {
    case 6:
      t.Note = QStringLiteral(
          "Errors, SD and R^2 belong to the line Ln(Y) = Ln(A) + B*Ln(X); the error of A is "
          "A times the SE of ln A, to first order.");
      break;
    case 7:
      t.Note = QStringLiteral(
          "Errors, SD and R^2 belong to the line Ln(Y) = Ln(A) + B*X; the error of A is A times "
          "the SE of ln A, to first order.");
      break;
    case 8:
      t.Note = QStringLiteral("Errors, SD and R^2 belong to the line in Ln(X) and Y.");
      break;
    default:
      break;
  }
  return t;
}

QStringList FitReportLines(Workspace& ws) {
  QStringList lines{QStringLiteral("Fit Report"), QStringLiteral("Graph file: ") + ws.GraFileName};
  static const char* const names[6] = {"A", "B", "C", "D", "E", "F"};
  bool any = false;
  for (Series* s : ws.SpreadList) {
    TFitObj& fit = s->FitObj;
    if (!s->FitShown || fit.FitKind == 0) continue;
    // Coefficients that came from elsewhere: the fit again, as the dialog does when shown. A
    // singular system (FitOK false) would only beep once more.
    if (fit.FitOK && !fit.Statistics().Valid) fit.RunFit();
    if (!s->FitShown || fit.FitKind == 0) continue;
    any = true;
    const StatisticsTexts t = FitStatisticsTexts(fit);
    lines << QString();
    QString title = QStringLiteral("Series %1").arg(s->SeriesNumber);
    if (!s->SeriesTitle.isEmpty()) title += QStringLiteral(": ") + s->SeriesTitle;
    lines << title;
    lines << FitKindNames()[size_t(fit.FitKind)] + QStringLiteral(":  ") +
                 SampleEquation(fit.FitKind);
    if (!fit.FitOK) {
      // A singular normal matrix: no curve, so nothing to estimate.
      lines << QStringLiteral("No fit: the points fix no curve of this kind.");
      continue;
    }
    lines << QStringLiteral("Coefficient\tValue\tStandard Error");
    for (int j = 0; j < CoefficientCount(fit.FitKind); ++j)
      lines << QLatin1String(names[j]) + QLatin1Char('\t') + t.Value[size_t(j)] +
                   QLatin1Char('\t') + t.Error[size_t(j)];
    // In the error column, beside A's own error.
    if (!t.LnAError.isEmpty()) lines << QStringLiteral("SE of ln A\t\t") + t.LnAError;
    lines << QStringLiteral("R^2\t") + t.R2;
    lines << QStringLiteral("Residual SD\t") + t.ResidualSD;
    lines << QStringLiteral("Points (n)\t") + t.Points;
    lines << QStringLiteral("Degrees of freedom\t") + t.Freedom;
    if (!t.Note.isEmpty()) lines << t.Note;
  }
  if (!any) lines << QString() << QStringLiteral("No series has a fit.");
  return lines;
}

void ClearFitCommand(Series& s) {
  const UndoStep step(s, QStringLiteral("Clear Fit"));
  s.ClearFit();
  ApplyGraphTypeForFit(s, 0);
  s.ws.RedrawGraph();
}

void FitErrorCommand(Series& s) {
  if (s.FitObj.FitKind == 0) return;
  const UndoStep step(s, QStringLiteral("Fit Error %"));
  s.FitObj.RunFit();
  s.SetYFitHeading(QStringLiteral("   % Error YFit"));
  for (int r = 1; r <= s.MaxIndex; ++r) {
    const Tdata& p = s.DataList[size_t(r - 1)];
    if (p.XValid && p.YValid) {
      Real e;
      if (p.Y != 0)
        e = (p.YFit - p.Y) * 100 / p.Y;
      else
        e = p.YFit < 0 ? -1E1000L : 1E1000L;
      s.SetValue(ColYFit, r, e);
    } else {
      s.SetCell(ColYFit, r, QString());
    }
  }
}

}  // namespace zel
