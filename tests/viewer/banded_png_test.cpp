#include "viewer/banded_png.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>

#include <random>

#include "common/workers.h"

namespace ombrax {

namespace {

// Pictures of any size (one band, several, a last band of one row) read back by Qt's own PNG
// reader pixel for pixel: the bands join into one stream, the filter and the sums are right.
TEST(BandedPng, IsReadBackPixelForPixel) {
    std::mt19937 random(3);
    Workers workers;
    for (const QSize size : {QSize(1, 1), QSize(37, 64), QSize(300, 129), QSize(1280, 960)}) {
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Flat stretches with noise, as a chart has both.
                const bool noisy = (x / 16 + y / 16) % 3 == 0;
                picture.setPixel(x, y,
                                 noisy ? qRgb(random() % 256, random() % 256, random() % 256)
                                       : qRgb(250, 250, 245));
            }
        }
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        ASSERT_EQ(write_banded_png(picture, bytes, workers), QString());
        const QImage read = QImage::fromData(bytes.data(), "PNG");
        ASSERT_FALSE(read.isNull()) << size.width() << "x" << size.height();
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture)
            << size.width() << "x" << size.height();
    }
    QBuffer none;
    none.open(QIODevice::WriteOnly);
    EXPECT_NE(write_banded_png(QImage(), none, workers), QString());
}

}  // namespace

}  // namespace ombrax
