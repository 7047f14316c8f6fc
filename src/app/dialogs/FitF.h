#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "engine/data/UndoHistory.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zel {

class RadioGroup;
class Series;
class TFitObj;
class TMDIMainF;

// The Regression Fit dialog: choosing a kind refits the current data window's series at once;
// OK keeps the choice, Cancel and the close box put the series back, Next keeps it and moves on.
class TFitF : public QDialog {
  Q_OBJECT
 public:
  explicit TFitF(TMDIMainF& mainForm);

  QLabel* Label9 = nullptr;
  RadioGroup* RadioFit1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* NextB = nullptr;
  QPushButton* Button1 = nullptr;
  std::array<QLabel*, 7> CoefLabels{};  // Label1..Label7
  QLabel* Label8 = nullptr;

  // The Statistics area, closed until its button opens it: every value in a read-only field
  // that selects and copies its 18 digits. Closed, the dialog is as it always was.
  QPushButton* StatisticsB = nullptr;
  QGroupBox* StatisticsBox = nullptr;
  std::array<QLineEdit*, 6> StatValue{};  // A..F
  std::array<QLineEdit*, 6> StatError{};
  QLineEdit* StatR2 = nullptr;
  QLineEdit* StatSD = nullptr;
  QLineEdit* StatPoints = nullptr;
  QLineEdit* StatFreedom = nullptr;
  QLabel* StatNote = nullptr;
  // Power and exponential fits: the standard error of ln A, beside A's own.
  QLabel* StatLnALabel = nullptr;
  QLineEdit* StatLnAError = nullptr;

  int SaveKind = 0;
  int SaveGraphType = 0;
  bool OKDone = false;

  void FormShow();
  void RadioFit1Click();
  void OKBtnClick();
  void OKBlank();
  void NextBClick();
  void Button1Click();
  void FormClose();
  void StatisticsBClick();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The coefficient labels and the sample equation of the fit as it stands.
  void ShowFitTexts(TFitObj& fit);
  // The Statistics area of the fit as it stands; worked out only while the area is open.
  void ShowStatistics(TFitObj& fit);
  void BuildStatistics();
  TMDIMainF& main_;
  Series* series_ = nullptr;  // the series of the current showing
  std::optional<UndoStep> step_;
};

}  // namespace zel
