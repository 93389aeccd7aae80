#pragma once

#include <QFont>
#include <QLatin1String>
#include <QString>

#include "graph/prepared_text.h"

class QWidget;

namespace ombrax {

// A widget's font with the measures its layout takes from it, taken once: the widgets' fonts
// never change.
struct MeasuredFont {
    // `widest_text`: the widest text the layout makes room for in this font.
    explicit MeasuredFont(const QFont& font, QLatin1String widest_text = QLatin1String());

    // The text shaped in this font as `widget` paints it.
    PreparedText shape(const QString& text, const QWidget& widget) const;

    QFont font;
    int height = 0;
    int widest_width = 0;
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
