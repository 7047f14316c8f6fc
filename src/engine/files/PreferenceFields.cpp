#include "engine/files/PreferenceFields.h"

#include <algorithm>

#include "engine/core/EditNumber.h"
#include "engine/core/Workspace.h"
#include "engine/files/Preferences.h"

namespace zel {

namespace {

int ColourOf(int printerOption) {
  return printerOption >= LargeFontOption ? printerOption - LargeFontOption : printerOption;
}

// A field taken when it is an integer in [1, high]; otherwise a beep and the value stays.
void TakeCount(Workspace& ws, const QString& text, int high, int& value) {
  int v = 0;
  if (EditInteger(text, v) && v >= 1 && v <= high)
    value = v;
  else
    ws.prompter.Beep();
}

}  // namespace

PreferenceFields PreferenceFieldsOf(const Workspace& ws) {
  return {QString::number(ws.MaxDataIndex), QString::number(ws.BarWidth),
          std::clamp(ColourOf(ws.PrinterOption), 0, MinorGridColourCount - 1),
          ws.PrinterOption >= LargeFontOption};
}

bool TakePreferences(Workspace& ws, const PreferenceFields& fields, const QString& path,
                     QString& message) {
  const int oldMaxDataIndex = ws.MaxDataIndex;
  const int oldBarWidth = ws.BarWidth;
  TakeCount(ws, fields.MaxDataIndex, Workspace::MaxDataIndexLimit, ws.MaxDataIndex);
  TakeCount(ws, fields.BarWidth, Workspace::MaxBarWidth, ws.BarWidth);
  const int colour = std::max(fields.Colour, 0);
  if (ws.MaxDataIndex == oldMaxDataIndex && ws.BarWidth == oldBarWidth &&
      colour == ColourOf(ws.PrinterOption) && fields.Large == ws.LargeFontShown)
    return true;
  ws.PrinterOption = colour + (fields.Large ? LargeFontOption : 0);
  QString why;
  if (WritePreferences(ws, path, &why)) return true;
  message = QStringLiteral("The file %1 could not be written: %2.").arg(path, why);
  return false;
}

}  // namespace zel
