#pragma once

#include <QString>

#include "engine/core/Prompter.h"

namespace zel {

// Answers every question at once, for work nobody watches: a copy of the workspace being
// printed, a file tried by its contents, a benchmark or a fuzz run. No beep is heard, every box
// gets `answer`, and no file is chosen; what was asked is counted, so that a caller can check
// that nothing was.
class SilentPrompter : public Prompter {
 public:
  explicit SilentPrompter(MsgButton answer = mbOK) : answer_(answer) {}
  int beeps = 0;
  int messages = 0;
  int fileRequests = 0;
  QString last;  // the text of the last box

  void Beep() override { ++beeps; }
  MsgButton Message(MsgType, const QString& text, MsgButtons, int) override {
    ++messages;
    last = text;
    return answer_;
  }
  bool OpenFileName(FileDialogRequest&) override {
    ++fileRequests;
    return false;
  }
  bool SaveFileName(FileDialogRequest&) override {
    ++fileRequests;
    return false;
  }

 private:
  MsgButton answer_;
};

}  // namespace zel
