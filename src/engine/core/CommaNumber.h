#pragma once

#include <string_view>

#include "engine/core/Real.h"

namespace zel {

// Numbers as spreadsheets write them, with commas: the one rule for what a paste and an import
// read. A number holds one decimal mark at most, and thousands separators only between groups
// of three digits, so most commas can mean only one thing.
enum class CommaKind {
  None,       // no comma
  Decimal,    // "0,5", "1,23456", "1.234,5": the comma can only be the decimal mark
  Thousands,  // "1,234.5", "1,234,567": the commas can only separate thousands
  Either,     // "1,234": either reading gives a number
  Neither,    // "1,23.4": no number either way
};
CommaKind KindOfCommas(std::string_view number);

// The number with its commas read as `kind` says (Either as a decimal mark when `decimalComma`
// is set, else as thousands separators), then through the number check; false when it is no
// number that way.
bool ReadCommaNumber(std::string_view number, CommaKind kind, bool decimalComma, Real& value);

// What a table or a pasted block shows of its commas, number by number; Decide then tells how
// the numbers that may be read either way are read: as the unambiguous ones of the same block
// read, and by `fallbackDecimalComma` when it shows neither or both.
struct CommaEvidence {
  bool decimal = false;    // a number whose comma can only be a decimal mark
  bool thousands = false;  // a number whose commas can only separate thousands
  bool either = false;     // a number that may be read either way
  void Note(CommaKind kind) {
    decimal |= kind == CommaKind::Decimal;
    thousands |= kind == CommaKind::Thousands;
    either |= kind == CommaKind::Either;
  }
  // Whether the block's evidence decides the reading by itself.
  bool Decided() const { return decimal != thousands; }
  bool DecimalComma(bool fallbackDecimalComma) const {
    return Decided() ? decimal : fallbackDecimalComma;
  }
};

}  // namespace zel
