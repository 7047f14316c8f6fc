#pragma once

class QWidget;

namespace zel {

// Places a dialog at the lower right of the main window, `inset` pixels in from its right and
// bottom edges, kept on the screen.
void PlaceAtLowerRight(QWidget& dialog, const QWidget& mainWindow, int inset);

}  // namespace zel
