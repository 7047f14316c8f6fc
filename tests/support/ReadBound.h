#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#endif

// What a reader took, measured from outside it: a reader that must refuse a file of gigabytes,
// an endless device or a pipe is held to a bounded number of bytes read, and a reader that waits
// on a pipe is released and reported, so that a runaway fails the test instead of passing it.
namespace zel {

// A bound on the bytes a refusal may read: far above any file the reader accepts the start of,
// far below the large inputs it must refuse.
inline constexpr qint64 RefusalReadBound = qint64(1) << 20;

// The bytes this process has read through the system since the meter was made (rchar of
// /proc/self/io: every read, of files, devices and pipes alike, whatever became of the bytes).
class ReadMeter {
 public:
  ReadMeter() : start_(ReadSoFar()) {}
  bool Available() const { return start_ >= 0; }
  qint64 Read() const { return ReadSoFar() - start_; }

 private:
  static qint64 ReadSoFar() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    // Read with one call, then parsed: the meter's own read is counted before the figure is
    // taken, and the same amount every time.
    const QByteArray text = io.read(4096);
    for (const QByteArray& line : text.split('\n'))
      if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
  }
  qint64 start_;
};

// Watches a named pipe while a reader is given it: if the reader still holds it (waiting in open
// or read for a writer) after `graceMs`, the pipe's writing end is opened and closed, which ends
// the wait with an empty pipe, and Released() says so.
class PipeWatch {
 public:
  explicit PipeWatch(const QString& path, int graceMs = 10'000)
      : path_(QFile::encodeName(path)), watcher_([this, graceMs] { Watch(graceMs); }) {}
  ~PipeWatch() { Stop(); }
  PipeWatch(const PipeWatch&) = delete;
  PipeWatch& operator=(const PipeWatch&) = delete;

  // Ends the watch; true when a waiting reader had to be released.
  bool Released() {
    Stop();
    return released_;
  }

 private:
  void Stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
  }
  void Watch(int graceMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::milliseconds(graceMs), [this] { return stop_; })) return;
    while (!stop_) {
#ifdef Q_OS_LINUX
      // Without a reader this open fails (ENXIO); with one it succeeds and frees it.
      const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        released_ = true;
        ::close(fd);
      }
#endif
      wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stop_; });
    }
  }

  QByteArray path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> released_{false};
  std::thread watcher_;
};

}  // namespace zel
