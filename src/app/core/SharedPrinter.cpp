#include "app/core/SharedPrinter.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <exception>

#include "engine/core/Workspace.h"
#include "engine/data/PrintData.h"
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

SharedPrinter::~SharedPrinter() = default;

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
  QPageSetupDialog dialog(&Printer(), parent);
  SetHelpContext(&dialog, kPrintHelp);
  dialog.exec();
}

void SharedPrinter::PrintDataCommand(QWidget* parent) {
  if (ShowPrintDialog(parent)) PrintData();
}

void SharedPrinter::PrintGraphCommand(QWidget* parent) {
  if (ShowPrintDialog(parent)) PrintGraph();
}

void SharedPrinter::PrintTextCommand(QWidget* parent, const QStringList& lines, const QFont& font) {
  if (ShowPrintDialog(parent)) PrintText(lines, font);
}

bool SharedPrinter::PrintData() {
  Prepare();
  PrintOutcome r;
  try {
    r = zel::PrintData(Printer(), ws_);
  } catch (const std::exception& e) {
    // The printout's painter has ended the document on the way out.
    return Finish(false, QStringLiteral("The data could not be printed: ") +
                             QString::fromLocal8Bit(e.what()));
  }
  return Finish(r.ok, r.pages == 0 ? NotStartedText(Printer()) : r.error);
}

bool SharedPrinter::PrintGraph() {
  Prepare();
  QPrinter& printer = Printer();
  const PrintOutcome r =
      zel::PrintGraphDocument(printer, ws_, printer.colorMode() == QPrinter::Color);
  return Finish(r.ok, r.pages == 0 ? NotStartedText(printer) : r.error);
}

bool SharedPrinter::PrintText(const QStringList& lines, const QFont& font) {
  Prepare();
  const QuickPageCompression quick;
  const bool ok = PrintTextLines(Printer(), lines, font) > 0;
  return Finish(ok, NotStartedText(Printer()));
}

bool SharedPrinter::Finish(bool ok, const QString& error) {
  if (ok && Printer().printerState() == QPrinter::Error) {
    ok = false;
    // The job was handed over and refused: the printer's own words are not available here.
    ws_.prompter.Message(MsgType::Error,
                         QStringLiteral("The printer reported an error; the printout may be "
                                        "incomplete or missing."),
                         mbOK);
    return false;
  }
  if (!ok) ws_.prompter.Message(MsgType::Error, error, mbOK);
  return ok;
}

}  // namespace zel
