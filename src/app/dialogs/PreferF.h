#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zel {

class RadioGroup;
class TMDIMainF;

// The Preferences dialog: rows of a new data window, bar width and the printer options. OK takes
// the valid entries and rewrites the preferences file when anything changed; Cancel keeps all.
class TPreferF : public QDialog {
  Q_OBJECT
 public:
  TPreferF(TMDIMainF& mainForm, const QString& preferencesPath);

  QGroupBox* PreferBox1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* MaxLenth1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* BarWidth1 = nullptr;
  RadioGroup* RadioGroup1 = nullptr;  // printer minor-grid colour
  RadioGroup* RadioGroup2 = nullptr;  // printer font size
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* Button1 = nullptr;

  const QString& PreferencesPath() const { return path_; }

  void FormShow();
  void OKBtnClick();
  void CancelBtnClick();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TMDIMainF& main_;
  QString path_;
};

}  // namespace zel
