#include "engine/core/Printout.h"

#include <zlib.h>

namespace {

thread_local int defaultLevel = Z_DEFAULT_COMPRESSION;

}  // namespace

namespace zel {

QuickPageCompression::QuickPageCompression() : previous_(defaultLevel) {
  defaultLevel = Z_BEST_SPEED;
}

QuickPageCompression::~QuickPageCompression() {
  defaultLevel = previous_;
}

}  // namespace zel

// Qt's PDF writer, which prints too, begins its streams with deflateInit at the default level and
// offers no way to choose another. The program's own deflateInit stands in front of zlib's (the
// dynamic linker takes a program's definition first) and does what zlib's does - deflateInit2
// with a 32 KiB window, memory level 8 and the default strategy - with the thread's default
// level. Where the linker does not let it stand in front, printing is only slower.
extern "C" __attribute__((visibility("default"))) int deflateInit_(z_streamp stream, int level,
                                                                   const char* version,
                                                                   int streamSize) {
  if (level == Z_DEFAULT_COMPRESSION) level = defaultLevel;
  return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version,
                       streamSize);
}
