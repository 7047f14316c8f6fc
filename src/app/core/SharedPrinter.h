#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QFont;
class QPrinter;
class QWidget;

namespace zel {

class Workspace;

// The program's one printer. The data, graph and text windows all print through it, so the
// printer, paper and orientation chosen in Print Setup or the print dialog stay for the next
// printout from any window. Failures reach the user through the prompter; a printout that has
// begun is always ended.
class SharedPrinter {
 public:
  explicit SharedPrinter(Workspace& ws);
  ~SharedPrinter();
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
  // Paper and orientation for the next printouts.
  void PrintSetup(QWidget* parent);

  // The menu commands: the print dialog, then the printout.
  void PrintDataCommand(QWidget* parent);
  void PrintGraphCommand(QWidget* parent);
  void PrintTextCommand(QWidget* parent, const QStringList& lines, const QFont& font);

  // The printouts on the printer as it stands, without a dialog. True when the printer took
  // the whole printout; otherwise the user has been told.
  bool PrintData();
  // The graph on one page. Colour follows the printer's colour mode.
  bool PrintGraph();
  bool PrintText(const QStringList& lines, const QFont& font);

 private:
  // Every printout starts from the same resolution and prints all pages.
  void Prepare();
  // Tells the user when the printer did not take the printout; true when it did.
  bool Finish(bool ok, const QString& error);

  Workspace& ws_;
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace zel
