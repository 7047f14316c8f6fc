// zelbatch: the graph engine from the command line, without windows or a display.
#include <QCoreApplication>
#include <QGuiApplication>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "batch/BatchCommands.h"
#include "engine/files/FileReplace.h"

namespace {

// Qt's own remarks about the environment (a missing runtime folder, a font substituted) are not
// the program's business on a command line; only its failures are reported.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "zelbatch: %s\n", text.toUtf8().constData());
}

// A data file becomes hundreds of thousands of small cell texts and points. Served from one
// large heap backed by huge pages, they cost a fraction of the page faults and of the system
// calls that many small mappings would. bench/batch_heap_compare.sh times it against the plain
// program (ZEL_BATCH_PLAIN: the C library's own heap, everything freed before the exit).
void PrepareLargeHeap() {
#if defined(__GLIBC__) && defined(__linux__) && !defined(ZEL_BATCH_PLAIN)
  constexpr size_t Pad = size_t(64) << 20;
  constexpr size_t HugePage = size_t(2) << 20;
  mallopt(M_ARENA_MAX, 1);  // the fitting threads share it too
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TOP_PAD, int(Pad));
  mallopt(M_TRIM_THRESHOLD, int(2 * Pad));
  // Grow the heap once now (a block below the mapping threshold, plus the pad), then ask for
  // huge pages on the new, untouched part.
  const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  void* volatile block = std::malloc(size_t(16) << 20);  // volatile: the compiler keeps it
  const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t from = (before + HugePage - 1) & ~(HugePage - 1);
  if (after > from + HugePage) madvise(reinterpret_cast<void*>(from), after - from, MADV_HUGEPAGE);
  std::free(block);
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
  qInstallMessageHandler(QuietQtMessages);
  // A reader of a pipe that goes early (head, a closed FIFO) makes a write fail; that failure is
  // reported with the exit status of a failed output instead of ending the program silently.
  std::signal(SIGPIPE, SIG_IGN);
  // An output over the file-size limit is reported and refused like any failed write; an output
  // named by a pipe or a device is written into it, as other command-line tools do.
  zel::KeepRunningAtFileSizeLimit();
  zel::FileReplacer::WriteIntoPipesAndDevices = true;
  // A save in place that a kill ended half way gets the file's old contents back.
  zel::RestoreUnfinishedSaves();
  PrepareLargeHeap();
  QStringList args;
  for (int i = 1; i < argc; ++i)
    args << QString::fromLocal8Bit(argv[i]);
  if (args == QStringList{QStringLiteral("--version")}) {
    std::puts("zelbatch (Zelvo Graphics) " ZEL_VERSION);
    return zel::ExitDone;
  }
  const zel::BatchRequest request = zel::ParseBatchArguments(args);
  if (request.Command == zel::BatchCommand::Help) {
    std::fputs(zel::BatchUsage().toUtf8().constData(), stdout);
    if (std::fflush(stdout) != 0) {
      std::fprintf(stderr, "zelbatch: %s\n",
                   zel::StandardOutputFailure(errno).toUtf8().constData());
      return zel::ExitFailed;
    }
    return zel::ExitDone;
  }
  if (request.Command == zel::BatchCommand::None) {
    std::fprintf(stderr, "zelbatch: %s\nTry \"zelbatch --help\".\n",
                 request.Error.toUtf8().constData());
    return zel::ExitFailed;
  }

  // Pictures are drawn off screen: whatever display there is (or none) is never used. Only
  // drawing needs the fonts of a GUI application; the other commands start lighter.
  std::unique_ptr<QCoreApplication> app;
  if (request.Command == zel::BatchCommand::Render) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  QCoreApplication::setApplicationName(QStringLiteral("zelbatch"));
  const int status = zel::RunBatch(request);
#ifdef ZEL_BATCH_PLAIN
  return status;
#else
  // Every output is complete and closed; freeing the workspace cell by cell would only delay
  // the exit.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
#endif
}
