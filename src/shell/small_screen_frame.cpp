#include "shell/small_screen_frame.h"

#include <QScrollArea>
#include <QScrollBar>

namespace ombrax {

bool SmallScreenFrame::needed(const QSize& client, const QRect& available) {
    const QSize framed = client.grownBy(kLikelyFrame);
    return !available.isEmpty() &&
           (framed.width() > available.width() || framed.height() > available.height());
}

SmallScreenFrame::SmallScreenFrame(QWidget& window, const QRect& available)
    : area_(std::make_unique<QScrollArea>()) {
    area_->setWindowTitle(window.windowTitle());
    area_->setWindowIcon(window.windowIcon());
    area_->setObjectName(QStringLiteral("small_screen_frame"));
    area_->setWidget(&window);  // the window becomes the frame's content
    // As large as the window with its scroll bars, but never larger than the screen allows.
    const QSize content = window.size() +
                          QSize(area_->verticalScrollBar()->sizeHint().width(),
                                area_->horizontalScrollBar()->sizeHint().height()) +
                          QSize(2 * area_->frameWidth(), 2 * area_->frameWidth());
    area_->resize(content.boundedTo(available.size().shrunkBy(kLikelyFrame)));
}

SmallScreenFrame::~SmallScreenFrame() {
    area_->takeWidget();  // the window is not the frame's to delete
}

QWidget& SmallScreenFrame::frame() {
    return *area_;
}

}  // namespace ombrax
