#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>

// Running a script inside a dialog's modal loop: the script is armed first, then the caller
// does what shows the dialog modally (exec). One poll serves every app suite.
namespace zel {

struct ModalOptions {
  // Rejected after the script when it is still the modal dialog: the script only answers it.
  bool closeAfter = false;
  // How long the dialog may stay on the screen without becoming ready for keys (the modal
  // widget on top, exposed, active) before the wait fails and closes it.
  int readyWithinMs = 20'000;
};

namespace modal_detail {

// Which test (function and row) armed a poll: a poll that outlives its test, for a dialog the
// test expected not to appear, ends quietly instead of acting in a later test.
inline QByteArray TestNow() {
  const char* function = QTest::currentTestFunction();
  const char* tag = QTest::currentDataTag();
  return QByteArray(function ? function : "") + '/' + (tag ? tag : "");
}

// The widget's dialog, rejected if it still holds a modal loop, so that a caller's exec returns.
inline void CloseIfModal(QWidget* w) {
  if (!w || QApplication::activeModalWidget() != w) return;
  if (auto* d = qobject_cast<QDialog*>(w))
    d->reject();
  else
    w->close();
}

// Polls until `pick` names the dialog that is the modal widget on top, exposed on the screen,
// then makes it the active window (keys and mnemonics reach an active window only) and runs
// `work` on it. A dialog that is up but never becomes ready fails the test loudly and is closed;
// a script that fails half-way does not leave the dialog open.
inline void Arm(QObject* context, std::function<QWidget*()> pick,
                std::function<void(QWidget*)> work, ModalOptions options) {
  auto* poll = new QTimer(context ? context : qApp);
  poll->setInterval(5);
  const QByteArray armedIn = TestNow();
  auto waitingSince = std::make_shared<QDeadlineTimer>(QDeadlineTimer::Forever);
  QObject::connect(poll, &QTimer::timeout, poll, [=] {
    if (TestNow() != armedIn) {
      poll->deleteLater();
      poll->stop();
      return;
    }
    QWidget* d = pick();
    if (!d || !d->isVisible()) {
      *waitingSince = QDeadlineTimer(QDeadlineTimer::Forever);
      return;
    }
    if (waitingSince->isForever()) *waitingSince = QDeadlineTimer(options.readyWithinMs);
    const bool onTop = QApplication::activeModalWidget() == d;
    const bool exposed = d->windowHandle() && d->windowHandle()->isExposed();
    if (!onTop || !exposed) {
      if (!waitingSince->hasExpired()) return;
      poll->stop();
      poll->deleteLater();
      QTest::qFail(qPrintable(QStringLiteral("%1 was shown but never became the modal window "
                                             "on the screen")
                                  .arg(d->windowTitle())),
                   __FILE__, __LINE__);
      CloseIfModal(QApplication::activeModalWidget());
      return;
    }
    poll->stop();
    poll->deleteLater();
    d->activateWindow();
    // The platform without a window manager may leave the main window the active one.
    QApplication::setActiveWindow(d);
    if (!QTest::qWaitForWindowActive(d)) {
      QTest::qFail(qPrintable(d->windowTitle() + QStringLiteral(" never became active")), __FILE__,
                   __LINE__);
      CloseIfModal(d);
      return;
    }
    const QPointer<QWidget> alive(d);
    work(d);
    if (alive && (options.closeAfter || QTest::currentTestFailed())) CloseIfModal(alive);
  });
  poll->start();
}

}  // namespace modal_detail

// Runs `work` on the modal dialog of type D once it is shown and ready for keys.
template <class D>
void OnModal(const std::function<void(D*)>& work, ModalOptions options = {}) {
  modal_detail::Arm(
      nullptr, [] { return qobject_cast<D*>(QApplication::activeModalWidget()); },
      [work](QWidget* w) { work(static_cast<D*>(w)); }, options);
}

// Runs `work` once `dialog` is shown modally and ready for keys. The wait ends with the dialog,
// or with the test that armed it.
inline void OnShow(QWidget* dialog, const std::function<void()>& work, ModalOptions options = {}) {
  const QPointer<QWidget> target(dialog);
  modal_detail::Arm(
      dialog, [target]() -> QWidget* { return target.data(); }, [work](QWidget*) { work(); },
      options);
}

}  // namespace zel
