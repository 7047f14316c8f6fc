// render_icon SVG OUTDIR SIZE...: draws the program's icon as OUTDIR/<SIZE>x<SIZE>/<name>.png
// for the desktop's icon theme, which wants bitmaps beside the scalable picture.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Reads an SVG once and draws it afresh for each size asked for, so no bitmap is scaled from
// another. Sizes are checked one at a time, so bitmaps made before a bad size stay on disk.
int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fputs("usage: render_icon SVG OUTDIR SIZE...\n", stderr);
    return 2;
  }
  // Must precede QGuiApplication, which chooses its platform plugin when constructed; this one
  // needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString svg = QString::fromLocal8Bit(argv[1]);
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) {
    std::fprintf(stderr, "render_icon: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString name = QFileInfo(svg).completeBaseName();
  for (int i = 3; i < argc; ++i) {
    // toInt gives 0 for text that is not a number, so the range check rejects that too.
    const int size = QByteArray(argv[i]).toInt();
    if (size <= 0 || size > 1024) {
      std::fprintf(stderr, "render_icon: bad size %s\n", argv[i]);
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    // One arg fills both places of %2: size 48 gives 48x48.
    const QString dir = QStringLiteral("%1/%2x%2").arg(QString::fromLocal8Bit(argv[2])).arg(size);
    const QString out = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!QDir().mkpath(dir) || !image.save(out, "PNG")) {
      std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(out));
      return 1;
    }
  }
  return 0;
}
