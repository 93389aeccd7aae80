#include "controls/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <utility>

namespace ombrax {

void AfterFirstPaint::run(QWidget& widget, std::function<void()> action) {
    widget.installEventFilter(new AfterFirstPaint(widget, std::move(action)));
}

AfterFirstPaint::AfterFirstPaint(QWidget& widget, std::function<void()> action)
    : QObject(&widget), widget_(&widget), action_(std::move(action)) {}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_ && event->type() == QEvent::Paint) {
        widget_->removeEventFilter(this);
        // After this paint and its flush to the screen.
        QTimer::singleShot(0, widget_, [action = std::move(action_)] { action(); });
        deleteLater();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ombrax
