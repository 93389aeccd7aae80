/*
 * Measures a font once, shapes texts for a widget's DPI and detects when that DPI changes.
 */
#include "graph/measured_font.h"

#include <QFontMetrics>
#include <QWidget>

namespace ombrax {

MeasuredFont::MeasuredFont(const QFont& font, QLatin1String widest_text)
    : font(font),
      height(QFontMetrics(font).height()),
      widest_width(QFontMetrics(font).horizontalAdvance(widest_text)) {}

PreparedText MeasuredFont::shape(const QString& text, const QWidget& widget) const {
    return PreparedText(text, QFont(font, &widget));
}

bool ShapingDpi::changed(const QWidget& widget) {
    const int dpi = widget.logicalDpiY();
    // The stored DPI starts at 0, so the first call for a real screen returns true.
    if (dpi == dpi_) {
        return false;
    }
    dpi_ = dpi;
    return true;
}

}  // namespace ombrax
