/*
 * Keeps one selected index, starting at -1, and emits Click after it changes, by the user or from
 * code.
 */
#include "app/dialogs/RadioGroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace zel {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    buttons_.addButton(b, i);
    layout->addWidget(b);
  }
  connect(&buttons_, &QButtonGroup::idClicked, this, [this](int id) {
    // idClicked also comes for a click on the selected button.
    if (id == index_) return;
    index_ = id;
    emit Click();
  });
}

void RadioGroup::SetItemIndex(int index) {
  if (index == index_ || index < 0 || index >= Count()) return;
  // Stored before Click, since handlers read ItemIndex().
  index_ = index;
  buttons_.button(index)->setChecked(true);
  emit Click();
}

}  // namespace zel
