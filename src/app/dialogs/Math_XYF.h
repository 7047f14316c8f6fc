#pragma once

#include "app/dialogs/SeriesDialog.h"

class QPushButton;

namespace zel {

class RadioGroup;

// "Math X & Y Operations": combines the X and Y columns of the current data window row by row,
// or turns Y into its running sum or its integral over X. Next moves on to the next series.
class TMath_XYF : public SeriesMathDialog {
  Q_OBJECT
 public:
  explicit TMath_XYF(TMDIMainF& mainForm);

  QLabel* Label1 = nullptr;
  RadioGroup* Math_XYBox = nullptr;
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
