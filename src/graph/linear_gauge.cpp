#include "linear_gauge.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <utility>

#include "chart_axis.h"
#include "design_fonts.h"

namespace {

constexpr int kMargin = 2;
constexpr int kTickLength = 3;
constexpr int kTubeWidth = 9;
constexpr int kPointerWidth = 8;
constexpr int kMarkerWidth = 10;
// The widest scale label the layout makes room for.
const char* const kWidestScaleLabel = "-888";

const QColor kBackground(192, 192, 192);
const QColor kTubeColor(255, 255, 255);
const QColor kFillColor(176, 0, 0);
const QColor kPointerColor(0, 0, 0);
const QColor kUpperMarkerColor(192, 0, 0);
const QColor kLowerMarkerColor(0, 0, 192);

// A small triangle whose tip touches `tip` and which opens `width` pixels to the right.
QPolygon left_pointing_triangle(QPoint tip, int width) {
    const int half_height = width / 2;
    return QPolygon({tip, QPoint(tip.x() + width, tip.y() - half_height),
                     QPoint(tip.x() + width, tip.y() + half_height)});
}

}  // namespace

LinearGauge::LinearGauge(QWidget* parent)
    : QWidget(parent),
      pointer_text_(QStringLiteral("Present")),
      scale_font_(ms_sans_serif_font(8.25)),
      pointer_text_font_(ms_sans_serif_font(9.75)),
      caption_font_(arial_font(8.25, true)) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackground);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
}

void LinearGauge::set_value(double value) {
    // Compared bit for bit in spirit: a NaN replacing a NaN is no change either.
    if (value == value_ || (std::isnan(value) && std::isnan(value_))) {
        return;
    }
    value_ = value;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, value_);
        QAccessible::updateAccessibility(&event);
    }
    request_repaint();
}

void LinearGauge::set_caption(const QString& caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = caption;
    request_repaint();
}

void LinearGauge::begin_update() {
    update_held_ = true;
}

void LinearGauge::end_update() {
    update_held_ = false;
    if (repaint_pending_) {
        repaint_pending_ = false;
        update();
    }
}

void LinearGauge::request_repaint() {
    if (update_held_) {
        repaint_pending_ = true;
    } else {
        update();
    }
}

QSize LinearGauge::sizeHint() const {
    return {72, 289};
}

void LinearGauge::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QFontMetrics scale_metrics(scale_font_);
    const QFontMetrics pointer_metrics(pointer_text_font_);
    const QFontMetrics caption_metrics(caption_font_);

    // "Present" on top, the caption at the bottom, the scale in between.
    const QRect header(0, kMargin, width(), pointer_metrics.height());
    const QRect caption_box(0, height() - kMargin - caption_metrics.height(), width(),
                            caption_metrics.height());
    const int top_row = header.bottom() + kMargin + scale_metrics.height() / 2 + 1;
    const int bottom_row = caption_box.top() - kMargin - scale_metrics.height() / 2 - 1;

    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(pointer_text_font_);
    painter.drawText(header, Qt::AlignHCenter | Qt::AlignVCenter, pointer_text_);
    painter.setFont(caption_font_);
    painter.drawText(caption_box, Qt::AlignHCenter | Qt::AlignVCenter,
                     caption_metrics.elidedText(caption_, Qt::ElideRight, width()));
    if (bottom_row - top_row < 2) {
        return;  // no room for a scale
    }

    const int label_width = scale_metrics.horizontalAdvance(QLatin1String(kWidestScaleLabel));
    const int tube_left = kMargin + label_width + kTickLength + 2;
    const int tube_right = tube_left + kTubeWidth - 1;
    const auto row_of = [&](double value) {
        return static_cast<int>(std::lround(
            chart_axis::value_to_row(value, kScaleTop, kScaleBottom, top_row, bottom_row)));
    };

    // The scale: labels, ticks and the tube.
    painter.setFont(scale_font_);
    const int max_labels = std::max(2, (bottom_row - top_row) / (2 * scale_metrics.height()));
    for (const double mark : chart_axis::labelled_values(kScaleTop, kScaleBottom, max_labels)) {
        const int row = row_of(mark);
        painter.drawLine(tube_left - kTickLength - 1, row, tube_left - 2, row);
        painter.drawText(
            QRect(kMargin, row - scale_metrics.height() / 2, label_width, scale_metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter,
            QString::fromStdString(chart_axis::scale_label(mark)));
    }
    const QRect tube(QPoint(tube_left, top_row), QPoint(tube_right, bottom_row));
    painter.fillRect(tube, kTubeColor);

    // The present value: the tube filled up to it, and the pointer beside it.
    if (std::isfinite(value_)) {
        const int row = row_of(std::clamp(value_, kScaleBottom, kScaleTop));
        painter.fillRect(QRect(QPoint(tube_left, row), QPoint(tube_right, bottom_row)), kFillColor);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPointerColor);
        painter.drawPolygon(left_pointing_triangle(QPoint(tube_right + 2, row), kPointerWidth));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(tube.adjusted(-1, -1, 0, 0));

    // The limit markers, right of the pointer's lane.
    const int marker_left = tube_right + 2 + kPointerWidth + 2;
    for (const auto& [limit, colour] :
         {std::pair{upper_limit_, kUpperMarkerColor}, std::pair{lower_limit_, kLowerMarkerColor}}) {
        const int row = row_of(limit);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(colour);
        painter.drawPolygon(left_pointing_triangle(QPoint(marker_left, row), kMarkerWidth));
    }
}
