#include "app/dialogs/DialogLook.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>

#include "app/core/MDIMainF.h"
#include "app/data/SpreadF.h"
#include "engine/core/Workspace.h"
#include "platform/Help.h"

namespace zel {

QFont NamedFont(const QStringList& families, bool bold, int pixelSize) {
  QFont f;
  f.setFamilies(families);
  f.setBold(bold);
  if (pixelSize > 0) f.setPixelSize(pixelSize);
  return f;
}

QStringList TimesSpecialFaces() {
  return {QStringLiteral("Times New Roman Special G1"), QStringLiteral("Times New Roman"),
          QStringLiteral("Liberation Serif")};
}

QStringList AbadiFaces() {
  return {QStringLiteral("Abadi MT Condensed Extra Bold"), QStringLiteral("Arial Narrow"),
          QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial"),
          QStringLiteral("Liberation Sans")};
}

QStringList SansSerifFaces() {
  return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
          QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
}

void SetUpSettingsDialog(QDialog& dialog, const QString& objectName, const QString& caption,
                         int helpContext) {
  dialog.setObjectName(objectName);
  dialog.setWindowTitle(caption);
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  dialog.setModal(true);
  SetHelpContext(&dialog, helpContext);
  QFont f;
  f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                 QStringLiteral("Arial")});
  dialog.setFont(f);
}

QLabel* NewSeriesLabel(QWidget* parent) {
  auto* label = new QLabel(QStringLiteral("Series #1"), parent);
  label->setObjectName(QStringLiteral("Label1"));
  label->setFont(NamedFont(AbadiFaces(), true, 26));
  label->setAlignment(Qt::AlignCenter);
  ShowSeriesLabel(label, 1, label->text());
  return label;
}

void ShowSeriesLabel(QLabel* label, int seriesNumber, const QString& text) {
  const QColor colour = SeriesColor(seriesNumber);
  label->setStyleSheet(QStringLiteral("color: %1; background-color: %2; padding: 2px 8px;")
                           .arg(colour.name(), ReadableTextColor(colour).name()));
  label->setText(text);
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void ColourSeriesText(QLabel* label, int seriesNumber) {
  const QColor colour = SeriesColor(seriesNumber);
  // The dialog's own background: the label's palette may already carry an earlier swatch.
  const QColor background = label->window()->palette().color(QPalette::Window);
  if (ContrastRatio(colour, background) >= 4.5)
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
  else
    label->setStyleSheet(QStringLiteral("color: %1; background-color: %2; padding: 2px 8px;")
                             .arg(colour.name(), ReadableTextColor(colour).name()));
}

TSpreadF* CurrentSeriesWindow(TMDIMainF& mainForm) {
  TSpreadF* form = mainForm.CurrentSpread();
  if (!form || !form->series()) return nullptr;
  if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
      frame && frame->isMinimized())
    frame->showNormal();
  return form;
}

Series* CurrentSeries(const TMDIMainF& mainForm) {
  TSpreadF* w = mainForm.CurrentSpread();
  return w ? w->series() : nullptr;
}

QPushButton* NewButton(const QString& text, QWidget* parent, std::function<void()> click) {
  auto* button = new QPushButton(text, parent);
  QObject::connect(button, &QPushButton::clicked, parent, std::move(click));
  return button;
}

QHBoxLayout* NewButtonRow(std::initializer_list<QPushButton*> buttons, bool right) {
  auto* row = new QHBoxLayout;
  if (right) row->addStretch(1);
  for (QPushButton* b : buttons)
    row->addWidget(b);
  return row;
}

bool SwallowEscape(QKeyEvent* event, const QPushButton* cancel) {
  if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return false;
  if (cancel && cancel->isVisible() && cancel->isEnabled()) return false;
  event->accept();
  return true;
}

bool PressFocusedButton(QKeyEvent* event, const QWidget& dialog) {
  const int key = event->key();
  if ((key != Qt::Key_Return && key != Qt::Key_Enter) ||
      (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  auto* button = qobject_cast<QPushButton*>(dialog.focusWidget());
  if (!button || !button->isVisible() || !button->isEnabled()) return false;
  event->accept();
  button->click();
  return true;
}

bool TakeSettingsDialogKey(QKeyEvent* event, const QWidget& dialog, const QPushButton* cancel) {
  return SwallowEscape(event, cancel) || PressFocusedButton(event, dialog);
}

void KeepPlaceWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

}  // namespace zel
