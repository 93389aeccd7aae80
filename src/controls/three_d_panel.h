#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <optional>

namespace ombrax {

// A captioned group panel with a 3-D bevel; its children are placed by absolute geometry
// relative to the panel.
class ThreeDPanel : public QWidget {
    Q_OBJECT

  public:
    enum class Bevel { Raised, Inset };

    explicit ThreeDPanel(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void set_caption(const QString& caption);
    Bevel outer_bevel() const { return bevel_; }
    void set_outer_bevel(Bevel bevel);
    // Unless set, the caption is the widget font in bold.
    QFont caption_font() const;
    void set_caption_font(const QFont& font);
    // Unless set, the caption is in the button-text colour.
    QColor caption_color() const;
    void set_caption_color(const QColor& color);

  signals:
    // The mouse moved over the panel itself, not over one of its children.
    void mouse_moved();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QString caption_;
    Bevel bevel_ = Bevel::Raised;
    std::optional<QFont> caption_font_;
    std::optional<QColor> caption_color_;
};

}  // namespace ombrax
