#include "controls/tab_control.h"

#include <qdrawutil.h>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QWheelEvent>
#include <algorithm>

namespace ombrax {

namespace {

constexpr int kFrameWidth = 2;

// Tabs of equal width across the whole strip; the wheel does not switch tabs, so a scroll over
// the strip cannot change the tab (and with it, which timers run) by accident.
class EqualWidthTabBar : public QTabBar {
  public:
    using QTabBar::QTabBar;

  protected:
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        if (count() > 0 && width() > 0) {
            size.setWidth(width() / count());
        }
        return size;
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

}  // namespace

TabControl::TabControl(QWidget* parent) : QWidget(parent), tab_bar_(new EqualWidthTabBar(this)) {
    tab_bar_->setExpanding(true);
    tab_bar_->setDrawBase(false);
    tab_bar_->setUsesScrollButtons(false);
    tab_bar_->setElideMode(Qt::ElideRight);
    tab_bar_->setMouseTracking(true);
    // The strip has its own pointer; the pages are the window's surface and show the window's.
    tab_bar_->setCursor(Qt::ArrowCursor);
    tab_bar_->installEventFilter(this);
    setMouseTracking(true);
    connect(tab_bar_, &QTabBar::currentChanged, this, &TabControl::on_current_changed);
}

QWidget* TabControl::add_tab(const QString& caption) {
    auto* page = new QWidget(this);
    page->setGeometry(rect());
    page->hide();
    // Moves over a page's empty area are the tab control's; without tracking they never arrive.
    page->setMouseTracking(true);
    page->installEventFilter(this);
    pages_.push_back(page);
    tab_bar_->raise();
    changing_from_code_ = true;
    tab_bar_->addTab(caption);  // the first tab becomes the current one
    changing_from_code_ = false;
    lay_out();
    return page;
}

int TabControl::current_index() const {
    return tab_bar_->currentIndex();
}

void TabControl::set_current_index(int index) {
    changing_from_code_ = true;
    tab_bar_->setCurrentIndex(index);
    changing_from_code_ = false;
}

QWidget* TabControl::page(int index) const {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    return pages_[static_cast<std::size_t>(index)];
}

void TabControl::on_current_changed(int index) {
    const int previous = shown_index_;
    if (QWidget* old_page = page(previous)) {
        old_page->hide();
    }
    if (QWidget* new_page = page(index)) {
        new_page->show();
    }
    shown_index_ = index;
    if (!changing_from_code_) {
        emit tab_clicked(previous);
    }
}

int TabControl::strip_height() const {
    return tab_bar_->sizeHint().height();
}

void TabControl::lay_out() {
    tab_bar_->setGeometry(0, 0, width(), strip_height());
    for (QWidget* page : pages_) {
        page->setGeometry(rect());
    }
}

void TabControl::resizeEvent(QResizeEvent* event) {
    lay_out();
    QWidget::resizeEvent(event);
}

void TabControl::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Button));
    const int top = std::min(strip_height(), height()) - 1;
    qDrawShadePanel(&painter, QRect(0, top, width(), height() - top), palette(), false,
                    kFrameWidth);
}

void TabControl::mouseMoveEvent(QMouseEvent* event) {
    // Moves that a page passes on arrive here too; the event filter has already reported them.
    if (childAt(event->position().toPoint()) == nullptr) {
        emit mouse_moved();
    }
    QWidget::mouseMoveEvent(event);
}

bool TabControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        const auto* page = qobject_cast<QWidget*>(watched);
        const bool on_strip = watched == tab_bar_;
        // A control on the page that passes its moves on (a panel does not) is not the page.
        const bool on_empty_page =
            std::find(pages_.begin(), pages_.end(), page) != pages_.end() &&
            page->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()) == nullptr;
        if (on_strip || on_empty_page) {
            emit mouse_moved();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ombrax
