#pragma once

#include <QString>

namespace zel {

// The kind of a message box; it picks the icon and the caption.
enum class MsgType { Warning, Error, Information, Confirmation };

// Buttons of a message box, combined as a bit set; the answer is one of them.
enum MsgButton : int {
  mbNone = 0,
  mbYes = 1,
  mbNo = 2,
  mbOK = 4,
  mbCancel = 8,
  mbAbort = 16,
  mbRetry = 32,
  mbIgnore = 64,
};
using MsgButtons = int;

// A file chooser as the commands describe it. Filters use the "Name|*.ext|Name|*.ext" form;
// FilterIndex counts from 1 and is written back with the user's choice.
struct FileDialogRequest {
  QString Title;
  QString Filter;
  int FilterIndex = 1;
  QString FileName;    // proposed on entry, chosen on return
  QString DefaultExt;  // without the dot
  QString InitialDir;
  bool MustExist = false;
  int HelpContext = 0;
};

// Everything the engine needs to ask of a person: beeps, typed message boxes and file names.
// The program answers with real dialogs, the tests from a script.
class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual void Beep() = 0;
  virtual MsgButton Message(MsgType type, const QString& text, MsgButtons buttons,
                            int helpContext = 0) = 0;
  // True when the user chose a file; Request.FileName and FilterIndex then hold the choice.
  virtual bool OpenFileName(FileDialogRequest& request) = 0;
  virtual bool SaveFileName(FileDialogRequest& request) = 0;
};

// The data-loss question that guards every close.
inline bool ConfirmDataLoss(Prompter& p) {
  return p.Message(MsgType::Warning, QStringLiteral("Possible data loss. Continue?"),
                   mbYes | mbAbort) == mbYes;
}

}  // namespace zel
