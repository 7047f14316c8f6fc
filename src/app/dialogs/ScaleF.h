#pragma once

#include <QDialog>

#include "engine/graph/AxisSettings.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zel {

class RadioGroup;
class TMDIMainF;

// The Scale dialog: the limits of the three axes typed, found from the data or rounded by Auto,
// and the choice of the multi-scaled axes. Showing it fixes every axis; OK applies the edits;
// Find, Auto, Find All, View and a Multi-Scale choice act at once and stay after Cancel.
class TScaleF : public QDialog {
  Q_OBJECT
 public:
  explicit TScaleF(TMDIMainF& mainForm);

  // The items of the Multi-Scale group.
  using enum MultiScaleChoice;

  QGroupBox* XBox = nullptr;
  QLineEdit* MaxX = nullptr;
  QLineEdit* MinX = nullptr;
  QPushButton* Button1 = nullptr;  // Find X
  QPushButton* AutoBX = nullptr;
  QGroupBox* YLBox = nullptr;
  QLineEdit* MaxYL = nullptr;
  QLineEdit* MinYL = nullptr;
  QPushButton* Button2 = nullptr;  // Find Y left
  QPushButton* AutoBYL = nullptr;
  QGroupBox* YRBox = nullptr;
  QLineEdit* MaxYR = nullptr;
  QLineEdit* MinYR = nullptr;
  QPushButton* Button3 = nullptr;  // Find Y right
  QPushButton* AutoBYR = nullptr;
  RadioGroup* AutoBox = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* DrawScaleB = nullptr;
  QPushButton* GoGridB = nullptr;
  QPushButton* SetMaxMin1 = nullptr;
  QPushButton* Button4 = nullptr;  // Help

  void FormShow();
  void ApplyScale();
  void OKBtnClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void AutoBXClick();
  void AutoBYLClick();
  void AutoBYRClick();
  void SetMaxMin1Click();
  void AutoBoxClick();
  void DrawScaleBClick();
  void GoGridBClick();
  void Button4Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowX();
  void ShowYL();
  void ShowYR();
  ScaleFields Fields() const;
  void RedrawIfOpen();
  void ShowAndRedraw();
  TMDIMainF& main_;
};

}  // namespace zel
