/*
 * Fills lines one logical pixel thick, both end pixels included, and finds where a logical pixel
 * begins on the device.
 */
#include "chart/pixel_lines.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <cmath>

namespace ombrax {

void fill_row(QPainter& painter, int row, int first_column, int last_column, const QColor& colour) {
    painter.fillRect(QRect(QPoint(first_column, row), QPoint(last_column, row)), colour);
}

void fill_column(QPainter& painter, int column, int first_row, int last_row, const QColor& colour) {
    painter.fillRect(QRect(QPoint(column, first_row), QPoint(column, last_row)), colour);
}

int device_edge(int logical, double ratio) {
    // Pixel 3 at 1.25 begins at 3.75: ceil(3.25) gives 4, whose centre 4.5 lies inside.
    return static_cast<int>(std::ceil(logical * ratio - 0.5));
}

}  // namespace ombrax
