#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <signal.h>
#include <sys/resource.h>
#endif

namespace zel {

// Caps the size of every file this process writes while it lives, so that a write fails half
// way as on a full disk: the write beyond the cap returns an error instead of raising SIGXFSZ,
// which is ignored meanwhile. Both the cap and the signal's handling are put back afterwards.
// Active() is false when the cap could not be set (or the system has none).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(qint64 bytes) {
#ifdef Q_OS_LINUX
    if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit capped = saved_;
    capped.rlim_cur = rlim_t(bytes);
    active_ = ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    if (!active_) ::signal(SIGXFSZ, oldHandler_);
#else
    Q_UNUSED(bytes);
#endif
  }
  ~FileSizeLimit() {
    Lift();
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool Active() const {
    return active_;
  }
  // Puts the cap and the signal back before the test looks at what was written.
  void Lift() {
#ifdef Q_OS_LINUX
    if (!active_) return;
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, oldHandler_);
    active_ = false;
#endif
  }

 private:
  bool active_ = false;
#ifdef Q_OS_LINUX
  struct rlimit saved_ {};
  sighandler_t oldHandler_ = SIG_DFL;
#endif
};

}  // namespace zel
