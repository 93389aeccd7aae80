#include "chart/measured_font.h"

#include <QFontMetricsF>
#include <cmath>

#include <QFontMetrics>
#include <QWidget>

namespace ombrax {

MeasuredFont::MeasuredFont(const QFont& font, QLatin1String widest_text)
    : font_(font), widest_text_(widest_text) {}

PreparedText MeasuredFont::shape(const QString& text, const QWidget& widget) const {
    return PreparedText(text, QFont(font_, &widget));
}

int MeasuredFont::height() const {
    measure();
    return height_;
}

int MeasuredFont::widest_width() const {
    measure();
    return widest_width_;
}

void MeasuredFont::measure() const {
    if (measured_) {
        return;
    }
    const QFontMetrics metrics(font_);
    height_ = metrics.height();
    // Whole pixels at or above the fractional advance: a text as wide as the widest fits the
    // room made for it, where a rounded-down width would have it elided.
    widest_width_ =
        static_cast<int>(std::ceil(QFontMetricsF(font_).horizontalAdvance(widest_text_)));
    measured_ = true;
}

bool ShapingDpi::changed(const QWidget& widget) {
    const int dpi = widget.logicalDpiY();
    if (dpi == dpi_) {
        return false;
    }
    dpi_ = dpi;
    return true;
}

}  // namespace ombrax
