#pragma once

#include <QDialog>

#include "engine/data/DataMath.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zel {

class RadioGroup;
class TMDIMainF;
class TSpreadF;

// "Math Operations on Cells": one of nine operations with the constant K on the selected cells
// or a whole column of the current data window, and the total, average and standard deviation
// of those cells. Next moves on to the next series.
class TMathF : public QDialog {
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
  void Button1Click();
  void Button3Click();
  void NextBClick();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  OperateOn Mode() const;
  // The statistics of the cells the current choice uses.
  void ShowStats();
  void WriteStats(const CellStats& stats);
  TMDIMainF& main_;
  TSpreadF* window_ = nullptr;  // the data window of the current showing
};

}  // namespace zel
