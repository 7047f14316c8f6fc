#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace zel {

// A titled group of radio buttons with one selected index. Setting the index from code runs the
// click handler when the selection changes, exactly as a click by the user does.
class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

  int ItemIndex() const { return index_; }
  void SetItemIndex(int index);
  int Count() const { return int(buttons_.buttons().size()); }
  QAbstractButton* Button(int index) const { return buttons_.button(index); }

 signals:
  // The selection changed, by a click or from code.
  void Click();

 private:
  QButtonGroup buttons_;
  int index_ = -1;
};

}  // namespace zel
