#include "engine/data/Appearance.h"

#include <array>

#include "engine/core/Workspace.h"
#include "engine/data/Series.h"

namespace zel {

bool GraphTypeNeedsFit(int graphType) {
  return graphType == 3 || graphType == 6 || graphType == 7;
}

int GraphTypeWithoutFit(int graphType) {
  if (graphType == 3 || graphType == 6) return 1;
  if (graphType == 7) return 2;
  return graphType;
}

namespace {

constexpr std::array<int, PrintColorItemCount> kPrintColors = {2, 0, 3, 1, 14};

// True when the text ends in "#" followed by the decimal number.
bool EndsInNumber(const QString& text, int number) {
  return text.endsWith(QLatin1Char('#') + QString::number(number));
}

}  // namespace

int PrintColorOfItem(int item) {
  if (item < 0 || item >= PrintColorItemCount) return kPrintColors[0];
  return kPrintColors[size_t(item)];
}

int PrintColorItemOf(int printColor) {
  for (int i = 1; i < PrintColorItemCount; ++i)
    if (kPrintColors[size_t(i)] == printColor) return i;
  return 0;
}

bool ApplyAutoLabel(Workspace& ws, AutoLabel kind, int currentNumber, QString& editText) {
  QString base;
  bool numbered = true;
  switch (kind) {
    case AutoLabel::SeriesNumber:
      base = QStringLiteral("Series #");
      editText = base + QString::number(currentNumber);
      break;
    case AutoLabel::TextNumber:
    case AutoLabel::TextOnly:
      if (editText.isEmpty() || EndsInNumber(editText, currentNumber)) {
        ws.prompter.Beep();
        return false;
      }
      if (kind == AutoLabel::TextOnly) {
        base = editText;
        numbered = false;
      } else {
        base = editText + QStringLiteral(" #");
        editText = base + QString::number(currentNumber);
      }
      break;
    case AutoLabel::Clear:
      editText.clear();
      numbered = false;
      break;
  }
  for (Series* s : ws.SpreadList)
    s->SeriesTitle = numbered ? base + QString::number(s->SeriesNumber) : base;
  return true;
}

QString OneLineText(const QString& text) {
  QString t = text;
  for (QChar& c : t) {
    switch (c.unicode()) {
      case u'\r':
      case u'\n':
      case u'\v':
      case u'\f':
      case 0x0085:
      case 0x2028:
      case 0x2029:
        c = QLatin1Char(' ');
        break;
      default:
        break;
    }
  }
  return t;
}

}  // namespace zel
