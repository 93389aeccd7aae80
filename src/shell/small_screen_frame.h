#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <memory>

class QScrollArea;
class QWidget;

namespace ombrax {

// A window of fixed size on a screen too small for it (a large scale on a small screen): the
// window is shown inside a scrolling frame that fits the screen's available area, so that every
// control can still be reached. The frame gives the window back when it ends.
class SmallScreenFrame {
  public:
    // The window manager's frame as most desktops draw it, before the real one is known.
    static constexpr QMargins kLikelyFrame{8, 32, 8, 8};

    // True when a window of this client size, framed, does not fit `available`.
    static bool needed(const QSize& client, const QRect& available);

    SmallScreenFrame(QWidget& window, const QRect& available);
    ~SmallScreenFrame();
    SmallScreenFrame(const SmallScreenFrame&) = delete;
    SmallScreenFrame& operator=(const SmallScreenFrame&) = delete;

    QWidget& frame();

  private:
    std::unique_ptr<QScrollArea> area_;
};

}  // namespace ombrax
