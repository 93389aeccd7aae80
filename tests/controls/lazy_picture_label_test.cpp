/*
 * Checks that the label calls its drawing function when the picture is first needed, by a paint or
 * by a direct request, and then keeps the result.
 */
#include "controls/lazy_picture_label.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPixmap>

namespace ombrax {

namespace {

TEST(LazyPictureLabel, DrawsItsPictureOnceAtTheFirstPaintNotWhenMade) {
    int draws = 0;
    LazyPictureLabel label([&draws] {
        ++draws;
        QPixmap picture(4, 4);
        picture.fill(Qt::red);
        return picture;
    });
    label.setScaledContents(true);
    // The 4 x 4 picture is scaled to 8 x 8, so the pixel at (4, 4) is red only if the scaling
    // worked.
    label.resize(8, 8);
    EXPECT_EQ(draws, 0);
    const QImage shown = label.grab().toImage();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(shown.pixelColor(4, 4), QColor(Qt::red));
    // A second paint and a direct request must both reuse the picture already drawn.
    label.grab();
    EXPECT_EQ(label.picture().size(), QSize(4, 4));
    EXPECT_EQ(draws, 1);
}

TEST(LazyPictureLabel, GivesItsPictureBeforeAnyPaint) {
    LazyPictureLabel label([] {
        QPixmap picture(3, 5);
        picture.fill(Qt::blue);
        return picture;
    });
    EXPECT_EQ(label.picture().toImage().pixelColor(1, 1), QColor(Qt::blue));
}

}  // namespace

}  // namespace ombrax
