#pragma once

#include "app/dialogs/SeriesDialog.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zel {

class RadioGroup;

// "Math Fill Cells": fills rows of the X or Y column of the current data window with a start
// value and a constant step. The fields keep their texts between showings; a field that fails
// its check shows why. Next moves on to the next series.
class TFillF : public SeriesMathDialog {
  Q_OBJECT
 public:
  explicit TFillF(TMDIMainF& mainForm);

  QLabel* Label1 = nullptr;
  RadioGroup* OperateOnBox = nullptr;
  QGroupBox* FillBox = nullptr;
  QLineEdit* Edit1 = nullptr;  // start index
  QLineEdit* Edit2 = nullptr;  // stop index
  QLineEdit* Edit3 = nullptr;  // start value
  QLineEdit* Edit4 = nullptr;  // step value
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonOperate = nullptr;
  QPushButton* ButtonHelp = nullptr;
  QPushButton* NextB = nullptr;

  void FormShow();
  void FormActivate();
  void ButtonOperateClick();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace zel
