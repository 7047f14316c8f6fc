#pragma once

#include <QDialog>
#include <QString>

#include "engine/files/ImportTable.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zel {

class TMDIMainF;

// The Import Data dialog: the first rows of a table file as they will be read, under the
// separator, decimal mark, header lines and X column detected from the file, each of which can
// be changed and shows at once. OK reads the whole file (off the window's thread, with a
// progress box past half a second) and makes one series per Y column; nothing is made before.
class TImportF : public QDialog {
  Q_OBJECT
 public:
  TImportF(TMDIMainF& mainForm, const QString& path);

  QComboBox* SeparatorBox = nullptr;
  QComboBox* DecimalBox = nullptr;
  QSpinBox* HeaderBox = nullptr;
  QComboBox* XColumnBox = nullptr;
  QTableWidget* Preview = nullptr;
  QLabel* NoteLabel = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

  // The settings the controls now hold.
  ImportFormat Format() const;
  void SetFormat(const ImportFormat& format);
  const ImportPreview& CurrentPreview() const { return preview_; }

  void OKBtnClick();

 private:
  void UpdatePreview();
  // Reads the whole file with the current settings; false when it failed or was cancelled.
  bool ReadTable(ImportedTable& table);

  TMDIMainF& main_;
  QString path_;
  ImportHead head_;
  ImportPreview preview_;
  bool filling_ = false;
};

}  // namespace zel
