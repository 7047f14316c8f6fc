#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <functional>
#include <memory>

#include "engine/core/PrintOutcome.h"

class QPrinter;
class QTemporaryFile;
class QThread;
class QTimer;
class QWidget;

namespace zel {

// One printout drawn on a thread of its own, so that the windows stay responsive while it
// prints. The drawing goes into a document of its own (a PDF file with the printer's page,
// resolution and colour mode); only a finished document is handed to the printer, or, for a
// printer that prints to a file, put in that file's place. Cancelling leaves nothing behind:
// the printer never hears of the job and the file stays as it was.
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

  // Prepares the document after the printer's settings; an empty string when it can begin,
  // else why not.
  QString Prepare();
  // Starts drawing on the thread. `done` runs on the window's thread once the printout has
  // been handed over (or cancelled, or failed), with the outcome.
  void Start(Work work, std::function<void(const PrintOutcome&)> done);
  bool Running() const { return running_; }
  // The dialog, once it shows (for tests).
  QProgressDialog* Dialog() const { return dialog_; }
  void Cancel();

 signals:
  void Finished();

 private:
  void ShowDialog();
  void UpdateDialog();
  void OnDrawn();
  // Gives the finished document to the printer or the file; an empty string on success.
  QString HandOver();

  QPrinter& printer_;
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
