#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

#include "engine/core/Real.h"

namespace zel {

// The one text form of numbers shown to the user; every caller passes Width 14.
QString NumToText(Real value, int width = 14);
// The same text as Latin-1 characters in `out` (room for NumCharsMax), without a QString; returns
// its length.
inline constexpr int NumCharsMax = 48;
int NumToChars(Real value, int width, char* out);

// The shortest text that the number check reads back as the value itself, bit for bit
// ("2.718281828459045", "1.334567891e-10", "0.5"): what Copy puts on the clipboard, so that a
// value copied to another program and back, or within this one, keeps every digit it has.
// Only for finite values.
inline constexpr int CopyCharsMax = 48;
int CopyChars(Real value, char* out);
QString CopyText(Real value);

// Eighteen significant digits in scientific form ("2.15232624678169681e+03"), all that an
// 80-bit real carries, whatever the locale: for values a user copies into another program.
QString FullDigits(Real value);

// The number check for every number a user types or pastes: optional leading blanks, an
// optional sign, digits with an optional point that is not last, an optional exponent, and
// nothing after. On success Value holds the number.
bool CheckNumber(QStringView text, Real& value);
bool CheckNumber(std::string_view text, Real& value);

// An empty X or Y in the graph and data files.
inline constexpr Real MissingValue = 1.0E+4932L;
// Data files read a value not below this as missing (the 80-bit real nearest to
// 9.999999999999999999E+4930, just below MissingValue).
inline constexpr Real DataMissingThreshold = 9.999999999999999999E+4930L;

// The 23-character file form: sign position, d.dddddddddddddd, "E", exponent sign, 4 digits.
// Digits are those of the value rounded to 18 significant digits, then half up to 15.
std::string FileReal(Real value);
// The same into `out` (room for FileRealChars), without a string of its own; returns the length.
inline constexpr int FileRealChars = 23;
int FileRealToChars(Real value, char* out);
// Reads any decimal real (as the files hold them); false when the text is not one.
bool ParseFileReal(std::string_view text, Real& value);

}  // namespace zel
