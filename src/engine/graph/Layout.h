#pragma once

#include <QSize>

namespace zel {

// The smallest graph window: a smaller one is enlarged to this before it is drawn.
inline QSize MinimumGraphWindow() {
  return QSize(160, 120);
}

}  // namespace zel
