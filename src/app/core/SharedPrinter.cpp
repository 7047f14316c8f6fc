#include "app/core/SharedPrinter.h"

#include <QEventLoop>
#include <QFont>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <exception>

#include "engine/core/Workspace.h"
#include "engine/data/PrintData.h"
#include "engine/data/WorkspaceCopy.h"
#include "engine/graph/PrintGraph.h"
#include "engine/text/TextFile.h"
#include "platform/Help.h"

namespace zel {

namespace {

constexpr int kPrintHelp = 1300;

QString NotStartedText(const QPrinter& printer) {
  return printer.printerName().isEmpty()
             ? QStringLiteral("The printer could not be started.")
             : QStringLiteral("The printer \"%1\" could not be started.")
                   .arg(printer.printerName());
}

}  // namespace

SharedPrinter::SharedPrinter(Workspace& ws) : ws_(ws) {}

SharedPrinter::~SharedPrinter() {
  // A printout still drawing is stopped and dropped; its thread ends before the printer goes.
  if (PrintJob* job = Running()) job->Cancel();
  job_.reset();
}

QPrinter& SharedPrinter::Printer() {
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setDocName(QStringLiteral("Zelvo Graphics"));
  }
  return *printer_;
}

void SharedPrinter::Prepare() {
  QPrinter& p = Printer();
  if (p.resolution() != Resolution) p.setResolution(Resolution);
  p.setPrintRange(QPrinter::AllPages);
  p.setFromTo(0, 0);
}

bool SharedPrinter::ShowPrintDialog(QWidget* parent) {
  Prepare();
  QPrintDialog dialog(&Printer(), parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  SetHelpContext(&dialog, kPrintHelp);
  return dialog.exec() == QDialog::Accepted;
}

void SharedPrinter::PrintSetup(QWidget* parent) {
  // The printout that runs is handed over with the paper and orientation it was drawn for; a
  // change now would only mislead.
  if (Running()) {
    ws_.prompter.Message(MsgType::Information,
                         QStringLiteral("A printout is still being printed. Print Setup can "
                                        "change the printer once it has finished, or once you "
                                        "have cancelled it."),
                         mbOK);
    return;
  }
  QPageSetupDialog dialog(&Printer(), parent);
  SetHelpContext(&dialog, kPrintHelp);
  dialog.exec();
}

bool SharedPrinter::RefuseWhileBusy() {
  if (!Running()) return false;
  ws_.prompter.Message(MsgType::Information,
                       QStringLiteral("A printout is still being printed. Wait until it has "
                                      "finished, or cancel it, before printing again."),
                       mbOK);
  return true;
}

void SharedPrinter::PrintDataCommand(QWidget* parent) {
  if (!RefuseWhileBusy() && ShowPrintDialog(parent)) StartData(parent);
}

void SharedPrinter::PrintGraphCommand(QWidget* parent) {
  if (!RefuseWhileBusy() && ShowPrintDialog(parent)) StartGraph(parent);
}

void SharedPrinter::PrintTextCommand(QWidget* parent, const QStringList& lines, const QFont& font) {
  if (!RefuseWhileBusy() && ShowPrintDialog(parent)) StartText(lines, font, parent);
}

bool SharedPrinter::Start(QWidget* parent, PrintJob::Work work,
                          std::function<void(const PrintOutcome&)> after) {
  if (RefuseWhileBusy()) return false;
  Prepare();
  auto job = std::make_unique<PrintJob>(Printer(), parent);
  if (const QString why = job->Prepare(); !why.isEmpty()) {
    PrintOutcome r;
    r.error = NotStartedText(Printer());
    if (job->RefusedFile()) r.error += QLatin1Char(' ') + why;
    return Finish(r);
  }
  // The printout before this one may still be ending (a cancelled one stops drawing at its next
  // series); it goes once its thread has, never while this one waits for it.
  if (PrintJob* old = job_.release()) {
    if (old->Drawing()) {
      old->setParent(this);
      connect(old, &PrintJob::Drained, old, &QObject::deleteLater);
    } else {
      old->deleteLater();
    }
  }
  job_ = std::move(job);
  job_->Start(std::move(work), [this, after = std::move(after)](const PrintOutcome& r) {
    if (after) after(r);
    lastOk_ = Finish(r);
    emit PrintoutEnded();
  });
  return true;
}

// The copies are taken here and built, printed and freed on the printout's thread.
bool SharedPrinter::StartData(QWidget* parent) {
  auto copy = std::make_shared<WorkspaceCopy>(ws_, true);
  return Start(parent, [copy](QPrinter& device, PrintProgress& progress) mutable {
    PrintOutcome r = zel::PrintData(device, copy->ws(), &progress);
    if (r.pages == 0) r.error = QStringLiteral("The printer could not be started.");
    copy.reset();
    return r;
  });
}

bool SharedPrinter::StartGraph(QWidget* parent) {
  // The drawing sorts the copy's series and may write axis settings back into it; those the
  // printout changed are written into the workspace when it is done, as a redraw would.
  auto copy = std::make_shared<WorkspaceCopy>(ws_, false);
  const AxisSettings before = AxisSettings::Of(ws_);  // the copy's, as it was taken
  auto after = std::make_shared<AxisSettings>(before);
  const bool colour = Printer().colorMode() == QPrinter::Color;
  return Start(
      parent,
      [copy, after, colour](QPrinter& device, PrintProgress& progress) mutable {
        const PrintOutcome r = zel::PrintGraphDocument(device, copy->ws(), colour, &progress);
        *after = AxisSettings::Of(copy->ws());
        copy.reset();
        return r;
      },
      [this, before, after](const PrintOutcome& r) {
        if (r.pages == 0 || r.cancelled) return;
        if (AxisSettings::ApplyChanges(before, *after, ws_)) ws_.RedrawGraph();
      });
}

bool SharedPrinter::StartText(const QStringList& lines, const QFont& font, QWidget* parent) {
  return Start(parent, [lines, font](QPrinter& device, PrintProgress& progress) {
    PrintOutcome r;
    r.pages = PrintTextLines(device, lines, font, &progress);
    r.ok = r.pages > 0;
    if (!r.ok) r.error = QStringLiteral("The printer could not be started.");
    r.cancelled = progress.Stopped();
    return r;
  });
}

bool SharedPrinter::PrintData() {
  return StartData() && Wait();
}

bool SharedPrinter::PrintGraph() {
  return StartGraph() && Wait();
}

bool SharedPrinter::PrintText(const QStringList& lines, const QFont& font) {
  return StartText(lines, font) && Wait();
}

PrintJob* SharedPrinter::Running() const {
  return job_ && job_->Running() ? job_.get() : nullptr;
}

bool SharedPrinter::Wait() {
  if (PrintJob* job = Running()) {
    QEventLoop loop;
    connect(job, &PrintJob::Finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return lastOk_;
}

bool SharedPrinter::Finish(const PrintOutcome& r) {
  if (r.ok || r.cancelled) return r.ok;
  ws_.prompter.Message(MsgType::Error, r.error.isEmpty() ? NotStartedText(Printer()) : r.error,
                       mbOK);
  return false;
}

}  // namespace zel
