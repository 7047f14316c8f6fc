#pragma once

#include <QString>

namespace zel {

// How a printout went: the pages it began, and the message for the user when it failed.
struct PrintOutcome {
  bool ok = false;
  int pages = 0;
  QString error;
};

// A printout's pages are compressed for speed, not size. They are drawing commands that go to
// the spooler once, and at the PDF writer's default deflate level a graph of many markers spends
// about two thirds of its printing time compressing its page. While one of these lives on a
// thread, every deflate stream begun there at zlib's default level (which is how the PDF writer
// asks) is begun at the fastest level instead; what the page draws is the same.
class QuickPageCompression {
 public:
  QuickPageCompression();
  ~QuickPageCompression();
  QuickPageCompression(const QuickPageCompression&) = delete;
  QuickPageCompression& operator=(const QuickPageCompression&) = delete;

 private:
  int previous_;
};

}  // namespace zel
