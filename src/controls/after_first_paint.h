#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace ombrax {

// Runs an action once, when the event loop is free after `widget` was first painted: work the
// first frame does not need (pictures in sizes no screen shows yet) waits until the window is
// on screen. The hook deletes itself; an action whose widget is gone does not run.
class AfterFirstPaint : public QObject {
  public:
    static void run(QWidget& widget, std::function<void()> action);

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    AfterFirstPaint(QWidget& widget, std::function<void()> action);

    QPointer<QWidget> widget_;
    std::function<void()> action_;
    QTimer later_;
};

}  // namespace ombrax
