/*
 * Watches a widget for its first paint event, then lets a zero-length timer run the action from
 * the event loop. The hook is the widget's child, so it goes when the widget does.
 */
#include "controls/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <utility>

namespace ombrax {

void AfterFirstPaint::run(QWidget& widget, std::function<void()> action) {
    widget.installEventFilter(new AfterFirstPaint(widget, std::move(action)));
}

AfterFirstPaint::AfterFirstPaint(QWidget& widget, std::function<void()> action)
    : QObject(&widget), widget_(&widget), action_(std::move(action)) {
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, [this] {
        // Deletion is only queued here, so action_ stays alive while it runs.
        deleteLater();
        if (widget_ != nullptr) {
            action_();
        }
    });
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_ && event->type() == QEvent::Paint) {
        widget_->removeEventFilter(this);
        later_.start(0);  // after this paint and its flush to the screen
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ombrax
