/*
 * Lets the user pick the format, style, size and resolution of an exported graph picture. An
 * ExportChoice is what the settings store and the fields show; SpecOf combines it with the graph
 * window's page into the PictureSpec that the size check, the size text and the preview are worked
 * out from. A user's change to a field ends in Update, which derives all of these again. filling_
 * silences the handlers while code fills the fields, and followWindow_ marks a size taken from the
 * window, which Choice reports as no size. Save only accepts the dialog; no picture file is
 * written here.
 */
#include "app/graph/ExportF.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/dialogs/DialogLook.h"
#include "platform/Help.h"

namespace zel {

namespace {

constexpr int kHelpContext = 560;
constexpr double MmPerInch = 25.4;
// The preview's box, in the screen's units; drawn at its device pixels.
constexpr int PreviewWidth = 320;
constexpr int PreviewHeight = 240;
// The picture behind the preview is drawn no larger than this on its longer side.
constexpr int PreviewSourceSide = 1600;

// The rows stand in the order of the items in FormatBox, so an item's index picks its row. Choice
// and Update clamp that index to 0..3, which goes with four rows.
struct FormatEntry {
  const char* caption;
  PictureFormat format;
};
constexpr FormatEntry kFormats[] = {{"PNG", PictureFormat::Png},
                                    {"SVG", PictureFormat::Svg},
                                    {"PDF", PictureFormat::Pdf},
                                    {"BMP", PictureFormat::Bmp}};

struct UnitEntry {
  const char* caption;
  const char* key;  // in the settings
  SizeUnit unit;
  // Digits shown in the size boxes. QDoubleSpinBox rounds its value to them: 100 pixels at 96 dpi
  // are 1.0417 in, held as 1.04, which converts back to 99.84 and rounds to 100.
  int decimals;
};
// In the order of the items in UnitBox; UnitChanged clamps its index to these three rows. The key
// is what saved settings contain, so a changed key would no longer match them, while a caption can
// change freely.
constexpr UnitEntry kUnits[] = {{"pixels", "px", SizeUnit::Pixels, 0},
                                {"mm", "mm", SizeUnit::Millimetres, 1},
                                {"in", "in", SizeUnit::Inches, 2}};

int UnitIndex(SizeUnit unit) {
  for (int i = 0; i < int(std::size(kUnits)); ++i)
    if (kUnits[i].unit == unit) return i;
  // A unit not in the table falls back to the first row, pixels.
  return 0;
}

int FormatIndex(PictureFormat format) {
  for (int i = 0; i < int(std::size(kFormats)); ++i)
    if (kFormats[i].format == format) return i;
  return 0;
}

// A length from one unit into another at dpi.
double Convert(double length, SizeUnit from, SizeUnit to, int dpi) {
  // The way leads through inches, and dpi counts only where pixels are involved. Pixels come out
  // whole: 210 mm at 300 dpi are 8.268 in, or 2480.3, which gives 2480.
  double inches = length;
  if (from == SizeUnit::Pixels) inches = length / dpi;
  if (from == SizeUnit::Millimetres) inches = length / MmPerInch;
  if (to == SizeUnit::Pixels) return std::round(inches * dpi);
  if (to == SizeUnit::Millimetres) return inches * MmPerInch;
  return inches;
}

// Beside the installed program's preferences, in a file of its own: export.conf in the user's
// zelvo-graphics configuration folder.
QSettings UserSettings() {
  return QSettings(QStringLiteral("zelvo-graphics"), QStringLiteral("export"));
}

}  // namespace

// The settings store a page as its index in this list, so a new order would change what a saved
// index means. Custom must stay first: the handlers select index 0 for a size that is no listed
// page, and its zero width tells PageChanged to leave the size alone.
const std::vector<PageSizeEntry>& PageSizes() {
  static const std::vector<PageSizeEntry> sizes = {
      {"Custom", 0, 0, SizeUnit::Millimetres},
      {"A4 portrait", 210, 297, SizeUnit::Millimetres},
      {"A4 landscape", 297, 210, SizeUnit::Millimetres},
      {"A5 portrait", 148, 210, SizeUnit::Millimetres},
      {"A5 landscape", 210, 148, SizeUnit::Millimetres},
      {"Letter portrait", 8.5, 11, SizeUnit::Inches},
      {"Letter landscape", 11, 8.5, SizeUnit::Inches},
  };
  return sizes;
}

ExportChoice LoadExportChoice() {
  const QSettings settings = UserSettings();
  ExportChoice c;
  const auto text = [&settings](const char* key) {
    return settings.value(QStringLiteral("ExportGraph/") + QLatin1String(key)).toString();
  };
  // A missing value, one that is no number or one outside low..high gives the fallback and is not
  // clamped: a stored 20000 dpi becomes 96, not 9600.
  const auto number = [&settings](const char* key, double low, double high, double otherwise) {
    bool ok = false;
    const double v =
        settings.value(QStringLiteral("ExportGraph/") + QLatin1String(key)).toDouble(&ok);
    return ok && v >= low && v <= high ? v : otherwise;
  };
  const QString format = text("Format");
  // An unknown or missing format matches no row and leaves the default of ExportChoice; style and
  // unit below work the same way.
  for (const FormatEntry& f : kFormats)
    if (format == PictureExtension(f.format)) c.Format = f.format;
  if (text("Style") == QLatin1String("paper")) c.Style = PictureStyle::Paper;
  const QString unit = text("Unit");
  for (const UnitEntry& u : kUnits)
    if (unit == QLatin1String(u.key)) c.Unit = u.unit;
  c.Dpi = int(number("Dpi", 1, 9600, 96));
  c.Width = number("Width", 0, 1e6, 0);
  c.Height = number("Height", 0, 1e6, 0);
  // A size counts only with both sides: 800 by 0 becomes 0 by 0, which SpecOf reads as the
  // window's size.
  if (c.Width <= 0 || c.Height <= 0) c.Width = c.Height = 0;
  // The upper limit follows the list, so a loaded index fits PageSizes.
  c.Page = int(number("Page", 0, double(PageSizes().size() - 1), 0));
  return c;
}

void StoreExportChoice(const ExportChoice& c) {
  QSettings settings = UserSettings();
  // The group gives the same "ExportGraph/" prefix that LoadExportChoice writes out in its keys;
  // the two must agree.
  settings.beginGroup(QStringLiteral("ExportGraph"));
  settings.setValue(QStringLiteral("Format"), PictureExtension(c.Format));
  settings.setValue(QStringLiteral("Style"), c.Style == PictureStyle::Paper
                                                 ? QStringLiteral("paper")
                                                 : QStringLiteral("screen"));
  settings.setValue(QStringLiteral("Unit"), QLatin1String(kUnits[UnitIndex(c.Unit)].key));
  settings.setValue(QStringLiteral("Width"), c.Width);
  settings.setValue(QStringLiteral("Height"), c.Height);
  settings.setValue(QStringLiteral("Dpi"), c.Dpi);
  settings.setValue(QStringLiteral("Page"), c.Page);
  settings.endGroup();
  // Writes the file now and does not wait for QSettings to do it later.
  settings.sync();
}

// The window's size in device pixels: 800 x 600 at a ratio of 1.25 gives 1000 x 750. A ratio of
// zero or less counts as 1.
QSize WindowPixels(const GraphPage& window) {
  const qreal r = window.DevicePixelRatio > 0 ? window.DevicePixelRatio : 1;
  return QSize(qRound(window.Width * r), qRound(window.Height * r));
}

PictureSpec SpecOf(const ExportChoice& c, const GraphPage& window) {
  PictureSpec wanted;
  wanted.Format = c.Format;
  wanted.Style = c.Style;
  wanted.Dpi = std::max(c.Dpi, 1);
  // Half of what the window is higher than its page: 640 and 600 give 20. A page higher than the
  // window gives 0, not a negative height.
  wanted.MenuBarHeight = std::max(0, (window.Height - window.PageHeight) / 2);
  wanted.ScreenClass = window.ScreenClass;
  wanted.DevicePixelRatio = window.DevicePixelRatio > 0 ? window.DevicePixelRatio : 1;
  // No size of its own means the window's pixels at this moment. PagePoints is left as it is on
  // this path.
  if (c.Width <= 0 || c.Height <= 0) {
    const QSize pixels = WindowPixels(window);
    wanted.Width = pixels.width();
    wanted.Height = pixels.height();
    return wanted;
  }
  wanted.Width = PixelLength(c.Width, c.Unit, wanted.Dpi);
  wanted.Height = PixelLength(c.Height, c.Unit, wanted.Dpi);
  // A size in millimetres or inches also carries its page in points. For a pixel size Update works
  // the page out from pixels and dpi.
  if (c.Unit != SizeUnit::Pixels)
    wanted.PagePoints =
        QSizeF(PointLength(c.Width, c.Unit, wanted.Dpi), PointLength(c.Height, c.Unit, wanted.Dpi));
  return wanted;
}

TExportF::TExportF(Workspace& ws, const GraphPage& window, const ExportChoice& choice,
                   QWidget* parent)
    : QDialog(parent), ws_(ws), window_(window) {
  SetUpSettingsDialog(*this, QStringLiteral("ExportF"), QStringLiteral("Export Graph"),
                      kHelpContext);
  setWindowFlag(Qt::WindowStaysOnTopHint, false);

  FormatBox = new QComboBox(this);
  for (const FormatEntry& f : kFormats)
    FormatBox->addItem(QString::fromLatin1(f.caption));
  auto* styleBox = new QGroupBox(QStringLiteral("Style"), this);
  ScreenB = new QRadioButton(QStringLiteral("&Screen"), styleBox);
  PaperB = new QRadioButton(QStringLiteral("&Paper"), styleBox);
  ScreenB->setToolTip(QStringLiteral("The picture as the graph window shows it"));
  PaperB->setToolTip(QStringLiteral("What Print Graph puts on paper"));
  auto* styleLayout = new QHBoxLayout(styleBox);
  styleLayout->addWidget(ScreenB);
  styleLayout->addWidget(PaperB);

  WidthEdit = new QDoubleSpinBox(this);
  HeightEdit = new QDoubleSpinBox(this);
  for (QDoubleSpinBox* e : {WidthEdit, HeightEdit}) {
    e->setRange(0.01, 99999);
    // valueChanged then comes with each keystroke, so the size text and the preview follow the
    // typing.
    e->setKeyboardTracking(true);
  }
  UnitBox = new QComboBox(this);
  for (const UnitEntry& u : kUnits)
    UnitBox->addItem(QString::fromLatin1(u.caption));
  DpiEdit = new QSpinBox(this);
  DpiEdit->setRange(1, 9600);
  PageBox = new QComboBox(this);
  for (const PageSizeEntry& p : PageSizes())
    PageBox->addItem(QString::fromLatin1(p.Caption));
  WindowSizeB = new QPushButton(QStringLiteral("&Window size"), this);
  PixelsLabel = new QLabel(this);

  auto* form = new QFormLayout;
  auto row = [this, form](const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, this);
    // The underlined letter of a label's caption moves the focus only if the label has a buddy.
    label->setBuddy(field);
    form->addRow(label, field);
  };
  row(QStringLiteral("&Format:"), FormatBox);
  form->addRow(styleBox);
  row(QStringLiteral("W&idth:"), WidthEdit);
  row(QStringLiteral("&Height:"), HeightEdit);
  row(QStringLiteral("&Unit:"), UnitBox);
  row(QStringLiteral("&DPI:"), DpiEdit);
  row(QStringLiteral("Pa&ge (PDF):"), PageBox);
  form->addRow(WindowSizeB, PixelsLabel);

  Preview = new QLabel(this);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setFixedSize(PreviewWidth, PreviewHeight);
  Preview->setAlignment(Qt::AlignCenter);
  Preview->setFrameShape(QFrame::StyledPanel);

  SaveB = new QPushButton(QStringLiteral("Save..."), this);
  SaveB->setDefault(true);
  CancelB = new QPushButton(QStringLiteral("Cancel"), this);
  HelpB = new QPushButton(QStringLiteral("Help"), this);
  // Otherwise Enter would press one of these when it has the focus, and not Save.
  for (QPushButton* b : {CancelB, HelpB, WindowSizeB})
    b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(SaveB);
  buttons->addWidget(CancelB);
  buttons->addWidget(HelpB);

  auto* top = new QHBoxLayout;
  top->addLayout(form);
  top->addWidget(Preview, 0, Qt::AlignTop);
  CrowdedLabel = new QLabel(PaperTextsCrowdedWarning(), this);
  CrowdedLabel->setObjectName(QStringLiteral("CrowdedLabel"));
  CrowdedLabel->setWordWrap(true);
  // Hidden until Update finds the texts crowded. The fixed-size layout lets the dialog grow and
  // shrink with it.
  CrowdedLabel->setVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(CrowdedLabel);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The choice as it was left; a size of none is the window's.
  FormatBox->setCurrentIndex(FormatIndex(choice.Format));
  (choice.Style == PictureStyle::Paper ? PaperB : ScreenB)->setChecked(true);
  DpiEdit->setValue(std::clamp(choice.Dpi, 1, 9600));
  PageBox->setCurrentIndex(std::clamp(choice.Page, 0, int(PageSizes().size()) - 1));
  // Remembered as a state and not as numbers, so that Choice can hand back "no size" and a later
  // export follows the window as it is then.
  followWindow_ = choice.Width <= 0 || choice.Height <= 0;
  if (followWindow_)
    ShowSize(WindowPixels(window).width(), WindowPixels(window).height(), SizeUnit::Pixels);
  else
    ShowSize(choice.Width, choice.Height, choice.Unit);

  // Connected only after the fields are filled, so filling them runs no handler; the one Update at
  // the end brings the rest in line.
  connect(FormatBox, &QComboBox::currentIndexChanged, this, [this] { Update(); });
  // The two style buttons exclude each other, so one of them toggles on any change of style and a
  // single connection is enough.
  connect(ScreenB, &QRadioButton::toggled, this, [this] { Update(); });
  connect(WidthEdit, &QDoubleSpinBox::valueChanged, this, [this] { SizeEdited(); });
  connect(HeightEdit, &QDoubleSpinBox::valueChanged, this, [this] { SizeEdited(); });
  connect(UnitBox, &QComboBox::currentIndexChanged, this, [this] { UnitChanged(); });
  connect(DpiEdit, &QSpinBox::valueChanged, this, [this] { Update(); });
  connect(PageBox, &QComboBox::currentIndexChanged, this, [this] { PageChanged(); });
  connect(WindowSizeB, &QPushButton::clicked, this, [this] { WindowSizeBClick(); });
  connect(SaveB, &QPushButton::clicked, this, [this] { accept(); });
  connect(CancelB, &QPushButton::clicked, this, [this] { reject(); });
  connect(HelpB, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
  FormatBox->setFocus();
  Update();
}

void TExportF::ShowSize(double width, double height, SizeUnit unit) {
  // The setters below emit the change signals. Without the flag UnitChanged would convert the size
  // again, and SizeEdited would end followWindow_ and reset the page.
  filling_ = true;
  // UnitChanged needs the unit the numbers are in, and by then UnitBox already shows the new one.
  shownUnit_ = unit;
  UnitBox->setCurrentIndex(UnitIndex(unit));
  const int decimals = kUnits[UnitIndex(unit)].decimals;
  for (QDoubleSpinBox* e : {WidthEdit, HeightEdit}) {
    // Must come before setValue, which rounds to the digits in force: 8.27 in would become 8 with
    // the 0 digits of pixels.
    e->setDecimals(decimals);
    e->setSingleStep(unit == SizeUnit::Pixels ? 10 : unit == SizeUnit::Millimetres ? 1 : 0.1);
  }
  WidthEdit->setValue(width);
  HeightEdit->setValue(height);
  filling_ = false;
}

void TExportF::UnitChanged() {
  if (filling_) return;
  // The same size in the new unit.
  const SizeUnit to = kUnits[std::clamp(UnitBox->currentIndex(), 0, 2)].unit;
  // A size in millimetres or inches is one of its own, whatever the window's size.
  if (to != SizeUnit::Pixels) followWindow_ = false;
  const int dpi = DpiEdit->value();
  // Both lengths are converted before ShowSize replaces shownUnit_ and the boxes' values. 1920
  // pixels at 96 dpi are 20 in, shown as 508 mm.
  ShowSize(Convert(WidthEdit->value(), shownUnit_, to, dpi),
           Convert(HeightEdit->value(), shownUnit_, to, dpi), to);
  Update();
}

void TExportF::PageChanged() {
  if (filling_) return;
  const PageSizeEntry& page = PageSizes()[size_t(std::max(PageBox->currentIndex(), 0))];
  // Custom has no width: choosing it keeps the size now in the boxes.
  if (page.Width > 0) {
    followWindow_ = false;
    ShowSize(page.Width, page.Height, page.Unit);
  }
  Update();
}

void TExportF::WindowSizeBClick() {
  followWindow_ = true;
  // Without the flag, resetting the page would run PageChanged and an extra Update before the new
  // size is in.
  filling_ = true;
  PageBox->setCurrentIndex(0);
  filling_ = false;
  ShowSize(WindowPixels(window_).width(), WindowPixels(window_).height(), SizeUnit::Pixels);
  Update();
}

void TExportF::SizeEdited() {
  if (filling_) return;
  // Typing one side makes both the user's own: from now on Choice reports the numbers in the
  // boxes.
  followWindow_ = false;
  filling_ = true;
  PageBox->setCurrentIndex(0);  // a typed size is a page of its own
  filling_ = false;
  Update();
}

ExportChoice TExportF::Choice() const {
  ExportChoice c;
  c.Format = kFormats[std::clamp(FormatBox->currentIndex(), 0, 3)].format;
  c.Style = PaperB->isChecked() ? PictureStyle::Paper : PictureStyle::Screen;
  c.Unit = shownUnit_;
  c.Dpi = DpiEdit->value();
  c.Page = std::max(PageBox->currentIndex(), 0);
  // While the window's size is followed, width and height stay as ExportChoice starts them, and
  // the numbers in the boxes are for show.
  if (!followWindow_) {
    c.Width = WidthEdit->value();
    c.Height = HeightEdit->value();
  }
  return c;
}

// The size in which the picture would be drawn, or an empty QSize if it cannot be exported. The
// wanted size and the drawing size are both held to MaxExportSide, since PictureDrawingSize may
// return another size than the one asked for.
QSize TExportF::PictureSize() const {
  const PictureSpec wanted = SpecOf(Choice(), window_);
  const QSize pixels = PictureDrawingSize(wanted);
  if (wanted.Width < 1 || wanted.Height < 1 || wanted.Width > MaxExportSide ||
      wanted.Height > MaxExportSide || pixels.width() > MaxExportSide ||
      pixels.height() > MaxExportSide)
    return QSize();
  return pixels;
}

void TExportF::Update() {
  const PictureFormat format = kFormats[std::clamp(FormatBox->currentIndex(), 0, 3)].format;
  PageBox->setEnabled(format == PictureFormat::Pdf);
  const QSize pixels = PictureSize();
  // An empty size closes the way to Save, and the text below then gives the allowed range.
  SaveB->setEnabled(!pixels.isEmpty());
  if (pixels.isEmpty()) {
    const PictureSpec wanted = SpecOf(Choice(), window_);
    PixelsLabel->setText(QStringLiteral("%1 x %2 pixels: each side must be from 1 to %3")
                             .arg(wanted.Width)
                             .arg(wanted.Height)
                             .arg(MaxExportSide));
  } else if (format == PictureFormat::Pdf) {
    const QSizeF points = [&] {
      const PictureSpec wanted = SpecOf(Choice(), window_);
      // There are 72 points to an inch. 960 pixels at 96 dpi make 720 points, shown as 254.0 mm.
      return wanted.PagePoints.isEmpty()
                 ? QSizeF(wanted.Width * 72.0 / wanted.Dpi, wanted.Height * 72.0 / wanted.Dpi)
                 : wanted.PagePoints;
    }();
    PixelsLabel->setText(QStringLiteral("page %1 x %2 mm")
                             .arg(points.width() / 72 * MmPerInch, 0, 'f', 1)
                             .arg(points.height() / 72 * MmPerInch, 0, 'f', 1));
  } else {
    PixelsLabel->setText(QStringLiteral("%1 x %2 pixels").arg(pixels.width()).arg(pixels.height()));
  }
  // The crowding test is skipped for a size that cannot be exported.
  CrowdedLabel->setVisible(!pixels.isEmpty() && PaperTextsCrowded(ws_, SpecOf(Choice(), window_)));
  DrawPreview();
}

void TExportF::DrawPreview() {
  const QSize size = PictureSize();
  if (size.isEmpty()) {
    preview_ = QImage();
    Preview->setPixmap(QPixmap());
    return;
  }
  // A large picture is previewed from a smaller copy of the same page: the same proportions,
  // fonts and lines scaled with it.
  PictureSpec wanted = SpecOf(Choice(), window_);
  const QSize drawn = PictureDrawingSize(wanted);
  // PictureSize has ruled out empty sizes, so the divisor is at least 1. A drawing of 4000 x 3000
  // gives 0.4, and 300 dpi then becomes 120; one within the limit keeps f = 1 and is not enlarged
  // here.
  const double f =
      std::min(1.0, double(PreviewSourceSide) / std::max(drawn.width(), drawn.height()));
  if (f < 1) {
    // Size and dpi shrink by the same factor, so the page keeps its measure in inches up to
    // rounding. max keeps a very narrow side from rounding to 0.
    wanted.Width = std::max(1, int(std::lround(wanted.Width * f)));
    wanted.Height = std::max(1, int(std::lround(wanted.Height * f)));
    wanted.Dpi = std::max(1, int(std::lround(wanted.Dpi * f)));
    // The screen's page keeps its units, each of fewer pixels.
    wanted.DevicePixelRatio *= f;
  }
  const QImage picture = RenderPicture(ws_, wanted);
  const qreal ratio = Preview->devicePixelRatioF();
  // The room inside the frame in device pixels, so that the preview is sharp on a scaled screen:
  // 300 units at a ratio of 2 are 600 pixels.
  const QSize box = (QSizeF(Preview->contentsRect().size()) * ratio).toSize();
  preview_ = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // Tells Qt that the image is already in device pixels; without it a screen with a ratio of 2
  // would show it at twice the size of the box.
  preview_.setDevicePixelRatio(ratio);
  Preview->setPixmap(QPixmap::fromImage(preview_));
}

}  // namespace zel
