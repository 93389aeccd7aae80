#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <functional>

namespace ombrax {

// Runs an action once, right after a shown window's first frame is on screen and before the
// window handles any other event: work the first frame does not need waits until the window is
// seen, and nothing the user does can come in between. A window the desktop has not put on
// screen within `latest` (minimised, on another workspace) runs it then all the same. The hook
// deletes itself; an action whose window is gone does not run.
class AfterFirstFrame : public QObject {
  public:
    // `shown`: a window with its native window made (shown, or created to be shown).
    static void run(QWidget& shown, std::function<void()> action, std::chrono::milliseconds latest);

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    AfterFirstFrame(QWidget& shown, std::function<void()> action);
    void finish();

    QPointer<QWidget> shown_;
    QPointer<QWindow> window_;
    std::function<void()> action_;
    QTimer latest_;
};

}  // namespace ombrax
