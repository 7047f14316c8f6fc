#include "app/core/PrintJob.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <exception>
#include <utility>
#include <vector>

namespace zel {

namespace {

// The print server's client library, as the printer support of Qt itself loads it: a finished
// document is handed to a queue with its page size, copies, sides and orientation, the way the
// printer would have sent it.
struct CupsOption {
  char* name;
  char* value;
};
using CupsPrintFile = int (*)(const char*, const char*, const char*, int, CupsOption*);

CupsPrintFile PrintFileFunction() {
  static const CupsPrintFile f = [] {
    void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    return lib ? reinterpret_cast<CupsPrintFile>(dlsym(lib, "cupsPrintFile")) : nullptr;
  }();
  return f;
}

// The options the print dialog chose that only the print server applies (page set, pages per
// sheet and the like), under the key Qt's printer support keeps them.
constexpr auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

bool SubmitToQueue(const QPrinter& printer, const QString& file) {
  const CupsPrintFile printFile = PrintFileFunction();
  if (!printFile) return false;
  std::vector<std::pair<QByteArray, QByteArray>> options;
  const QPageLayout layout = printer.pageLayout();
  options.emplace_back("media", layout.pageSize().key().toLocal8Bit());
  if (printer.copyCount() > 1) {
    options.emplace_back("copies", QByteArray::number(printer.copyCount()));
    if (printer.collateCopies()) options.emplace_back("Collate", "True");
  }
  switch (printer.duplex()) {
    case QPrinter::DuplexNone:
      options.emplace_back("sides", "one-sided");
      break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", layout.orientation() == QPageLayout::Portrait
                                        ? QByteArray("two-sided-long-edge")
                                        : QByteArray("two-sided-short-edge"));
      break;
    case QPrinter::DuplexLongSide:
      options.emplace_back("sides", "two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      options.emplace_back("sides", "two-sided-short-edge");
      break;
  }
  if (layout.orientation() == QPageLayout::Landscape) options.emplace_back("landscape", "");
  if (QPrintEngine* engine = printer.printEngine()) {
    const QStringList extra = engine->property(kCupsOptionsKey).toStringList();
    for (qsizetype i = 0; i + 1 < extra.size(); i += 2)
      options.emplace_back(extra[i].toLocal8Bit(), extra[i + 1].toLocal8Bit());
  }
  std::vector<CupsOption> raw;
  for (auto& [name, value] : options)
    raw.push_back({name.data(), value.data()});
  // A printer of an instance ("queue/instance") prints on its queue.
  const QByteArray queue = printer.printerName().section(u'/', 0, 0).toLocal8Bit();
  return printFile(queue.constData(), QFile::encodeName(file).constData(),
                   printer.docName().toLocal8Bit().constData(), int(raw.size()),
                   raw.empty() ? nullptr : raw.data()) > 0;
}

bool PrintsToFile(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
}

}  // namespace

PrintJob::PrintJob(QPrinter& printer, QWidget* dialogParent)
    : printer_(printer), dialogParent_(dialogParent) {}

PrintJob::~PrintJob() {
  if (thread_) {
    progress_.Stop = true;
    thread_->wait();
    delete thread_;
  }
  delete dialog_;
}

QString PrintJob::Prepare() {
  // The document is written beside the file it replaces (so that it can take its place at
  // once), or among the temporary files for a print queue.
  const QString folder = PrintsToFile(printer_)
                             ? QFileInfo(printer_.outputFileName()).absolutePath()
                             : QDir::tempPath();
  file_ = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.zelvo-print-XXXXXX.pdf"));
  if (printer_.outputFileName().isEmpty() && PrintsToFile(printer_))
    return QStringLiteral("no file to print to");
  if (!PrintsToFile(printer_) && printer_.printerName().isEmpty())
    return QStringLiteral("no printer");
  if (!file_->open()) return QStringLiteral("no room for the printout");
  file_->close();

  document_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  document_->setOutputFormat(QPrinter::PdfFormat);
  document_->setOutputFileName(file_->fileName());
  document_->setResolution(printer_.resolution());
  document_->setPageLayout(printer_.pageLayout());
  document_->setColorMode(printer_.colorMode());
  document_->setDocName(printer_.docName());
  document_->setCreator(printer_.creator());
  return {};
}

void PrintJob::Start(Work work, std::function<void(const PrintOutcome&)> done) {
  done_ = std::move(done);
  running_ = true;
  thread_ = QThread::create([this, work = std::move(work)] {
    try {
      outcome_ = work(*document_, progress_);
    } catch (const std::exception& e) {
      outcome_.ok = false;
      outcome_.error = QString::fromLocal8Bit(e.what());
    }
  });
  connect(thread_, &QThread::finished, this, &PrintJob::OnDrawn, Qt::QueuedConnection);
  delay_ = new QTimer(this);
  delay_->setSingleShot(true);
  connect(delay_, &QTimer::timeout, this, &PrintJob::ShowDialog);
  delay_->start(DialogDelay);
  thread_->start();
}

void PrintJob::ShowDialog() {
  if (!running_ || dialog_) return;
  dialog_ = new QProgressDialog(dialogParent_);
  dialog_->setWindowTitle(QStringLiteral("Printing"));
  dialog_->setCancelButtonText(QStringLiteral("Cancel"));
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
  connect(dialog_, &QProgressDialog::canceled, this, &PrintJob::Cancel);
  UpdateDialog();
  dialog_->show();
  poll_ = new QTimer(this);
  connect(poll_, &QTimer::timeout, this, &PrintJob::UpdateDialog);
  poll_->start(50);
}

void PrintJob::UpdateDialog() {
  if (!dialog_) return;
  if (progress_.Stopped()) {
    dialog_->setLabelText(QStringLiteral("Cancelling..."));
    return;
  }
  const int pages = std::max(progress_.Pages.load(), 1);
  const int page = std::clamp(progress_.Page.load(), 1, pages);
  dialog_->setMaximum(pages);
  dialog_->setValue(page - 1);
  dialog_->setLabelText(QStringLiteral("Printing page %1 of %2").arg(page).arg(pages));
}

void PrintJob::Cancel() {
  progress_.Stop = true;
  UpdateDialog();
}

void PrintJob::OnDrawn() {
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  delete delay_;
  delay_ = nullptr;
  delete poll_;
  poll_ = nullptr;
  if (dialog_) {
    dialog_->hide();
    dialog_->deleteLater();
    dialog_ = nullptr;
  }
  document_.reset();
  if (progress_.Stopped()) {
    // Whatever was drawn goes with the temporary file; the printer has not heard of it.
    outcome_.ok = false;
    outcome_.cancelled = true;
  } else if (outcome_.ok) {
    const QString why = HandOver();
    if (!why.isEmpty()) {
      outcome_.ok = false;
      outcome_.error = why;
    }
  }
  file_.reset();
  running_ = false;
  if (done_) done_(outcome_);
  emit Finished();
}

QString PrintJob::HandOver() {
  if (PrintsToFile(printer_)) {
    const QString target = printer_.outputFileName();
    if (QFileInfo::exists(target) && !QFile::remove(target))
      return QStringLiteral("The file %1 could not be replaced.").arg(target);
    if (!file_->rename(target))
      return QStringLiteral("The file %1 could not be written.").arg(target);
    file_->setAutoRemove(false);
    return {};
  }
  if (!SubmitToQueue(printer_, file_->fileName()))
    return QStringLiteral("The printer \"%1\" did not take the printout.")
        .arg(printer_.printerName());
  return {};
}

}  // namespace zel
