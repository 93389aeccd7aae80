/*
 * Paints a checkable button as a bare shaded panel, leaving the state itself to QAbstractButton.
 */
#include "controls/ribbon_toggle.h"

#include <qdrawutil.h>
#include <QPainter>

namespace ombrax {

namespace {
constexpr int kBevelWidth = 2;
}

RibbonToggle::RibbonToggle(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::ArrowCursor);  // its own pointer, whatever the window shows
}

void RibbonToggle::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Also sunken while held down, before the release changes the checked state.
    const bool sunken = isChecked() || isDown();
    const QColor face_color = palette().color(QPalette::Button);
    const QBrush face(sunken ? face_color.darker(112) : face_color);
    qDrawShadePanel(&painter, rect(), palette(), sunken, kBevelWidth, &face);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence the extra
        // 1 at right and bottom: at 33 wide the line runs from 3 to 29, three pixels clear on both
        // sides.
        painter.drawRect(
            rect().adjusted(kBevelWidth + 1, kBevelWidth + 1, -kBevelWidth - 2, -kBevelWidth - 2));
    }
}

}  // namespace ombrax
