/*
 * Holds the newest caption in caption_ and the shown one in QLabel; show_caption() copies the
 * first to the second, called by setText(), the single-shot timer or showEvent().
 */
#include "controls/paced_label.h"

#include <QShowEvent>
#include <algorithm>

namespace ombrax {

PacedLabel::PacedLabel(const QString& caption, QWidget* parent, int period_ms)
    : QLabel(caption, parent), caption_(caption), period_ms_(period_ms) {
    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, [this] {
        // Hidden by now: nothing is shown, and showEvent() catches up later.
        if (isVisible()) {
            show_caption();
        }
    });
}

void PacedLabel::setText(const QString& caption) {
    caption_ = caption;
    if (!isVisible() || pending_.isActive() || caption_ == QLabel::text()) {
        return;  // shown when it comes into view, or when the period is over
    }
    // Before the first show_caption() a whole period counts as over. With a period of 50 and 20 ms
    // elapsed, the timer waits 30.
    const qint64 elapsed = since_shown_.isValid() ? since_shown_.elapsed() : period_ms_;
    if (elapsed >= period_ms_) {
        show_caption();
    } else {
        pending_.start(static_cast<int>(std::max<qint64>(1, period_ms_ - elapsed)));
    }
}

void PacedLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    if (caption_ != QLabel::text()) {
        show_caption();
    }
}

void PacedLabel::show_caption() {
    since_shown_.start();
    QLabel::setText(caption_);
}

}  // namespace ombrax
