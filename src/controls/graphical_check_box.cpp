/*
 * Draws a push button from the style's own parts and passes value changes through one setter. A
 * click reaches on_user_click(), which picks the next value and hands it to set_value(); there the
 * value is stored, a repaint queued, assistive technology told and click_handling() emitted, in
 * that order.
 */
#include "controls/graphical_check_box.h"

#include <QAccessible>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace ombrax {

GraphicalCheckBox::GraphicalCheckBox(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::ArrowCursor);  // its own pointer, whatever the window shows
    // Connected first, so that anyone else listening to clicked() sees the new value.
    connect(this, &QAbstractButton::clicked, this, &GraphicalCheckBox::on_user_click);
}

void GraphicalCheckBox::set_value(int value) {
    // An equal value stops here too, so a handler of click_handling() that sets the same value
    // again does not recurse.
    if (value < kUnticked || value > kGreyed || value == value_) {
        return;
    }
    value_ = value;
    update();
    QAccessible::State changed;
    changed.checked = true;
    changed.checkStateMixed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    emit click_handling();
}

void GraphicalCheckBox::on_user_click() {
    // From greyed a click goes to ticked, so clicks on 2 give 1, 0, 1; a click never leads to
    // greyed.
    set_value(value_ == kTicked ? kUnticked : kTicked);
}

QSize GraphicalCheckBox::sizeHint() const {
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    // Measured with the mnemonic flag, so that an ampersand marking a shortcut adds no width.
    const QSize text_size = fontMetrics().size(Qt::TextShowMnemonic, text());
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, text_size, this);
}

void GraphicalCheckBox::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    option.state |= (value_ == kTicked || isDown()) ? QStyle::State_Sunken : QStyle::State_Raised;
    if (value_ == kTicked) {
        option.state |= QStyle::State_On;
    }
    // Bevel, dots, caption: the order keeps the caption on top of the dotted face.
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    if (value_ == kGreyed) {
        // Greyed: a dotted face and the caption in the disabled text colour.
        const QColor grey = palette().color(QPalette::Disabled, QPalette::ButtonText);
        painter.fillRect(rect().adjusted(3, 3, -3, -3),
                         QBrush(palette().color(QPalette::Midlight), Qt::Dense6Pattern));
        option.palette.setColor(QPalette::ButtonText, grey);
    }
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

}  // namespace ombrax
