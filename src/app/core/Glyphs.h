#pragma once

#include <QIcon>
#include <QImage>

namespace zel {

// The pictures of the tool bar's eight speed buttons, numbered 1 to 8 from the left: New Data,
// Open File, Tile Windows, View Graph, Graph Scale, Save Graph, Graph Grid, Cascade Windows.
// Each is a 16 x 16 picture in the 16 VGA colours whose bottom-left pixel names the colour that
// counts as transparent.
inline constexpr int SpeedButtonCount = 8;
inline constexpr int GlyphSize = 16;

// The button's picture with its transparent colour cleared (ARGB32); a null image for a number
// outside 1..8.
QImage SpeedButtonImage(int button);
// The same picture as an icon; an empty icon for a number outside 1..8.
QIcon SpeedButtonGlyph(int button);
// The program's own picture (a small graph) at the sizes title bars, task bars and the About
// box ask for.
QIcon ProgramIcon();

// The transparency rule of the glyphs: every pixel of the bottom-left pixel's colour becomes
// fully transparent, every other pixel opaque.
QImage ClearBottomLeftColour(const QImage& picture);

}  // namespace zel
