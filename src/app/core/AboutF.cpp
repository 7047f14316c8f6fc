#include "app/core/AboutF.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <string_view>

#include "platform/Help.h"

namespace zel {

namespace {

constexpr int kPictureWidth = 95;
constexpr int kPictureHeight = 96;
// The picture is shown at twice its size so that its lettering can be read.
constexpr int kPictureZoom = 2;

// A five-row pixel font for the lettering of the picture; '#' is ink. Glyphs differ in width.
struct PixelGlyph {
  char ch;
  std::string_view rows[5];
};

constexpr PixelGlyph kGlyphs[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'+', {"...", ".#.", "###", ".#.", "..."}},
    {'-', {"...", "...", "###", "...", "..."}},
    {' ', {"..", "..", "..", "..", ".."}},
};

const PixelGlyph* GlyphOf(char ch) {
  for (const PixelGlyph& g : kGlyphs) {
    if (g.ch == ch) return &g;
  }
  return nullptr;
}

int TextWidth(std::string_view text) {
  int w = 0;
  for (char ch : text) {
    if (const PixelGlyph* g = GlyphOf(ch)) w += static_cast<int>(g->rows[0].size()) + 1;
  }
  return w > 0 ? w - 1 : 0;
}

void DrawText(QImage& img, int x, int y, std::string_view text, QRgb colour) {
  for (char ch : text) {
    const PixelGlyph* g = GlyphOf(ch);
    if (!g) continue;
    const int w = static_cast<int>(g->rows[0].size());
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < w; ++c) {
        if (g->rows[r][c] == '#' && img.rect().contains(x + c, y + r))
          img.setPixel(x + c, y + r, colour);
      }
    }
    x += w + 1;
  }
}

void DrawCentred(QImage& img, int centreX, int y, std::string_view text, QRgb colour) {
  DrawText(img, centreX - TextWidth(text) / 2, y, text, colour);
}

}  // namespace

QImage TAboutF::AboutPicture() {
  QImage img(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  img.fill(Qt::black);

  const QRgb yellow = qRgb(255, 255, 0);
  const QColor grey(128, 128, 128);
  const QColor barColour(0, 96, 255);
  const QColor lineColour(255, 0, 0);
  const QColor pointColour(0, 255, 0);
  const QColor fitColour(255, 0, 255);

  // Plot rectangle (inclusive edges).
  const int left = 14, right = 80, top = 18, bottom = 80;

  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Grid: six by six major divisions.
    p.setPen(grey);
    for (int i = 1; i < 6; ++i) {
      const int x = left + i * (right - left) / 6;
      const int y = top + i * (bottom - top) / 6;
      p.drawLine(x, top, x, bottom);
      p.drawLine(left, y, right, y);
    }

    // Bars rising from the bottom edge.
    const int barHeights[] = {14, 22, 18, 30, 26, 38};
    for (int i = 0; i < 6; ++i) {
      const int cx = left + 6 + i * 11;
      p.fillRect(QRect(cx - 2, bottom - barHeights[i], 5, barHeights[i]), barColour);
    }

    // A line series wandering across the plot.
    p.setPen(lineColour);
    const QPoint line[] = {{left + 2, 44}, {25, 30}, {36, 40},       {47, 26},
                           {58, 36},       {69, 24}, {right - 2, 32}};
    p.drawPolyline(line, static_cast<int>(std::size(line)));

    // Measured points scattered about a straight line, and the fitted line itself.
    p.setPen(fitColour);
    p.drawLine(left + 1, 74, right - 1, 46);
    p.setPen(pointColour);
    const QPoint points[] = {{20, 70}, {29, 69}, {38, 63}, {47, 64}, {56, 57}, {65, 56}, {74, 49}};
    for (const QPoint& pt : points) {
      p.drawLine(pt.x() - 1, pt.y() - 1, pt.x() + 1, pt.y() + 1);
      p.drawLine(pt.x() + 1, pt.y() - 1, pt.x() - 1, pt.y() + 1);
    }

    // Frame and ticks.
    p.setPen(Qt::white);
    p.drawRect(QRect(left, top, right - left, bottom - top));
    for (int i = 0; i <= 6; ++i) {
      const int x = left + i * (right - left) / 6;
      const int y = top + i * (bottom - top) / 6;
      p.drawLine(x, bottom, x, bottom + 2);
      p.drawLine(left - 2, y, left, y);
      p.drawLine(right, y, right + 2, y);
    }
  }

  // Lettering: the caption above the plot and the axis names around it.
  const int middle = kPictureWidth / 2;
  DrawCentred(img, middle, 2, "REGRESSION + MATH", yellow);
  DrawCentred(img, middle, 9, "LOG-LOG PLOTS", yellow);
  DrawCentred(img, (left + right) / 2, bottom + 5, "X", yellow);
  const int axisNameY = (top + bottom) / 2 - 2;
  DrawCentred(img, (left - 3) / 2, axisNameY, "Y1", yellow);
  DrawCentred(img, (right + 3 + kPictureWidth) / 2, axisNameY, "Y2", yellow);
  return img;
}

QPoint TAboutF::CentredOn(const QRect& mainFrame, const QSize& boxSize) {
  // C++ integer division truncates toward zero, as the placement rule asks.
  return QPoint(mainFrame.left() + (mainFrame.width() - boxSize.width()) / 2,
                mainFrame.top() + (mainFrame.height() - boxSize.height()) / 2);
}

TAboutF::TAboutF(QWidget* parent)
    // Without the customize hint a window manager takes the other hints as "all decorations"
    // and adds minimise and maximise buttons to a box that cannot change.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("AboutF"));
  setWindowTitle(QStringLiteral("About Zelvo Graphics"));
  SetHelpContext(this, 200);

  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  const QImage picture = AboutPicture();
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(QPixmap::fromImage(picture.scaled(
      picture.size() * kPictureZoom, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  Image1->setAlignment(Qt::AlignCenter);

  Label1 = new QLabel(QStringLiteral("(32-bit) Version 1.91"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);

  Label2 = new QLabel(QStringLiteral("ZELVO GRAPHICS"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setAlignment(Qt::AlignCenter);
  QFont titleFont = Label2->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
  Label2->setFont(titleFont);
  QPalette titlePal = Label2->palette();
  titlePal.setColor(QPalette::WindowText, QColor(255, 255, 0));
  Label2->setPalette(titlePal);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch(1);
  buttonRow->addWidget(OKButton);
  buttonRow->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(Image1, 0, Qt::AlignHCenter);
  layout->addWidget(Label1);
  layout->addWidget(Label2);
  layout->addLayout(buttonRow);
  // Wide enough for the whole caption in the title bar: its text, the close button and the
  // frame's icon (the title bar's own font is the window manager's; the dialog's is a fair guess).
  QFont captionFont = font();
  captionFont.setBold(true);
  const QMargins m = layout->contentsMargins();
  Label1->setMinimumWidth(QFontMetrics(captionFont).horizontalAdvance(windowTitle()) + 96 -
                          m.left() - m.right());
  adjustSize();
}

void TAboutF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QWidget* owner = parentWidget();
  if (owner && !event->spontaneous()) {
    move(CentredOn(owner->window()->frameGeometry(), frameGeometry().size()));
  }
}

}  // namespace zel
