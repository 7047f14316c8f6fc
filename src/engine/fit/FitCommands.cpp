#include "engine/fit/FitCommands.h"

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
    QString text;
    if (p.XValid && p.YValid) {
      Real e;
      if (p.Y != 0)
        e = (p.YFit - p.Y) * 100 / p.Y;
      else
        e = p.YFit < 0 ? -1E1000L : 1E1000L;
      text = NumToText(e, 14);
    }
    s.SetCell(ColYFit, r, text);
  }
}

}  // namespace zel
