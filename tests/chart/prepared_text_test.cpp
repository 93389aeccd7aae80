/*
 * Checks that PreparedText puts down, pixel for pixel, what QPainter::drawText does. Each
 * combination of pixel ratio, font, rectangle height, alignment and text is painted twice, once
 * each way, onto a new white image, and the two images must be equal. The first mismatch ends the
 * test and reports its combination.
 */
#include "chart/prepared_text.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "controls/design_fonts.h"

namespace ombrax {

namespace {

// Both ways of drawing a text onto a fresh image of the rectangle's size at a pixel ratio.
QImage drawn(qreal ratio, const QRect& rect, const std::function<void(QPainter&)>& draw) {
    // The rectangle used below starts at (4, 4), so the 8 extra pixels leave a margin of 4 on
    // every side, and ink that strays outside the rectangle counts in the comparison too.
    QImage image((rect.size() + QSize(8, 8)) * ratio, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that drawing uses logical coordinates: at ratio 2 the 98
    // logical pixels of width cover 196 device pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    draw(painter);
    return image;
}

TEST(PreparedText, DrawsExactlyThePixelsOfDrawText) {
    const QFont fonts[] = {arial_font(8.25, true), arial_font(8.25), ms_sans_serif_font(8.25),
                           ms_sans_serif_font(9.75)};
    const int horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    const int vertical[] = {Qt::AlignTop, Qt::AlignBottom, Qt::AlignVCenter};
    const QString texts[] = {QStringLiteral("Ombrax Temperature (\u00B0C)"), QStringLiteral("-888"),
                             QStringLiteral(" 25.062\u00B0C"), QStringLiteral("00 00 20")};
    int compared = 0;
    for (const qreal ratio : {1.0, 2.0}) {
        for (const QFont& font : fonts) {
            for (const int height : {6, 14, 40}) {  // below, about and above a line's height
                const QRect rect(4, 4, 90, height);
                for (const int h : horizontal) {
                    for (const int v : vertical) {
                        for (const QString& text : texts) {
                            const QImage expected = drawn(ratio, rect, [&](QPainter& painter) {
                                painter.setFont(font);
                                painter.drawText(rect, h | v, text);
                            });
                            const QImage prepared = drawn(ratio, rect, [&](QPainter& painter) {
                                painter.setFont(font);
                                // The font is tied to the image's resolution, since a point size
                                // turns into pixels by the device's dots per inch.
                                PreparedText(text, QFont(font, painter.device()))
                                    .draw(painter, rect, h | v);
                            });
                            ASSERT_EQ(prepared, expected)
                                << text.toStdString() << " in " << font.family().toStdString()
                                << ' ' << font.pointSizeF() << ", alignment " << (h | v)
                                << ", height " << height << ", ratio " << ratio;
                            ++compared;
                        }
                    }
                }
            }
        }
    }
    // Guards against a loop that silently runs short: all 864 combinations must have been
    // compared.
    EXPECT_EQ(compared, 2 * 4 * 3 * 3 * 3 * 4);
}

}  // namespace

}  // namespace ombrax
