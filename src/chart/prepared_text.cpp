#include "chart/prepared_text.h"

#include <QPainter>
#include <QTextLine>
#include <QTextOption>

namespace ombrax {

PreparedText::PreparedText(const QString& text, const QFont& font)
    : text_(text), layout_(std::make_unique<QTextLayout>(text, font)) {
    if (text_.isEmpty()) {
        return;
    }
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout_->setTextOption(option);
    layout_->setCacheEnabled(true);
    layout_->beginLayout();
    QTextLine line = layout_->createLine();
    // As wide as drawText allows a line that is not wrapped.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0.0, 0.0));
    layout_->endLayout();
    // drawText places the line by its unrounded height (ascent plus descent).
    height_ = line.ascent() + line.descent();
    advance_ = line.horizontalAdvance();
    natural_width_ = line.naturalTextWidth();
}

void PreparedText::draw(QPainter& painter, const QRect& rect, int alignment) const {
    if (text_.isEmpty()) {
        return;
    }
    // drawText places the line by its advance and bounds it by its natural width.
    qreal x = 0.0;
    qreal bounds_x = 0.0;
    if ((alignment & Qt::AlignRight) != 0) {
        x = rect.width() - advance_;
        bounds_x = rect.width() - natural_width_;
    } else if ((alignment & Qt::AlignHCenter) != 0) {
        x = (rect.width() - advance_) / 2;
        bounds_x = (rect.width() - natural_width_) / 2;
    }
    qreal y = 0.0;
    if ((alignment & Qt::AlignBottom) != 0) {
        y = rect.height() - height_;
    } else if ((alignment & Qt::AlignVCenter) != 0) {
        y = (rect.height() - height_) / 2;
    }
    const QPointF position(rect.x() + x, rect.y() + y);
    const QTextLine line = layout_->lineAt(0);
    // drawText clips only text whose bounds leave the rectangle.
    const QRectF bounds(rect.x() + bounds_x, rect.y() + y, natural_width_, height_);
    if (QRectF(rect).contains(bounds)) {
        line.draw(&painter, position);
        return;
    }
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    line.draw(&painter, position);
    painter.restore();
}

}  // namespace ombrax
