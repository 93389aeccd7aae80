#include "shell/artwork.h"

#include <gtest/gtest.h>
#include <QBitmap>
#include <QImage>
#include <QSet>

namespace ombrax {

namespace {

// Distinct colours of an image, up to `limit` + 1 (enough to tell "few" from "many").
int colour_count(const QImage& image, int limit) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() <= limit; ++y) {
        for (int x = 0; x < image.width() && colours.size() <= limit; ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

TEST(Artwork, IconHasA16ColourRenditionAt32AndSmallAndLargeOnes) {
    const QIcon icon = program_icon();
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(48, 48)));
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    const int colours = colour_count(image, 16);
    EXPECT_GT(colours, 2);
    EXPECT_LE(colours, 16);  // transparent counts as one
}

TEST(Artwork, CursorIsAMonochromeHandWithTheFingertipAtTheHotSpot) {
    const QCursor cursor = pointing_hand_cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(13, 3));
    const QBitmap bitmap = cursor.bitmap();
    const QBitmap mask = cursor.mask();
    ASSERT_EQ(bitmap.size(), QSize(32, 32));
    ASSERT_EQ(mask.size(), QSize(32, 32));
    EXPECT_EQ(bitmap.depth(), 1);
    const QImage pixels = bitmap.toImage();
    const QImage opaque = mask.toImage();
    // The fingertip: a black, opaque pixel with nothing opaque above it.
    EXPECT_EQ(pixels.pixelColor(13, 3), QColor(Qt::black));
    EXPECT_EQ(opaque.pixelColor(13, 3), QColor(Qt::black));
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(opaque.pixelColor(13, y), QColor(Qt::white)) << "row " << y;
    }
    // Just below the tip the finger is white inside its outline.
    EXPECT_EQ(pixels.pixelColor(13, 5), QColor(Qt::white));
    EXPECT_EQ(opaque.pixelColor(13, 5), QColor(Qt::black));
}

TEST(Artwork, PicturesHaveTheirSizesAndArePictures) {
    const QPixmap decorative = decorative_picture();
    const QPixmap about = about_picture();
    EXPECT_EQ(decorative.size(), QSize(612, 875));
    EXPECT_EQ(about.size(), QSize(51, 144));
    EXPECT_GT(colour_count(decorative.toImage(), 100), 100);
    EXPECT_GT(colour_count(about.toImage(), 20), 20);
    // Drawn from fixed formulas: the same picture every time.
    EXPECT_EQ(decorative_picture().toImage(), decorative.toImage());
}

}  // namespace

namespace {

TEST(Artwork, AboutPictureIsDrawnForTheScreensPixelDensity) {
    const QPixmap sharp = about_picture(2.0);
    EXPECT_EQ(sharp.size(), QSize(102, 288));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(51, 144));
    EXPECT_GT(colour_count(sharp.toImage(), 40), 40);
    // The icon has renditions for title bars and docks of dense screens.
    EXPECT_TRUE(program_icon().availableSizes().contains(QSize(64, 64)));
}

}  // namespace

}  // namespace ombrax
