/*
 * Paints in two passes: the style draws the button without its caption, then the caption is drawn
 * with the wrapping flags inside the style's contents rectangle.
 */
#include "controls/wrapping_push_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace ombrax {

WrappingPushButton::WrappingPushButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    setCursor(Qt::ArrowCursor);  // its own pointer, whatever the window shows
}

// The place for a button that is up; paintEvent() adds the pressed shift itself.
QRect WrappingPushButton::caption_rect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void WrappingPushButton::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // Cleared after the copy is taken, or the style would draw its own caption under the wrapped
    // one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);  // bevel and focus frame
    QRect area = caption_rect();
    // Moves the caption with the bevel by the style's own shift, for a button held down or
    // checked.
    if (option.state & (QStyle::State_Sunken | QStyle::State_On)) {
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    painter.drawItemText(area, kCaptionFlags, option.palette, isEnabled(), caption,
                         QPalette::ButtonText);
}

}  // namespace ombrax
