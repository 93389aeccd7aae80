#pragma once

#include <QFont>
#include <QRegion>
#include <array>
#include <cstddef>
#include <vector>

#include <QString>
#include <QWidget>
#include "chart/measured_font.h"
#include "chart/prepared_text.h"
#include "common/temperature_unit.h"

namespace ombrax {

// The upright temperature gauge: a scale from 127 at the top to -128 at the bottom, a bar and
// a pointer at the present value ("Present"), two limit sliders and a caption under the scale.
//
// The user drags the sliders with the mouse, or, with the gauge focused, moves the active one
// with Up/Down (1 °C), Page Up/Page Down (10 °C) and Home/End (the scale's ends); Space makes
// the other one active. Limits stay on the scale, in whole degrees when set by the user, and
// never cross: the upper one is never below the lower one. The bar turns to a warning colour
// while the present value lies outside the limits; the program itself reads nothing back.
class LinearGauge : public QWidget {
    Q_OBJECT

  public:
    static constexpr double kScaleTop = 127.0;
    static constexpr double kScaleBottom = -128.0;

    enum class Slider { upper, lower };

    explicit LinearGauge(QWidget* parent = nullptr);

    // A value beyond the scale holds the pointer at the scale's end; a non-finite one hides it.
    void set_value(double value);
    double value() const { return value_; }
    void set_caption(const QString& caption);
    QString caption() const { return caption_; }

    // The program brackets each update of value and caption with these: the gauge holds its
    // redraw in between and repaints once at the end. Like the setting they model, they are a
    // flag, not a count: one end_update releases any number of begin_update calls.
    void begin_update();
    void end_update();
    bool update_held() const { return update_held_; }

    double scale_top() const { return kScaleTop; }
    double scale_bottom() const { return kScaleBottom; }
    // Values, limits and the scale's extent stay in °C; the scale is labelled in `unit`.
    void set_label_unit(TemperatureUnit unit);
    TemperatureUnit label_unit() const { return label_unit_; }
    QString pointer_text() const { return pointer_text_; }

    // The limits, clamped to the scale and to each other; a non-finite one is ignored.
    void set_upper_limit(double limit);
    void set_lower_limit(double limit);
    double upper_limit() const { return upper_limit_; }
    double lower_limit() const { return lower_limit_; }
    // A finite present value above the upper or below the lower limit.
    bool value_outside_limits() const;
    Slider active_slider() const { return active_slider_; }
    // Where a slider is drawn, in widget coordinates.
    QPoint slider_centre(Slider slider) const;

    QSize sizeHint() const override;

  signals:
    void limits_changed(double upper, double lower);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Geometry;
    Geometry geometry() const;
    QRect slider_box(const Geometry& geometry, Slider slider) const;
    // Repaints `area` now, or at end_update while an update is held.
    void request_repaint(const QRegion& area);
    // The tube, its bar and the pointer's lane: what a new value changes.
    QRect bar_area(const Geometry& geometry) const;
    // The part of the bar area that differs between the value `before` and the present one.
    QRegion changed_bar_area(const Geometry& geometry, double before) const;
    bool outside_limits(double value) const;
    void prepare_texts(const Geometry& geometry);
    void move_slider(Slider slider, double limit);

    double value_ = 0.0;
    QString caption_;
    QString pointer_text_;
    double upper_limit_ = kScaleTop;
    double lower_limit_ = kScaleBottom;
    Slider active_slider_ = Slider::upper;
    bool dragging_ = false;
    int drag_offset_ = 0;  // pointer row minus slider row when the drag began
    bool update_held_ = false;
    QRegion pending_repaint_;
    TemperatureUnit label_unit_ = TemperatureUnit::celsius;
    MeasuredFont scale_font_;  // widest: the widest scale label
    MeasuredFont pointer_text_font_;
    MeasuredFont caption_font_;

    // Shaped texts, kept while what they show stays.
    ShapingDpi shaping_dpi_;
    QSize texts_size_;
    PreparedText header_text_;
    // The captions shaped lately: a reading goes back and forth between a few values, and a
    // caption found here is neither elided nor shaped again. Emptied when size or font change.
    struct ShapedCaption {
        QString caption;
        PreparedText text;
    };
    static constexpr std::size_t kShapedCaptions = 8;
    std::array<ShapedCaption, kShapedCaptions> shaped_captions_;
    std::size_t caption_shown_ = 0;  // the slot of the caption on show
    std::size_t caption_next_ = 0;   // the slot that a new caption takes
    struct ScaleLabel {
        int row = 0;
        PreparedText text;
    };
    std::vector<ScaleLabel> scale_labels_;
};

}  // namespace ombrax
