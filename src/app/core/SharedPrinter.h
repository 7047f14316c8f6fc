#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/core/PrintJob.h"

class QFont;
class QPrinter;
class QWidget;

namespace zel {

class Workspace;

// The program's one printer. The data, graph and text windows all print through it, so the
// printer, paper and orientation chosen in Print Setup or the print dialog stay for the next
// printout from any window. Failures reach the user through the prompter.
//
// A printout is drawn on a thread of its own (PrintJob) from its own copy of what it prints: the
// workspace is copied when the printout starts, and the user may go on editing meanwhile. The
// axis settings the graph's drawing writes back (as every redraw does) reach the workspace when
// the printout is done. One printout runs at a time; a second is refused with a message.
class SharedPrinter : public QObject {
  Q_OBJECT

 public:
  explicit SharedPrinter(Workspace& ws);
  ~SharedPrinter() override;
  SharedPrinter(const SharedPrinter&) = delete;
  SharedPrinter& operator=(const SharedPrinter&) = delete;

  // Device pixels per inch of every printout. The data tables stand on lines 55 pixels apart,
  // which holds their 12-point text at this resolution (at 600 the lines would overlap), and
  // the graph's pens and markers are sized in the same pixels.
  static constexpr int Resolution = 300;

  QPrinter& Printer();

  // The print dialog; false when cancelled. The printouts always print every page, so the
  // dialog offers no page range.
  bool ShowPrintDialog(QWidget* parent);
  // Paper and orientation for the next printouts; refused with a message while a printout runs
  // (it is handed over with the settings it was drawn for).
  void PrintSetup(QWidget* parent);

  // The menu commands: the print dialog, then the printout, which goes on while the command
  // returns. While a printout runs they only say so.
  void PrintDataCommand(QWidget* parent);
  void PrintGraphCommand(QWidget* parent);
  void PrintTextCommand(QWidget* parent, const QStringList& lines, const QFont& font);

  // Starts a printout on the printer as it stands, without a dialog; its progress dialog (after
  // half a second) belongs to `parent`. False when it could not start (the user has been told).
  bool StartData(QWidget* parent = nullptr);
  // The graph on one page. Colour follows the printer's colour mode.
  bool StartGraph(QWidget* parent = nullptr);
  bool StartText(const QStringList& lines, const QFont& font, QWidget* parent = nullptr);

  // The printouts, waited for (the windows stay responsive meanwhile). True when the printer
  // took the whole printout; otherwise the user has been told, unless it was cancelled.
  bool PrintData();
  bool PrintGraph();
  bool PrintText(const QStringList& lines, const QFont& font);

  // The printout that runs, or null.
  PrintJob* Running() const;
  // Waits until no printout runs; true when the last one was taken by the printer.
  bool Wait();

 signals:
  // A printout ended: printed, cancelled or failed.
  void PrintoutEnded();

 private:
  // Every printout starts from the same resolution and prints all pages.
  void Prepare();
  // Tells the user that a printout runs; true when one does.
  bool RefuseWhileBusy();
  bool Start(QWidget* parent, PrintJob::Work work,
             std::function<void(const PrintOutcome&)> after = {});
  // Tells the user when the printer did not take the printout; true when it did.
  bool Finish(const PrintOutcome& r);

  Workspace& ws_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<PrintJob> job_;
  bool lastOk_ = false;
};

}  // namespace zel
