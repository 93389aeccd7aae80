#include "controls/three_d_panel.h"

#include <qdrawutil.h>
#include <QAccessible>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace ombrax {

namespace {
constexpr int kBevelWidth = 1;
}

ThreeDPanel::ThreeDPanel(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);  // its own pointer, whatever the window shows
}

void ThreeDPanel::set_caption(const QString& caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = caption;
    update();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void ThreeDPanel::set_outer_bevel(Bevel bevel) {
    bevel_ = bevel;
    update();
}

QFont ThreeDPanel::caption_font() const {
    if (caption_font_) {
        return *caption_font_;
    }
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

void ThreeDPanel::set_caption_font(const QFont& font) {
    caption_font_ = font;
    update();
}

QColor ThreeDPanel::caption_color() const {
    return caption_color_.value_or(palette().color(QPalette::ButtonText));
}

void ThreeDPanel::set_caption_color(const QColor& color) {
    caption_color_ = color;
    update();
}

void ThreeDPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QBrush face = palette().brush(QPalette::Button);
    qDrawShadePanel(&painter, rect(), palette(), bevel_ == Bevel::Inset, kBevelWidth, &face);
    if (caption_.isEmpty()) {
        return;
    }
    const QFont font = caption_font();
    const QRect caption_area(kBevelWidth, kBevelWidth + 1, width() - 2 * kBevelWidth,
                             QFontMetrics(font).height());
    // A control on the panel repainting (a count going up) need not lay out the caption again.
    if (!event->region().intersects(caption_area)) {
        return;
    }
    painter.setFont(font);
    painter.setPen(caption_color());
    painter.drawText(caption_area, Qt::AlignHCenter | Qt::AlignTop, caption_);
}

void ThreeDPanel::mouseMoveEvent(QMouseEvent* event) {
    // Moves passed on by a child belong to the child. Accepted, so the container underneath does
    // not take them for its own.
    if (childAt(event->position().toPoint()) == nullptr) {
        emit mouse_moved();
    }
    event->accept();
}

}  // namespace ombrax
