#pragma once

#include "engine/core/Prompter.h"

namespace zel {

// Counts the boxes a reader shows; a reader never asks for a file, so that would be a fault.
class CountingPrompter : public Prompter {
 public:
  int messages = 0;
  void Beep() override {}
  MsgButton Message(MsgType, const QString&, MsgButtons, int) override {
    ++messages;
    return mbOK;
  }
  bool OpenFileName(FileDialogRequest&) override { __builtin_trap(); }
  bool SaveFileName(FileDialogRequest&) override { __builtin_trap(); }
};

// An invariant of a fuzz run; a broken one stops the run with the input that broke it.
inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace zel
