#pragma once

#include <QPushButton>

namespace ombrax {

// A push button whose caption wraps onto more lines at word breaks, centred both ways, when one
// line is wider than the button: a long caption on a tall, narrow button stays whole.
class WrappingPushButton : public QPushButton {
    Q_OBJECT

  public:
    explicit WrappingPushButton(const QString& caption, QWidget* parent = nullptr);

    // Where the caption is drawn.
    QRect caption_rect() const;
    static constexpr int kCaptionFlags =
        int(Qt::AlignCenter) | int(Qt::TextWordWrap) | int(Qt::TextShowMnemonic);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ombrax
