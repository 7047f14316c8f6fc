#pragma once

#include "engine/core/SilentPrompter.h"

namespace zel {

// An invariant of a fuzz run; a broken one stops the run with the input that broke it.
inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Counts the boxes a reader shows; a reader never asks for a file, so that would be a fault,
// found when the prompter goes.
class CountingPrompter : public SilentPrompter {
 public:
  ~CountingPrompter() override { Check(fileRequests == 0); }
};

}  // namespace zel
