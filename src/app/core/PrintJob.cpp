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

#include "engine/files/FileReplace.h"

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

bool SubmitToQueue(const HandOverSettings& h, const QString& file) {
  const CupsPrintFile printFile = PrintFileFunction();
  if (!printFile) return false;
  std::vector<std::pair<QByteArray, QByteArray>> options;
  options.emplace_back("media", h.Layout.pageSize().key().toLocal8Bit());
  if (h.Copies > 1) {
    options.emplace_back("copies", QByteArray::number(h.Copies));
    if (h.Collate) options.emplace_back("Collate", "True");
  }
  switch (h.Duplex) {
    case QPrinter::DuplexNone:
      options.emplace_back("sides", "one-sided");
      break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", h.Layout.orientation() == QPageLayout::Portrait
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
  if (h.Layout.orientation() == QPageLayout::Landscape) options.emplace_back("landscape", "");
  for (qsizetype i = 0; i + 1 < h.ServerOptions.size(); i += 2)
    options.emplace_back(h.ServerOptions[i].toLocal8Bit(), h.ServerOptions[i + 1].toLocal8Bit());
  std::vector<CupsOption> raw;
  for (auto& [name, value] : options)
    raw.push_back({name.data(), value.data()});
  // A printer of an instance ("queue/instance") prints on its queue.
  const QByteArray queue = h.PrinterName.section(u'/', 0, 0).toLocal8Bit();
  return printFile(queue.constData(), QFile::encodeName(file).constData(),
                   h.DocName.toLocal8Bit().constData(), int(raw.size()),
                   raw.empty() ? nullptr : raw.data()) > 0;
}

bool PrintsToFile(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
}

// Copies the finished document into the file through the replacer; an empty string on success,
// else the system's reason.
QString CopyInto(QFile& document, FileReplacer& out) {
  if (!document.open(QIODevice::ReadOnly)) return document.errorString();
  constexpr qint64 Piece = qint64(1) << 20;
  while (!document.atEnd()) {
    const QByteArray bytes = document.read(Piece);
    if (bytes.isEmpty()) return document.errorString();
    if (!out.Write(bytes)) return out.ErrorString();
  }
  document.close();
  if (!out.Commit()) return out.ErrorString();
  return {};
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

HandOverSettings HandOverSettings::Of(const QPrinter& printer) {
  HandOverSettings h;
  h.ToFile = PrintsToFile(printer);
  h.FileName = printer.outputFileName();
  h.PrinterName = printer.printerName();
  h.DocName = printer.docName();
  h.Layout = printer.pageLayout();
  h.Copies = printer.copyCount();
  h.Collate = printer.collateCopies();
  h.Duplex = printer.duplex();
  if (QPrintEngine* engine = const_cast<QPrinter&>(printer).printEngine())
    h.ServerOptions = engine->property(kCupsOptionsKey).toStringList();
  return h;
}

QString PrintJob::Prepare() {
  // The printer as it is now is what the printout is drawn for and handed over with.
  settings_ = HandOverSettings::Of(printer_);
  refusedFile_ = false;
  if (settings_.ToFile && settings_.FileName.isEmpty())
    return QStringLiteral("no file to print to");
  if (!settings_.ToFile && settings_.PrinterName.isEmpty()) return QStringLiteral("no printer");
  if (settings_.ToFile) {
    // What cannot take the finished document (a named pipe, a device, a folder, a link another
    // user planted in a shared folder, a folder that is not there) is refused before the
    // drawing, not after it.
    FileReplacer probe(settings_.FileName, FileReplacer::InPlaceWrite::Refused);
    if (!probe.Open()) {
      refusedFile_ = true;
      return QStringLiteral("The file %1 could not be written: %2.")
          .arg(settings_.FileName, probe.ErrorString());
    }
    probe.Cancel();
  }
  file_ = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                           QStringLiteral("/.zelvo-print-XXXXXX.pdf"));
  if (!file_->open()) return QStringLiteral("no room for the printout");
  file_->close();

  document_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  document_->setOutputFormat(QPrinter::PdfFormat);
  document_->setOutputFileName(file_->fileName());
  document_->setResolution(printer_.resolution());
  document_->setPageLayout(settings_.Layout);
  document_->setColorMode(printer_.colorMode());
  document_->setDocName(settings_.DocName);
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
  if (!running_) return;
  // Whatever is drawn goes with the temporary file, whose name goes now; the printer never
  // hears of it. The thread stops at its next series or page, on its own.
  if (file_) file_->remove();
  outcome_ = PrintOutcome();
  outcome_.cancelled = true;
  End();
}

void PrintJob::End() {
  delete delay_;
  delay_ = nullptr;
  delete poll_;
  poll_ = nullptr;
  if (dialog_) {
    dialog_->hide();
    dialog_->deleteLater();
    dialog_ = nullptr;
  }
  running_ = false;
  if (done_) done_(outcome_);
  emit Finished();
}

void PrintJob::OnDrawn() {
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  document_.reset();
  if (running_) {
    if (progress_.Stopped()) {
      outcome_.ok = false;
      outcome_.cancelled = true;
    } else if (outcome_.ok) {
      const QString why = HandOver();
      if (!why.isEmpty()) {
        outcome_.ok = false;
        outcome_.error = why;
      }
    }
  }
  file_.reset();
  if (running_) End();
  emit Drained();
}

QString PrintJob::HandOver() {
  if (settings_.ToFile) {
    // The file is replaced as every save replaces one: only once the new one is complete, a
    // link kept, a named pipe or a device refused.
    FileReplacer out(settings_.FileName, FileReplacer::InPlaceWrite::Refused);
    QString why;
    if (!out.Open())
      why = out.ErrorString();
    else
      why = CopyInto(*file_, out);
    if (why.isEmpty()) return {};
    out.Cancel();
    return QStringLiteral("The file %1 could not be written: %2.").arg(settings_.FileName, why);
  }
  if (!SubmitToQueue(settings_, file_->fileName()))
    return QStringLiteral("The printer \"%1\" did not take the printout.")
        .arg(settings_.PrinterName);
  return {};
}

}  // namespace zel
