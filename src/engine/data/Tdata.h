#pragma once

#include "engine/core/Real.h"

namespace zel {

// One data row. An empty cell is 0 with its flag false; nothing else marks a missing value.
struct Tdata {
  Real X = 0;
  Real Y = 0;
  Real YFit = 0;
  bool XValid = false;
  bool YValid = false;
  bool YFitValid = false;

  void AssignData(const Tdata& source) { *this = source; }
};

}  // namespace zel
