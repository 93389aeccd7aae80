#pragma once

#include <QFont>
#include <QLatin1String>
#include <QString>

#include "chart/prepared_text.h"

class QWidget;

namespace ombrax {

// A widget's font with the measures its layout takes from it, taken once: the widgets' fonts
// never change. They are taken when first asked for, so that a widget on a tab not yet shown
// loads no font while the window starts.
class MeasuredFont {
  public:
    // `widest_text`: the widest text the layout makes room for in this font (a constant: it is
    // kept until the font is measured).
    explicit MeasuredFont(const QFont& font, QLatin1String widest_text = QLatin1String());

    // The text shaped in this font as `widget` paints it.
    PreparedText shape(const QString& text, const QWidget& widget) const;

    const QFont& font() const { return font_; }
    int height() const;
    int widest_width() const;

  private:
    void measure() const;

    QFont font_;
    QLatin1String widest_text_;
    mutable bool measured_ = false;
    mutable int height_ = 0;
    mutable int widest_width_ = 0;
};

// Shaped texts hold for the logical DPI they were shaped at (a window moved to another screen
// changes it).
class ShapingDpi {
  public:
    // True when `widget`'s logical DPI differs from the one at the last call: every text shaped
    // before must then be shaped again.
    bool changed(const QWidget& widget);

  private:
    int dpi_ = 0;
};

}  // namespace ombrax
