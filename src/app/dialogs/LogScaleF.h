#pragma once

#include <QDialog>

class QPushButton;

namespace zel {

class RadioGroup;
class TMDIMainF;

// The Log Scale dialog: X, the Y axes, both or none logarithmic, and the form of the decade
// numbers. Every choice applies and redraws at once, so Cancel goes once a choice is made.
class TLogScaleF : public QDialog {
  Q_OBJECT
 public:
  explicit TLogScaleF(TMDIMainF& mainForm);

  enum { LogXItem = 0, LogYItem = 1, LogBothItem = 2, LogNoneItem = 3 };
  enum { ExponentialItem = 0, DecimalItem = 1 };

  RadioGroup* LogBox = nullptr;
  RadioGroup* FormatBox = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* Button1 = nullptr;  // Help

  void FormShow();
  void LogBoxClick();
  void FormatBoxClick();
  void OKBtnClick();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TakeLogChoice();
  void HideCancelAndRedraw();
  TMDIMainF& main_;
};

}  // namespace zel
