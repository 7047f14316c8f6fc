#include "app/core/Glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QVector>
#include <string_view>

namespace zel {

namespace {

// The 16 VGA colours and the letters the pictures below use for them. '.' is olive, the
// background of every picture, so the bottom-left pixel makes it transparent.
struct PaletteEntry {
  char code;
  QRgb rgb;
};

constexpr PaletteEntry kVga[16] = {
    {'k', 0xFF000000},  // black
    {'m', 0xFF800000},  // maroon
    {'g', 0xFF008000},  // green
    {'.', 0xFF808000},  // olive
    {'n', 0xFF000080},  // navy
    {'p', 0xFF800080},  // purple
    {'t', 0xFF008080},  // teal
    {'d', 0xFF808080},  // dark grey
    {'s', 0xFFC0C0C0},  // silver
    {'r', 0xFFFF0000},  // red
    {'l', 0xFF00FF00},  // lime
    {'y', 0xFFFFFF00},  // yellow
    {'b', 0xFF0000FF},  // blue
    {'f', 0xFFFF00FF},  // fuchsia
    {'c', 0xFF00FFFF},  // aqua
    {'w', 0xFFFFFFFF},  // white
};

using GlyphRows = std::string_view[GlyphSize];

// 1 New Data: a spreadsheet page with a green heading row and column.
constexpr GlyphRows kNewData = {
    "................", ".kkkkkkkkkkkkkk.", ".kgggkgggkggggk.", ".kgggkgggkggggk.",
    ".kgggdddddddddk.", ".kgggdwwwdwwwwk.", ".kgggdwwwdwwwwk.", ".kgggdddddddddk.",
    ".kgggdwwwdwwwwk.", ".kgggdwwwdwwwwk.", ".kgggdddddddddk.", ".kgggdwwwdwwwwk.",
    ".kgggdwwwdwwwwk.", ".kgggdwwwdwwwwk.", ".kkkkkkkkkkkkkk.", "................",
};

// 2 Open File: an open yellow folder.
constexpr GlyphRows kOpenFile = {
    "................", "................", "................", "..kkkk..........",
    ".kyyyyk.........", ".kyyyykkkkkkk...", ".kyyyyyyyyyyyk..", ".kyyyyyyyyyyyk..",
    ".kyyykkkkkkkkkkk", ".kyykyyyyyyyyyk.", ".kykyyyyyyyyyk..", ".kkyyyyyyyyyk...",
    ".kkkkkkkkkkk....", "................", "................", "................",
};

// 3 Tile Windows: four tiled windows, the top right one holding a small bar chart.
constexpr GlyphRows kTile = {
    "................", ".kkkkkkk.kkkkkkk", ".knnnnnk.knnnnnk", ".kwwwwwk.kwwbwwk",
    ".kwwwwwk.kwwbwgk", ".kwwwwwk.krwbwgk", ".kwwwwwk.krwbwgk", ".kkkkkkk.kkkkkkk",
    "................", ".kkkkkkk.kkkkkkk", ".knnnnnk.knnnnnk", ".kwwwwwk.kwwwwwk",
    ".kwwwwwk.kwwwwwk", ".kwwwwwk.kwwwwwk", ".kwwwwwk.kwwwwwk", ".kkkkkkk.kkkkkkk",
};

// 4 View Graph: a bar chart with a red, a yellow and a blue bar.
constexpr GlyphRows kViewGraph = {
    "................", ".k..............", ".k..............", ".k.....yyy......",
    ".k.....yyy......", ".k.....yyy......", ".k.....yyy.bbb..", ".k.....yyy.bbb..",
    ".k.rrr.yyy.bbb..", ".k.rrr.yyy.bbb..", ".k.rrr.yyy.bbb..", ".k.rrr.yyy.bbb..",
    ".k.rrr.yyy.bbb..", ".kkkkkkkkkkkkkkk", "................", "................",
};

// 5 Graph Scale: a ruler.
constexpr GlyphRows kScale = {
    "................", "................", "................", "................",
    "................", "kkkkkkkkkkkkkkkk", "kykykykykykykyyk", "kykykykykykykyyk",
    "kyyykyyykyyykyyk", "kyyyyyyyyyyyyyyk", "kkkkkkkkkkkkkkkk", "................",
    "................", "................", "................", "................",
};

// 6 Save Graph: a diskette with its shutter and label.
constexpr GlyphRows kSave = {
    "................", ".kkkkkkkkkkkkkk.", ".knnssssssssnnk.", ".knnsssskkssnnk.",
    ".knnsssskkssnnk.", ".knnssssssssnnk.", ".knnnnnnnnnnnnk.", ".knnnnnnnnnnnnk.",
    ".knnwwwwwwwwnnk.", ".knnwwwwwwwwnnk.", ".knnwddddddwnnk.", ".knnwwwwwwwwnnk.",
    ".knnwddddddwnnk.", ".knnwwwwwwwwnnk.", ".kkkkkkkkkkkkkk.", "................",
};

// 7 Graph Grid: a square grid.
constexpr GlyphRows kGrid = {
    "................", ".nnnnnnnnnnnnn..", ".nwwnwwnwwnwwn..", ".nwwnwwnwwnwwn..",
    ".nnnnnnnnnnnnn..", ".nwwnwwnwwnwwn..", ".nwwnwwnwwnwwn..", ".nnnnnnnnnnnnn..",
    ".nwwnwwnwwnwwn..", ".nwwnwwnwwnwwn..", ".nnnnnnnnnnnnn..", ".nwwnwwnwwnwwn..",
    ".nwwnwwnwwnwwn..", ".nnnnnnnnnnnnn..", "................", "................",
};

// 8 Cascade Windows: three windows stacked in a cascade, the front one active.
constexpr GlyphRows kCascade = {
    "................", ".kkkkkkkkkk.....", ".kddddddddk.....", ".kwkkkkkkkkkk...",
    ".kwkddddddddk...", ".kwkwkkkkkkkkkk.", ".kwkwknnnnnnnnk.", ".kwkwkwwwwwwwwk.",
    ".kwkwkwwwwwwwwk.", ".kkkwkwwwwwwwwk.", "...kwkwwwwwwwwk.", "...kkkwwwwwwwwk.",
    ".....kwwwwwwwwk.", ".....kkkkkkkkkk.", "................", "................",
};

const GlyphRows* kButtons[SpeedButtonCount] = {&kNewData, &kOpenFile, &kTile, &kViewGraph,
                                               &kScale,   &kSave,     &kGrid, &kCascade};

constexpr bool WellFormed(const GlyphRows& rows) {
  for (const std::string_view row : rows) {
    if (row.size() != GlyphSize) return false;
    for (char c : row) {
      bool known = false;
      for (const PaletteEntry& e : kVga)
        known = known || e.code == c;
      if (!known) return false;
    }
  }
  return rows[GlyphSize - 1][0] == '.';
}
static_assert(WellFormed(kNewData) && WellFormed(kOpenFile) && WellFormed(kTile) &&
                  WellFormed(kViewGraph) && WellFormed(kScale) && WellFormed(kSave) &&
                  WellFormed(kGrid) && WellFormed(kCascade),
              "every glyph row has 16 palette letters and the corner is background");

int PaletteIndex(char code) {
  for (int i = 0; i < 16; ++i) {
    if (kVga[i].code == code) return i;
  }
  return 3;  // unknown letters fall back to the background
}

// The picture as drawn, before transparency: 16 x 16, 8-bit indexed into the VGA palette.
QImage PaletteImage(const GlyphRows& rows) {
  QImage img(GlyphSize, GlyphSize, QImage::Format_Indexed8);
  QVector<QRgb> table;
  for (const PaletteEntry& e : kVga)
    table << e.rgb;
  img.setColorTable(table);
  for (int y = 0; y < GlyphSize; ++y) {
    for (int x = 0; x < GlyphSize; ++x) {
      const char code = x < static_cast<int>(rows[y].size()) ? rows[y][x] : '.';
      img.setPixel(x, y, static_cast<uint>(PaletteIndex(code)));
    }
  }
  return img;
}

}  // namespace

QImage ClearBottomLeftColour(const QImage& picture) {
  if (picture.isNull()) return {};
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = out.pixel(0, out.height() - 1) | 0xFF000000u;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb opaque = line[x] | 0xFF000000u;
      line[x] = opaque == key ? 0u : opaque;
    }
  }
  return out;
}

QImage SpeedButtonImage(int button) {
  if (button < 1 || button > SpeedButtonCount) return {};
  return ClearBottomLeftColour(PaletteImage(*kButtons[button - 1]));
}

QIcon SpeedButtonGlyph(int button) {
  const QImage img = SpeedButtonImage(button);
  if (img.isNull()) return {};
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(img));
  return icon;
}

}  // namespace zel

// The picture lives in the shell library's resources, which a static library's users must
// register themselves.
static void InitProgramResources() {
  Q_INIT_RESOURCE(zel32);
}

namespace zel {

QIcon ProgramIcon() {
  static const QIcon icon = [] {
    InitProgramResources();
    QIcon i;
    QSvgRenderer renderer(QStringLiteral(":/zelvo.svg"));
    if (!renderer.isValid()) return i;
    // Drawn once per size rather than left to an icon-engine plug-in the system may lack.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      renderer.render(&p);
      p.end();
      i.addPixmap(QPixmap::fromImage(image));
    }
    return i;
  }();
  return icon;
}

}  // namespace zel
