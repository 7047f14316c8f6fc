#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zel {

class Series;
class TMDIMainF;
class Workspace;

// A dialog of title lines, each edit box under its group box caption and bound to one text of
// the graph settings. Nothing changes until OK.
class TTitleLinesF : public QDialog {
  Q_OBJECT
 public:
  struct Line {
    QString caption;
    QString Workspace::*setting;
  };
  TTitleLinesF(TMDIMainF& mainForm, const QString& caption, const QString& objectName,
               const std::vector<Line>& lines);

  std::vector<QLineEdit*> Edits;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* Button1 = nullptr;

  void FormShow();
  void OKBtnClick();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TMDIMainF& main_;
  std::vector<Line> lines_;
};

// The three main title lines.
class TTitleTF : public TTitleLinesF {
  Q_OBJECT
 public:
  explicit TTitleTF(TMDIMainF& mainForm);
  QLineEdit* TitTop1;
  QLineEdit* TitTop2;
  QLineEdit* TitTop3;
};

// The three X axis title lines.
class TTitleXF : public TTitleLinesF {
  Q_OBJECT
 public:
  explicit TTitleXF(TMDIMainF& mainForm);
  QLineEdit* TitX1;
  QLineEdit* TitX2;
  QLineEdit* TitX3;
};

// The left and right Y axis titles.
class TTitleYF : public TTitleLinesF {
  Q_OBJECT
 public:
  explicit TTitleYF(TMDIMainF& mainForm);
  QLineEdit* TitY1;
  QLineEdit* TitY2;
};

// The legend text of the current data window's series, and the Auto Label buttons that title
// every open series at once (which cannot be cancelled: Cancel goes until the next showing).
class TTitleSerF : public QDialog {
  Q_OBJECT
 public:
  explicit TTitleSerF(TMDIMainF& mainForm);

  QLabel* Label1 = nullptr;
  QLineEdit* TitSer1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* Button6 = nullptr;  // Next
  QPushButton* CancelBtn = nullptr;
  QPushButton* Button1 = nullptr;  // Help
  QPushButton* Button2 = nullptr;  // Series + ##
  QPushButton* Button3 = nullptr;  // "Text" + ##
  QPushButton* Button4 = nullptr;  // "Text " only
  QPushButton* Button5 = nullptr;  // Clear

  void FormShow();
  void OKBtnClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void AutoLabelClick(int kind);
  TMDIMainF& main_;
};

// Shows the main, X or Y title dialog; the graph is redrawn whether it was confirmed or not.
void ShowTitleDialog(TMDIMainF& mainForm, TTitleLinesF& dialog);

}  // namespace zel
