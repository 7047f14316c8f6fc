#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zel {

class RadioGroup;
class Series;
class TMDIMainF;

// The Printer Color dialog: the colour the current data window's series prints in. Nothing
// changes until OK or Next; the screen colour stays that of the series number.
class TPrintCF : public QDialog {
  Q_OBJECT
 public:
  explicit TPrintCF(TMDIMainF& mainForm);

  QLabel* Label1 = nullptr;
  RadioGroup* RadioGroup1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* Button6 = nullptr;  // Next
  QPushButton* CancelBtn = nullptr;
  QPushButton* Button1 = nullptr;  // Help

  void FormShow();
  void OKBtnClick();
  void Button6Click();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TMDIMainF& main_;
};

}  // namespace zel
