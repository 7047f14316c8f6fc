#pragma once

#include <QString>
#include <atomic>

namespace zel {

// How a printout went: the pages it began, and the message for the user when it failed.
// Cancelled: the printout stopped at the user's request; its document is not to be printed.
struct PrintOutcome {
  bool ok = false;
  int pages = 0;
  bool cancelled = false;
  QString error;
};

// What a printout that runs on a thread of its own shares with the window that waits for it:
// the page it is on and the pages it will have (0 while not known), written by the printout,
// and the request to stop, written by the window. A printout looks at Stop before each page
// and ends its document early when it is set.
struct PrintProgress {
  std::atomic<int> Page{0};
  std::atomic<int> Pages{0};
  std::atomic<bool> Stop{false};

  bool Stopped() const { return Stop.load(std::memory_order_relaxed); }
  void StartPage(int page) { Page.store(page, std::memory_order_relaxed); }
};

}  // namespace zel
