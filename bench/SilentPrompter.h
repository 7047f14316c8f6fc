#pragma once

#include "engine/core/Prompter.h"

namespace zel {

// Answers every question of a benchmark at once: no beeps, the given answer to every box, no
// file chosen.
class SilentPrompter : public Prompter {
 public:
  explicit SilentPrompter(MsgButton answer = mbOK) : answer_(answer) {}
  void Beep() override {}
  MsgButton Message(MsgType, const QString&, MsgButtons, int) override { return answer_; }
  bool OpenFileName(FileDialogRequest&) override { return false; }
  bool SaveFileName(FileDialogRequest&) override { return false; }

 private:
  MsgButton answer_;
};

}  // namespace zel
