#pragma once

#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "engine/core/PrintOutcome.h"

class QTemporaryFile;
class QThread;
class QTimer;
class QWidget;

namespace zel {

// What a finished printout is handed over with: the printer's settings as they were when the
// printout was prepared, whatever Print Setup does to the printer meanwhile.
struct HandOverSettings {
  bool ToFile = false;
  QString FileName;  // printing to a file
  QString PrinterName;
  QString DocName;
  QPageLayout Layout;
  int Copies = 1;
  bool Collate = false;
  QPrinter::DuplexMode Duplex = QPrinter::DuplexNone;
  QStringList ServerOptions;  // name, value, name, value...

  static HandOverSettings Of(const QPrinter& printer);
};

// One printout drawn on a thread of its own, so that the windows stay responsive while it
// prints. The drawing goes into a document of its own (a temporary PDF file with the printer's
// page, resolution and colour mode); only a finished document is handed to the printer, or, for
// a printer that prints to a file, written into that file by the file replacer every save uses
// (a link keeps pointing where it did, a named pipe or a device is refused). Cancelling leaves
// nothing behind: the printer never hears of the job and the file stays as it was.
//
// The drawing reads only what it was given (its own copy of the workspace, the lines of a
// text), never the windows or the live workspace.
class PrintJob : public QObject {
  Q_OBJECT

 public:
  // Draws the printout on the given device and reports its pages in the progress.
  using Work = std::function<PrintOutcome(QPrinter& device, PrintProgress& progress)>;

  // Time before the progress dialog appears, in milliseconds.
  static constexpr int DialogDelay = 500;

  PrintJob(QPrinter& printer, QWidget* dialogParent);
  ~PrintJob() override;

  // Prepares the document after the printer's settings, which are kept for the hand-over; an
  // empty string when it can begin, else why not. A file to print to that cannot be written is
  // refused here, before anything is drawn, with the reason in a sentence for the user.
  QString Prepare();
  bool RefusedFile() const { return refusedFile_; }
  // Starts drawing on the thread. `done` runs on the window's thread once the printout has
  // been handed over (or cancelled, or failed), with the outcome.
  void Start(Work work, std::function<void(const PrintOutcome&)> done);
  // Until it is handed over, cancelled or failed: another printout must wait meanwhile.
  bool Running() const { return running_; }
  // Whether the thread still draws (a cancelled printout stops at its next series or page).
  bool Drawing() const { return thread_ != nullptr; }
  // The settings the printout is handed over with.
  const HandOverSettings& Settings() const { return settings_; }
  // The dialog, once it shows (for tests).
  QProgressDialog* Dialog() const { return dialog_; }
  // Ends the printout at once: `done` runs with the outcome cancelled, and the drawing stops at
  // its next series or page and is dropped.
  void Cancel();

 signals:
  void Finished();
  // The thread has ended: the job may go.
  void Drained();

 private:
  void ShowDialog();
  void UpdateDialog();
  void OnDrawn();
  // Closes the progress dialog and tells the window how the printout ended.
  void End();
  // Gives the finished document to the printer or the file; an empty string on success.
  QString HandOver();

  QPrinter& printer_;
  HandOverSettings settings_;
  bool refusedFile_ = false;
  QPointer<QWidget> dialogParent_;
  std::unique_ptr<QPrinter> document_;
  std::unique_ptr<QTemporaryFile> file_;
  PrintProgress progress_;
  PrintOutcome outcome_;
  QThread* thread_ = nullptr;
  QTimer* delay_ = nullptr;
  QTimer* poll_ = nullptr;
  QPointer<QProgressDialog> dialog_;
  std::function<void(const PrintOutcome&)> done_;
  bool running_ = false;
};

}  // namespace zel
