#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zel {

class TMDIMainF;
enum class AxisId;
struct GridFields;

// The Grid dialog: major and minor divisions of the X and the Y axes, ticks and decimals of the
// scale numbers of each axis, typed or chosen by Auto from the limits. Logarithmic axes show
// "Log" and keep their settings. View, Clear and Auto act at once and hide Cancel.
class TGridF : public QDialog {
  Q_OBJECT
 public:
  explicit TGridF(TMDIMainF& mainForm);

  QLineEdit* XMinor = nullptr;
  QLineEdit* XMajor = nullptr;
  QLineEdit* YMinor = nullptr;
  QLineEdit* YMajor = nullptr;
  QLineEdit* XTicks = nullptr;
  QLineEdit* XDec = nullptr;
  QLineEdit* YLTicks = nullptr;
  QLineEdit* YLDec = nullptr;
  QLineEdit* YRTicks = nullptr;
  QLineEdit* YRDec = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* DrawGridB = nullptr;
  QPushButton* ClearB = nullptr;
  QPushButton* AutoXGridB = nullptr;
  QPushButton* AutoYLGridB = nullptr;
  QPushButton* AutoYRGridB = nullptr;
  QPushButton* GoScaleB = nullptr;
  QPushButton* HelpB = nullptr;

  void FormShow();
  void ApplyGrid();
  // The linear axes back to the plain grid, edits and settings alike; then the graph is shown.
  void ResetGrid();
  void AutoGridX();
  void AutoGridYL();
  void AutoGridYR();
  void OKBtnClick();
  void DrawGridBClick();
  void ClearBClick();
  void AutoXGridBClick() { AutoGridX(); }
  void AutoYLGridBClick() { AutoGridYL(); }
  void AutoYRGridBClick() { AutoGridYR(); }
  void GoScaleBClick();
  void HelpBClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The edits from the settings; those of logarithmic axes show "Log" and are disabled.
  void FillEdits();
  void AutoGridOf(AxisId axis);
  GridFields Fields() const;
  void HideCancel();
  TMDIMainF& main_;
};

}  // namespace zel
