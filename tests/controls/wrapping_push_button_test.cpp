/*
 * Checks that a long caption wraps onto two lines and a short one stays on one. Text lines are
 * counted from the rendered pixels: each run of rows with dark ink is one line.
 */
#include "controls/wrapping_push_button.h"

#include <gtest/gtest.h>
#include <QImage>

#include "controls/design_fonts.h"

namespace ombrax {

namespace {

// Rows of the button's caption area that carry dark ink, as runs of consecutive rows.
int ink_bands(WrappingPushButton& button) {
    QImage image(button.size(), QImage::Format_RGB32);
    button.render(&image);
    const QRect area = button.caption_rect();
    int bands = 0;
    bool in_band = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x) {
            // One dark pixel settles the row, and the loop condition then stops the scan.
            ink = qGray(image.pixel(x, y)) < 96;
        }
        // Counts a band at its first inked row. Rows of blank, ink, ink, blank, ink give 2.
        bands += ink && !in_band ? 1 : 0;
        in_band = ink;
    }
    return bands;
}

TEST(WrappingPushButton, ALongCaptionWrapsOntoTwoLinesAndAShortOneStaysOnOne) {
    WrappingPushButton button(QStringLiteral("Parallel Port Power Lines Off"));
    button.setFont(ms_sans_serif_font(8.25));
    button.resize(113, 41);
    EXPECT_EQ(ink_bands(button), 2);
    button.setText(QStringLiteral("Average"));
    EXPECT_EQ(ink_bands(button), 1);
    EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
}

}  // namespace

}  // namespace ombrax
