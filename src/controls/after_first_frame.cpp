#include "controls/after_first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

namespace ombrax {

void AfterFirstFrame::run(QWidget& shown, std::function<void()> action,
                          std::chrono::milliseconds latest) {
    auto* hook = new AfterFirstFrame(shown, std::move(action));
    if (hook->window_ != nullptr && hook->window_->isExposed()) {
        hook->finish();  // a platform that exposes on show has painted the frame already
        return;
    }
    if (hook->window_ != nullptr) {
        hook->window_->installEventFilter(hook);
    }
    hook->latest_.start(latest);
}

AfterFirstFrame::AfterFirstFrame(QWidget& shown, std::function<void()> action)
    : QObject(&shown), shown_(&shown), window_(shown.windowHandle()), action_(std::move(action)) {
    latest_.setSingleShot(true);
    connect(&latest_, &QTimer::timeout, this, &AfterFirstFrame::finish);
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::Expose || !window_->isExposed()) {
        return QObject::eventFilter(watched, event);
    }
    // The window paints its first frame and hands it to the screen; the action follows within
    // the same event, so no click or key waiting in the queue is handled before it.
    window_->removeEventFilter(this);
    QCoreApplication::sendEvent(window_, event);
    finish();
    return true;
}

void AfterFirstFrame::finish() {
    if (action_ == nullptr) {
        return;
    }
    latest_.stop();
    if (window_ != nullptr) {
        window_->removeEventFilter(this);
    }
    const std::function<void()> action = std::exchange(action_, nullptr);
    deleteLater();
    if (shown_ != nullptr) {
        action();
    }
}

}  // namespace ombrax
