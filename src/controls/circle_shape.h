#pragma once

#include <QColor>
#include <QWidget>

namespace ombrax {

// A circle within its rectangle, with a 1-pixel black border. Inside: the fill colour when the
// fill is solid, otherwise the back colour when the back is opaque, otherwise nothing. It takes no
// mouse input: clicks reach the control beneath.
class CircleShape : public QWidget {
    Q_OBJECT

  public:
    explicit CircleShape(QWidget* parent = nullptr);

    QColor fill_color() const { return fill_color_; }
    void set_fill_color(const QColor& color);
    bool fill_solid() const { return fill_solid_; }
    void set_fill_solid(bool solid);
    QColor back_color() const { return back_color_; }
    void set_back_color(const QColor& color);
    bool back_opaque() const { return back_opaque_; }
    void set_back_opaque(bool opaque);

    // The colour inside the border; invalid when the inside is transparent.
    QColor shown_color() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void changed();

    QColor fill_color_ = Qt::black;
    bool fill_solid_ = false;
    QColor back_color_ = Qt::white;
    bool back_opaque_ = false;
};

}  // namespace ombrax
