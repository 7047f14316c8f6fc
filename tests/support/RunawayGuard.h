#pragma once

#include <QtGlobal>

// A bound on work that must not run away: a loop over two thousand million grid lines, a read of
// an endless device or of a file of gigabytes. It only tells such a runaway from an answer, and
// is no speed check (bench/ measures speed); it is generous, so that a loaded machine or a
// sanitizer build never reaches it.
inline constexpr qint64 RunawayLimitMs = 60'000;
