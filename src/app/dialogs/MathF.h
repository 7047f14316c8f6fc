#pragma once

#include "app/dialogs/SeriesDialog.h"
#include "engine/data/DataMath.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zel {

class RadioGroup;

// "Math Operations on Cells": one of nine operations with the constant K on the selected cells
// or a whole column of the current data window, and the total, average and standard deviation
// of those cells. Next moves on to the next series.
class TMathF : public SeriesMathDialog {
  Q_OBJECT
 public:
  explicit TMathF(TMDIMainF& mainForm);

  QLabel* Label1 = nullptr;
  RadioGroup* OperationBox = nullptr;
  QGroupBox* ConstantBox = nullptr;
  QLineEdit* Edit1 = nullptr;  // K
  QGroupBox* OperateOnBox = nullptr;
  QRadioButton* SelectedCellsRB = nullptr;
  QRadioButton* XColumnCellsRB = nullptr;
  QRadioButton* YColumnCellsRB = nullptr;
  QLineEdit* Edit2 = nullptr;      // total
  QLineEdit* Edit3 = nullptr;      // average
  QLineEdit* Edit4 = nullptr;      // sigma
  QPushButton* Button1 = nullptr;  // OK
  QPushButton* ButtonOperate = nullptr;
  QPushButton* ButtonCopy = nullptr;
  QPushButton* Button3 = nullptr;  // Help
  QPushButton* NextB = nullptr;

  void FormShow();
  void FormActivate();
  void FormDeactivate();
  void SelectedCellsRBClick();
  void ButtonOperateClick();
  void ButtonCopyClick();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  OperateOn Mode() const;
  // The statistics of the cells the current choice uses.
  void ShowStats();
  void WriteStats(const CellStats& stats);
};

}  // namespace zel
