/*
 * Runs the drawing function once, from whichever of picture() and paintEvent() comes first, and
 * keeps the result as the label's pixmap.
 */
#include "controls/lazy_picture_label.h"

#include <utility>

namespace ombrax {

LazyPictureLabel::LazyPictureLabel(std::function<QPixmap()> draw, QWidget* parent)
    : QLabel(parent), draw_(std::move(draw)) {}

QPixmap LazyPictureLabel::picture() {
    draw_once();
    return pixmap();
}

void LazyPictureLabel::paintEvent(QPaintEvent* event) {
    draw_once();
    QLabel::paintEvent(event);
}

void LazyPictureLabel::draw_once() {
    if (draw_) {
        const std::function<QPixmap()> draw = std::move(draw_);
        // A moved-from std::function may still hold something; emptied before draw() runs, it also
        // makes a nested call do nothing.
        draw_ = nullptr;
        setPixmap(draw());
    }
}

}  // namespace ombrax
