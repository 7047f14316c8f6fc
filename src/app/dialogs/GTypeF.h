#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zel {

class RadioGroup;
class Series;
class TMDIMainF;

// The Graph Type dialog: how the current data window's series is drawn, whether its points are
// marked and which Y axis it belongs to. Every click writes through and redraws at once, so the
// dialog has no Cancel; Next goes on to the next series.
class TGTypeF : public QDialog {
  Q_OBJECT
 public:
  explicit TGTypeF(TMDIMainF& mainForm);

  QLabel* Label1 = nullptr;
  RadioGroup* RadioGroup1 = nullptr;  // graph type, GraphType - 1
  RadioGroup* RadioGroup2 = nullptr;  // points: Show, Hide
  RadioGroup* RadioGroup3 = nullptr;  // Y axis: Left, Right
  QPushButton* OKBtn = nullptr;
  QPushButton* NextB = nullptr;
  QPushButton* Button1 = nullptr;

  void FormShow();
  void RadioGroup1Click();
  void RadioGroup2Click();
  void RadioGroup3Click();
  void NextBClick();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TMDIMainF& main_;
};

}  // namespace zel
