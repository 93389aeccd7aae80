#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <memory>

class QPainter;

namespace ombrax {

// One line of text shaped once and drawn many times. It lands on exactly the pixels that
// QPainter::drawText(rect, alignment, text) gives for the same font and rectangle, without
// shaping the text again at every paint, which is most of what drawText costs for short labels.
// Build it with the font as the painter will hold it: QFont(font, widget).
class PreparedText {
  public:
    PreparedText() = default;
    PreparedText(const QString& text, const QFont& font);

    const QString& text() const { return text_; }
    bool empty() const { return text_.isEmpty(); }

    // `alignment` combines one of AlignLeft, AlignRight, AlignHCenter with one of AlignTop,
    // AlignBottom, AlignVCenter. Text that does not fit the rectangle is clipped to it, as
    // drawText clips it. Left-to-right text only.
    void draw(QPainter& painter, const QRect& rect, int alignment) const;

  private:
    QString text_;
    std::unique_ptr<QTextLayout> layout_;  // held apart so that the text moves cheaply
    qreal height_ = 0.0;
    qreal advance_ = 0.0;
    qreal natural_width_ = 0.0;
};

}  // namespace ombrax
