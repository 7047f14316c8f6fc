#include "app/dialogs/DialogPlace.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace zel {

void PlaceAtLowerRight(QWidget& dialog, const QWidget& mainWindow, int inset) {
  dialog.adjustSize();
  const QRect main = mainWindow.frameGeometry();
  const QSize size = dialog.frameGeometry().size();
  int top = main.top() + main.height() - size.height() - inset;
  int left = main.left() + main.width() - size.width() - inset;
  // A dialog larger than a small main window still shows whole.
  if (const QScreen* screen = mainWindow.screen()) {
    const QRect avail = screen->availableGeometry();
    left = std::clamp(left, avail.left(), std::max(avail.left(), avail.right() - size.width()));
    top = std::clamp(top, avail.top(), std::max(avail.top(), avail.bottom() - size.height()));
  }
  dialog.move(left, top);
}

}  // namespace zel
