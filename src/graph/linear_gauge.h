#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

// The upright temperature gauge: a scale from 127 at the top to -128 at the bottom, a pointer
// at the present value ("Present"), markers at the two limits and a caption under the scale.
class LinearGauge : public QWidget {
    Q_OBJECT

  public:
    static constexpr double kScaleTop = 127.0;
    static constexpr double kScaleBottom = -128.0;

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
    // Where the limit markers stand; dragging them is not offered yet.
    double upper_limit() const { return upper_limit_; }
    double lower_limit() const { return lower_limit_; }
    QString pointer_text() const { return pointer_text_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void request_repaint();

    double value_ = 0.0;
    QString caption_;
    QString pointer_text_;
    double upper_limit_ = kScaleTop;
    double lower_limit_ = kScaleBottom;
    bool update_held_ = false;
    bool repaint_pending_ = false;
    QFont scale_font_;
    QFont pointer_text_font_;
    QFont caption_font_;
};
