#pragma once

#include <QColor>
#include <QRect>

#include "controls/design_fonts.h"

namespace ombrax {

// The window's design is given in twips: 1440 to the inch, so 15 to a pixel at 96 dots per inch.
constexpr int twips_to_pixels(int twips) {
    return (twips * 2 + 15) / 30;
}

inline QRect twips_rect(int left, int top, int width, int height) {
    return {twips_to_pixels(left), twips_to_pixels(top), twips_to_pixels(width),
            twips_to_pixels(height)};
}

namespace design_colors {
inline const QColor kTitleGreen{0, 64, 0};
inline const QColor kValueGreen{0, 128, 0};
inline const QColor kDigitBlue{0, 0, 255};
inline const QColor kRed{255, 0, 0};
inline const QColor kGreen{0, 255, 0};
}  // namespace design_colors

}  // namespace ombrax
