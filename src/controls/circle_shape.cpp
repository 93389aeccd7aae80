/*
 * Draws a circle whose inside colour follows from two colours and two flags. Each setter stores
 * its value and calls changed(), which schedules a repaint and tells assistive tools; painting
 * takes its colour from shown_color().
 */
#include "controls/circle_shape.h"

#include <QAccessible>
#include <QPainter>

namespace ombrax {

CircleShape::CircleShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CircleShape::set_fill_color(const QColor& color) {
    fill_color_ = color;
    changed();
}

void CircleShape::set_fill_solid(bool solid) {
    fill_solid_ = solid;
    changed();
}

void CircleShape::set_back_color(const QColor& color) {
    back_color_ = color;
    changed();
}

void CircleShape::set_back_opaque(bool opaque) {
    back_opaque_ = opaque;
    changed();
}

QColor CircleShape::shown_color() const {
    if (fill_solid_) {
        return fill_color_;
    }
    if (back_opaque_) {
        return back_color_;
    }
    // An invalid colour stands for "transparent"; paintEvent turns it into no brush, so what lies
    // beneath shows through.
    return {};
}

void CircleShape::changed() {
    update();
    // The colour is what an assistive tool reads out, as the description.
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void CircleShape::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    const QColor inside = shown_color();
    painter.setBrush(inside.isValid() ? QBrush(inside) : QBrush(Qt::NoBrush));
    // Half a pixel of inset keeps the border inside the widget: at 20 by 20 the outline runs from
    // 0.5 to 19.5 and its 1-pixel pen reaches 0 and 20.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace ombrax
