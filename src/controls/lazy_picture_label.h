#pragma once

#include <QLabel>
#include <QPixmap>
#include <functional>

namespace ombrax {

// A label showing a picture that is drawn in code and costly to draw: it is drawn when the label
// is first painted (or its pixmap first asked for through picture()), not when the label is
// made, so that a window can show before its pictures are ready.
class LazyPictureLabel : public QLabel {
    Q_OBJECT

  public:
    LazyPictureLabel(std::function<QPixmap()> draw, QWidget* parent = nullptr);

    // The picture, drawn now if it has not been yet.
    QPixmap picture();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void draw_once();

    std::function<QPixmap()> draw_;
};

}  // namespace ombrax
