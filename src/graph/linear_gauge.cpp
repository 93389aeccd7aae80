/*
 * Draws a vertical temperature scale with a filled tube, a pointer at the present value and two
 * limit sliders that mouse and keyboard can move. Values and limits are held in °C; the label unit
 * affects only the scale's texts. The layout is computed afresh from the widget's size and fonts
 * whenever it is needed, so painting, hit testing and partial repaints agree on every row. Setters
 * store the new state and ask for the smallest area that changes, which begin_update() and
 * end_update() can gather into one request. Shaped texts are cached and made again at paint time
 * once size, resolution or unit has changed.
 */
#include "graph/linear_gauge.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "chart/chart_axis.h"
#include "chart/chart_colours.h"
#include "chart/pixel_lines.h"
#include "controls/design_fonts.h"

namespace ombrax {

namespace {

constexpr int kMargin = 2;
constexpr int kTickLength = 3;
constexpr int kTubeWidth = 9;
constexpr int kPointerWidth = 8;
constexpr int kSliderWidth = 12;
constexpr int kSliderCatch = 3;  // the mouse catches a slider this far outside its triangle
constexpr double kKeyStep = 1.0;
constexpr double kPageStep = 10.0;
// The widest scale label the layout makes room for, in each unit ("-128", "-198.4", "400.15").
QLatin1String widest_scale_label(TemperatureUnit unit) {
    switch (unit) {
        case TemperatureUnit::fahrenheit:
            return QLatin1String("-888.8");
        case TemperatureUnit::kelvin:
            return QLatin1String("888.88");
        case TemperatureUnit::celsius:
            break;
    }
    return QLatin1String("-888");
}

const QColor kBackground(192, 192, 192);
const QColor kBarColor(0, 128, 0);
const QColor kWarningBarColor(224, 0, 0);
const QColor kPointerColor(0, 0, 0);
const QColor kSliderColor(255, 255, 255);
const QColor kActiveSliderColor(255, 216, 0);

// A small triangle whose tip touches `tip` and which opens `width` pixels to the right.
QPolygon left_pointing_triangle(QPoint tip, int width) {
    // Integer halves keep the triangle symmetric: a width of 8 reaches 4 rows above and 4 below
    // the tip.
    const int half_height = width / 2;
    return QPolygon({tip, QPoint(tip.x() + width, tip.y() - half_height),
                     QPoint(tip.x() + width, tip.y() + half_height)});
}

}  // namespace

// The layout for one widget size. Rows count downwards, so top_row belongs to kScaleTop and
// bottom_row to kScaleBottom.
struct LinearGauge::Geometry {
    QRect header;
    QRect caption;
    int top_row = 0;
    int bottom_row = 0;
    int label_width = 0;
    int tube_left = 0;
    int tube_right = 0;
    int slider_left = 0;

    // A very low widget can leave the rows equal or even reversed. Check this before value_at(),
    // which divides by their difference.
    bool has_scale() const { return bottom_row - top_row >= 2; }
    int row_of(double value) const {
        return static_cast<int>(std::lround(
            chart_axis::value_to_row(value, kScaleTop, kScaleBottom, top_row, bottom_row)));
    }
    // The inverse of row_of(), without clamping: a row above top_row gives more than kScaleTop,
    // which move_slider() then cuts back.
    double value_at(int row) const {
        const double fraction = static_cast<double>(row - top_row) / (bottom_row - top_row);
        return kScaleTop - fraction * (kScaleTop - kScaleBottom);
    }
};

// The label width is measured for Celsius here; set_label_unit() measures again for another unit.
// The background is filled by Qt from the palette before each paint, so paintEvent() never erases
// anything itself.
LinearGauge::LinearGauge(QWidget* parent)
    : QWidget(parent),
      pointer_text_(QStringLiteral("Present")),
      scale_font_(ms_sans_serif_font(8.25), widest_scale_label(TemperatureUnit::celsius)),
      pointer_text_font_(ms_sans_serif_font(9.75)),
      caption_font_(arial_font(8.25, true)) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackground);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setFocusPolicy(Qt::StrongFocus);
}

void LinearGauge::set_value(double value) {
    // Compared bit for bit in spirit: a NaN replacing a NaN is no change either.
    if (value == value_ || (std::isnan(value) && std::isnan(value_))) {
        return;
    }
    // The old value is kept because changed_bar_area() compares it with value_, which must already
    // hold the new one by then.
    const double before = value_;
    value_ = value;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, value_);
        QAccessible::updateAccessibility(&event);
    }
    request_repaint(changed_bar_area(geometry(), before));
}

// Another unit changes the label width and with it the position of the tube, pointer and sliders,
// so the whole gauge is repainted at once, even between begin_update() and end_update().
void LinearGauge::set_label_unit(TemperatureUnit unit) {
    if (unit == label_unit_) {
        return;
    }
    label_unit_ = unit;
    scale_font_ = MeasuredFont(scale_font_.font(), widest_scale_label(unit));
    texts_size_ = QSize();  // the labels made again at the next paint
    update();
}

void LinearGauge::set_caption(const QString& caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = caption;
    request_repaint(geometry().caption);
}

// Holds back the repaints asked for through request_repaint() until end_update(). A single flag is
// kept, so calls do not nest: the first end_update() releases them.
void LinearGauge::begin_update() {
    update_held_ = true;
}

void LinearGauge::end_update() {
    update_held_ = false;
    // With nothing gathered no repaint is asked for, so a batch of unchanged values costs no
    // painting.
    if (!pending_repaint_.isEmpty()) {
        update(pending_repaint_);
        pending_repaint_ = QRegion();
    }
}

void LinearGauge::request_repaint(const QRegion& area) {
    if (update_held_) {
        pending_repaint_ += area;
    } else {
        update(area);
    }
}

void LinearGauge::set_upper_limit(double limit) {
    move_slider(Slider::upper, limit);
}

void LinearGauge::set_lower_limit(double limit) {
    move_slider(Slider::lower, limit);
}

// The one place where a limit changes, whether from code, mouse or keys. It keeps kScaleBottom <=
// lower <= upper <= kScaleTop by clamping each limit against the other: with the lower at 10, an
// upper limit of 5 becomes 10. NaN and infinities are ignored.
void LinearGauge::move_slider(Slider slider, double limit) {
    if (!std::isfinite(limit)) {
        return;
    }
    double& moved = slider == Slider::upper ? upper_limit_ : lower_limit_;
    const double clamped = slider == Slider::upper ? std::clamp(limit, lower_limit_, kScaleTop)
                                                   : std::clamp(limit, kScaleBottom, upper_limit_);
    // The comparison comes after clamping, so pushing a slider on against its stop emits no
    // further signals.
    if (clamped == moved) {
        return;
    }
    moved = clamped;
    emit limits_changed(upper_limit_, lower_limit_);
    // A moved limit can also turn the bar's colour, so more than the slider's own box has to be
    // painted.
    request_repaint(rect());
}

bool LinearGauge::value_outside_limits() const {
    return outside_limits(value_);
}

// A value exactly on a limit is still inside. NaN and infinities count as inside too, so a missing
// reading raises no warning.
bool LinearGauge::outside_limits(double value) const {
    return std::isfinite(value) && (value > upper_limit_ || value < lower_limit_);
}

QSize LinearGauge::sizeHint() const {
    return {72, 289};
}

LinearGauge::Geometry LinearGauge::geometry() const {
    Geometry result;
    // "Present" on top, the caption at the bottom, the scale in between.
    result.header = QRect(0, kMargin, width(), pointer_text_font_.height());
    result.caption =
        QRect(0, height() - kMargin - caption_font_.height(), width(), caption_font_.height());
    // Labels and sliders are centred on their rows and stick out past the scale's ends by half
    // their height. With a font 15 pixels high this reserves 15 / 2 + 1 = 8 rows, which keeps them
    // clear of the header and the caption.
    const int half_reach = std::max(scale_font_.height(), kSliderWidth) / 2 + 1;
    result.top_row = result.header.bottom() + kMargin + half_reach;
    result.bottom_row = result.caption.top() - kMargin - half_reach;
    result.label_width = scale_font_.widest_width();
    // The two extra pixels hold the gap after the label and the tube's frame, which lies one pixel
    // outside the tube.
    result.tube_left = kMargin + result.label_width + kTickLength + 2;
    result.tube_right = result.tube_left + kTubeWidth - 1;
    // The pointer's tip starts two pixels right of the tube, and the sliders start two pixels
    // beyond its base, so the two never overlap.
    result.slider_left = result.tube_right + 2 + kPointerWidth + 2;
    return result;
}

QRect LinearGauge::slider_box(const Geometry& geometry, Slider slider) const {
    // Both sides are odd, 13 pixels for a slider width of 12, so the box has a true middle row:
    // row - 6 to row + 6, with center() exactly on the limit's row. Painting and dragging rely on
    // that.
    const int row = geometry.row_of(slider == Slider::upper ? upper_limit_ : lower_limit_);
    return QRect(geometry.slider_left, row - kSliderWidth / 2, kSliderWidth + 1,
                 kSliderWidth / 2 * 2 + 1);
}

QPoint LinearGauge::slider_centre(Slider slider) const {
    return slider_box(geometry(), slider).center();
}

QRect LinearGauge::bar_area(const Geometry& geometry) const {
    // From the tube's frame to the sliders' lane, and half a pointer beyond the scale's ends.
    return QRect(QPoint(geometry.tube_left - 1, geometry.top_row - 1 - kPointerWidth / 2),
                 QPoint(geometry.slider_left - 1, geometry.bottom_row + kPointerWidth / 2));
}

// The area to repaint when the value goes from `before` to value_.
QRegion LinearGauge::changed_bar_area(const Geometry& geometry, double before) const {
    const QRect bar = bar_area(geometry);
    // The whole bar is needed when a reading appears or vanishes, or when crossing a limit
    // recolours all of the filled part.
    if (!geometry.has_scale() || !std::isfinite(before) || !std::isfinite(value_) ||
        outside_limits(before) != value_outside_limits()) {
        return bar;
    }
    // A reading moves the bar's top and the pointer beside it, mostly by a row or none: only
    // the rows between the two pointers change.
    const int from = geometry.row_of(std::clamp(before, kScaleBottom, kScaleTop));
    const int to = geometry.row_of(std::clamp(value_, kScaleBottom, kScaleTop));
    if (from == to) {
        return {};
    }
    const int reach = kPointerWidth / 2;  // the pointer's rows above and below its tip
    // A move from row 100 to row 103 repaints rows 96 to 107, enough to wipe the old pointer and
    // draw the new one.
    return bar & QRect(QPoint(bar.left(), std::min(from, to) - reach),
                       QPoint(bar.right(), std::max(from, to) + reach));
}

// Brings the cached texts up to date before painting. The order matters: a new resolution
// invalidates the size, a new size empties the caption slots, and texts_size_ is recorded last
// because both size checks compare against it.
void LinearGauge::prepare_texts(const Geometry& geometry) {
    if (shaping_dpi_.changed(*this)) {
        header_text_ = pointer_text_font_.shape(pointer_text_, *this);
        // An invalid QSize equals no widget size, so the captions and scale labels below are made
        // again as well.
        texts_size_ = QSize();
    }
    if (texts_size_ != size()) {
        for (ShapedCaption& shaped : shaped_captions_) {
            // Captions are shortened to the widget's width, so those shaped for another size
            // cannot be kept.
            shaped = ShapedCaption{};
        }
    }
    // The slots are compared by the full caption, not the shortened text, so a long caption is
    // found again too. Captions that alternate are shaped once and then taken from their slots.
    if (shaped_captions_[caption_shown_].caption != caption_) {
        const auto found = std::find_if(
            shaped_captions_.begin(), shaped_captions_.end(),
            [this](const ShapedCaption& shaped) { return shaped.caption == caption_; });
        if (found != shaped_captions_.end()) {
            caption_shown_ = static_cast<std::size_t>(found - shaped_captions_.begin());
        } else {
            const QString elided =
                QFontMetrics(caption_font_.font()).elidedText(caption_, Qt::ElideRight, width());
            // The slots are filled in a ring: once all are in use, a new caption replaces the one
            // that was shaped longest ago.
            caption_shown_ = caption_next_;
            caption_next_ = (caption_next_ + 1) % kShapedCaptions;
            shaped_captions_[caption_shown_] =
                ShapedCaption{caption_, caption_font_.shape(elided, *this)};
        }
    }
    if (texts_size_ != size()) {
        texts_size_ = size();
        scale_labels_.clear();
        // Allows two font heights per label, but never fewer than two labels: 240 rows with a font
        // 15 pixels high give 240 / 30 = 8.
        const int max_labels =
            std::max(2, (geometry.bottom_row - geometry.top_row) / (2 * scale_font_.height()));
        const QFont font(scale_font_.font(), this);
        // Round values of the unit, each at the row of its °C.
        for (const double mark : chart_axis::labelled_values(
                 in_unit(kScaleTop, label_unit_), in_unit(kScaleBottom, label_unit_), max_labels)) {
            scale_labels_.push_back(
                {geometry.row_of(celsius_from(mark, label_unit_)),
                 PreparedText(QString::fromStdString(chart_axis::scale_label(mark)), font)});
        }
    }
}

// Paints from back to front. Qt clips to the dirty region, so the checks against it only save the
// cost of drawing text; shapes are drawn without a check.
void LinearGauge::paintEvent(QPaintEvent* event) {
    const QRegion& dirty = event->region();
    QPainter painter(this);
    const Geometry layout = geometry();
    prepare_texts(layout);

    painter.setPen(palette().color(QPalette::WindowText));
    if (dirty.intersects(layout.header)) {
        painter.setFont(pointer_text_font_.font());
        header_text_.draw(painter, layout.header, Qt::AlignHCenter | Qt::AlignVCenter);
    }
    if (dirty.intersects(layout.caption)) {
        painter.setFont(caption_font_.font());
        shaped_captions_[caption_shown_].text.draw(painter, layout.caption,
                                                   Qt::AlignHCenter | Qt::AlignVCenter);
    }
    if (!layout.has_scale()) {
        return;
    }

    // The scale: labels, ticks and the tube.
    painter.setFont(scale_font_.font());
    for (const ScaleLabel& label : scale_labels_) {
        fill_row(painter, label.row, layout.tube_left - kTickLength - 1, layout.tube_left - 2,
                 palette().color(QPalette::WindowText));
        const QRect box(kMargin, label.row - scale_font_.height() / 2, layout.label_width,
                        scale_font_.height());
        if (dirty.intersects(box)) {
            label.text.draw(painter, box, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    const QRect tube(QPoint(layout.tube_left, layout.top_row),
                     QPoint(layout.tube_right, layout.bottom_row));
    painter.fillRect(tube, chart_colours::kPlotBackground);

    // The present value: the tube filled up to it, and the pointer beside it.
    if (std::isfinite(value_)) {
        // A reading beyond the scale is shown at its end, while the colour still depends on the
        // unclamped value.
        const int row = layout.row_of(std::clamp(value_, kScaleBottom, kScaleTop));
        painter.fillRect(QRect(QPoint(layout.tube_left, row), tube.bottomRight()),
                         value_outside_limits() ? kWarningBarColor : kBarColor);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPointerColor);
        painter.drawPolygon(
            left_pointing_triangle(QPoint(layout.tube_right + 2, row), kPointerWidth));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect() reaches one pixel past the rectangle's right and bottom, so
    // the frame surrounds the tube on all four sides without covering the fill.
    painter.drawRect(tube.adjusted(-1, -1, 0, 0));

    // The limit sliders, right of the pointer's lane; the active one stands out while the
    // gauge has the keyboard.
    for (const Slider slider : {Slider::lower, Slider::upper}) {
        const QRect box = slider_box(layout, slider);
        const bool active = hasFocus() && slider == active_slider_;
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(active ? kActiveSliderColor : kSliderColor);
        painter.drawPolygon(
            left_pointing_triangle(QPoint(box.left(), box.center().y()), kSliderWidth));
        painter.drawLine(box.left() + kSliderWidth / 2, box.center().y(), box.right(),
                         box.center().y());
        if (active) {
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box.adjusted(-2, -2, 1, 1));
        }
    }
}

// Picks up a slider for dragging. Presses that hit none, or come when there is no scale, go to the
// base class.
void LinearGauge::mousePressEvent(QMouseEvent* event) {
    const Geometry layout = geometry();
    if (event->button() != Qt::LeftButton || !layout.has_scale()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint position = event->position().toPoint();
    const auto catches = [&](Slider slider) {
        return slider_box(layout, slider)
            .adjusted(-kSliderCatch, -kSliderCatch, kSliderCatch, kSliderCatch)
            .contains(position);
    };
    const bool upper = catches(Slider::upper);
    const bool lower = catches(Slider::lower);
    if (!upper && !lower) {
        QWidget::mousePressEvent(event);
        return;
    }
    // When both limits are equal, the upper slider can only go up and the lower one only down, so
    // the half that is pressed picks the one free to move that way.
    if (upper && lower) {
        // Overlapping sliders: above their row takes the upper one, below it the lower one.
        const int upper_row = layout.row_of(upper_limit_);
        active_slider_ = position.y() <= upper_row ? Slider::upper : Slider::lower;
    } else {
        active_slider_ = upper ? Slider::upper : Slider::lower;
    }
    dragging_ = true;
    // Remembers where on the slider it was gripped, so it does not jump to the mouse: gripped at y
    // = 102 with its centre at 100, a move to y = 112 puts the centre at 110.
    drag_offset_ = position.y() - slider_box(layout, active_slider_).center().y();
    update();
    event->accept();
}

void LinearGauge::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const Geometry layout = geometry();
    const int row = event->position().toPoint().y() - drag_offset_;
    // Dragging sets whole degrees Celsius. A mouse beyond the ends of the scale is dealt with by
    // the clamping in move_slider().
    move_slider(active_slider_, std::round(layout.value_at(row)));
    event->accept();
}

void LinearGauge::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        // Handled as a last move, so the limit ends where the button was let go even if no move
        // event came for that spot.
        mouseMoveEvent(event);
        dragging_ = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Moves the active slider, the one last pressed or chosen with the space bar. Keys not handled
// here go to the base class, so the window can still use them.
void LinearGauge::keyPressEvent(QKeyEvent* event) {
    const double limit = active_slider_ == Slider::upper ? upper_limit_ : lower_limit_;
    switch (event->key()) {
        case Qt::Key_Up:
            // Steps end on whole degrees: from 20.4, Up gives floor(21.4) = 21 and Down gives
            // ceil(19.4) = 20.
            move_slider(active_slider_, std::floor(limit + kKeyStep));
            break;
        case Qt::Key_Down:
            move_slider(active_slider_, std::ceil(limit - kKeyStep));
            break;
        case Qt::Key_PageUp:
            move_slider(active_slider_, std::floor(limit + kPageStep));
            break;
        case Qt::Key_PageDown:
            move_slider(active_slider_, std::ceil(limit - kPageStep));
            break;
        case Qt::Key_Home:
            // Home and End go as far as the other slider allows: Home takes the lower limit up to
            // the upper one, and End takes the upper limit down to the lower one.
            move_slider(active_slider_, kScaleTop);
            break;
        case Qt::Key_End:
            move_slider(active_slider_, kScaleBottom);
            break;
        case Qt::Key_Space:
            active_slider_ = active_slider_ == Slider::upper ? Slider::lower : Slider::upper;
            update();
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

}  // namespace ombrax
