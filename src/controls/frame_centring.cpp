#include "controls/frame_centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace ombrax {

namespace {

QMargins frame_margins(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

QRect available_area(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Places the window once more when the window manager's frame turns out other than the one the
// window was placed with. The frame arrives as the window is mapped, before a user can move it.
class LateFrameCentring : public QObject {
  public:
    LateFrameCentring(QWidget& window, QMargins placed_with)
        : QObject(&window), window_(window), placed_with_(placed_with) {
        setObjectName(QStringLiteral("late_frame_centring"));
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && !done_ &&
            (event->type() == QEvent::Move || event->type() == QEvent::Show ||
             event->type() == QEvent::WindowActivate)) {
            const QMargins margins = frame_margins(window_);
            if (margins != placed_with_) {
                done_ = true;
                window_.move(
                    centred_frame_position(available_area(window_), window_.size(), margins));
                window_.removeEventFilter(this);
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget& window_;
    QMargins placed_with_;
    bool done_ = false;
};

}  // namespace

QPoint centred_frame_position(const QRect& available, const QSize& client, const QMargins& frame) {
    const QSize outer = client.grownBy(frame);
    const int left = available.left() + (available.width() - outer.width()) / 2;
    const int top = available.top() + (available.height() - outer.height()) / 2;
    return {std::max(left, available.left()), std::max(top, available.top())};
}

void show_frame_centred(QWidget& window) {
    window.winId();  // the native window, so that its frame can be asked for
    const QMargins margins = frame_margins(window);
    const QRect available = available_area(window);
    if (available.isValid()) {
        // move() places the frame's top-left corner.
        window.move(centred_frame_position(available, window.size(), margins));
        delete window.findChild<QObject*>(QStringLiteral("late_frame_centring"),
                                          Qt::FindDirectChildrenOnly);
        new LateFrameCentring(window, margins);
    }
    window.show();
}

}  // namespace ombrax
