#include "chart/column_strokes.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

namespace ombrax {

namespace {

const QColor kInk(176, 0, 0);

// The rows of column `x` that hold ink.
std::vector<int> inked_rows(const QImage& image, int x) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(x, y) == kInk) {
            rows.push_back(y);
        }
    }
    return rows;
}

QImage drawn(const ColumnStrokes& strokes, int ratio) {
    QImage image(20 * ratio, 20 * ratio, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(ratio, ratio);
    strokes.draw(painter, kInk);
    return image;
}

TEST(ColumnStrokes, StrokesEachColumnOverItsExtremesJoinedToTheOneBefore) {
    ColumnStrokes strokes;
    strokes.add(2, 5, 3, 6, 4, true);     // the first column: nothing before it to join
    strokes.add(3, 5, 10, 14, 13, true);  // entered at 5, joined from the exit at 4
    strokes.break_line();
    strokes.add(6, 2, 2, 2, 2, true);   // after a break: alone
    strokes.add(7, 2, 1, 3, 2, false);  // not joined, though one came before
    const QImage image = drawn(strokes, 1);
    EXPECT_EQ(inked_rows(image, 2), (std::vector<int>{3, 4, 5, 6}));
    // Column 3: the join's end and its own stroke.
    EXPECT_EQ(inked_rows(image, 3), (std::vector<int>{5, 10, 11, 12, 13, 14}));
    EXPECT_TRUE(inked_rows(image, 4).empty());
    EXPECT_TRUE(inked_rows(image, 5).empty());  // no join across the break
    EXPECT_EQ(inked_rows(image, 6), (std::vector<int>{2}));
    EXPECT_EQ(inked_rows(image, 7), (std::vector<int>{1, 2, 3}));

    // Cleared, nothing is drawn; at twice the scale a stroke covers its two device columns.
    strokes.clear();
    EXPECT_TRUE(inked_rows(drawn(strokes, 1), 2).empty());
    strokes.add(2, 5, 3, 6, 4, true);
    const QImage doubled = drawn(strokes, 2);
    EXPECT_FALSE(inked_rows(doubled, 4).empty());
    EXPECT_FALSE(inked_rows(doubled, 5).empty());
    EXPECT_TRUE(inked_rows(doubled, 3).empty());
    EXPECT_TRUE(inked_rows(doubled, 6).empty());
    // A join at twice the scale is two device rows thick, as a logical pixel is, no more.
    strokes.add(6, 4, 4, 4, 4, true);
    EXPECT_EQ(inked_rows(drawn(strokes, 2), 8), (std::vector<int>{8, 9}));
}

TEST(ColumnStrokes, JoinsPointsOneByOneUpToTwoAColumn) {
    EXPECT_TRUE(joins_points_one_by_one(0, 0));
    EXPECT_TRUE(joins_points_one_by_one(200, 100));
    EXPECT_FALSE(joins_points_one_by_one(201, 100));
    EXPECT_FALSE(joins_points_one_by_one(1, 0));
    EXPECT_FALSE(joins_points_one_by_one(1, -5));
}

}  // namespace

}  // namespace ombrax
