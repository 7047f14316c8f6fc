#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class QLabel;
class QPushButton;

namespace zel {

// The About box: a sample-graph picture, the version and the program name on black, and an OK
// button. It stands centred on the main window (its parent) and stays on top.
class TAboutF : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutF(QWidget* parent = nullptr);

  // The picture of the box, 95 x 96 true-colour pixels; the box shows it enlarged.
  static QImage AboutPicture();
  // The top-left corner that centres a box of boxSize on the main window's outer rectangle,
  // halving the differences with truncation toward zero.
  static QPoint CentredOn(const QRect& mainFrame, const QSize& boxSize);

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;  // "(32-bit) Version 1.91"
  QLabel* Label2 = nullptr;  // "ZELVO GRAPHICS"
  QPushButton* OKButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace zel
