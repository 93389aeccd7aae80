/*
 * Collects one vertical stroke per pixel column and the lines joining neighbouring columns, then
 * paints the joins first and the strokes over them. Columns must be added in drawing order, since
 * each join starts at the exit point the previous add left behind.
 */
#include "chart/column_strokes.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace ombrax {

namespace {

QPointF pixel_centre(int column, int row) {
    return {column + 0.5, row + 0.5};
}

}  // namespace

void ColumnStrokes::clear() {
    strokes_.clear();
    joins_.clear();
    exit_.reset();
}

void ColumnStrokes::add(int column, int entry_row, int top_row, int bottom_row, int exit_row,
                        bool joined) {
    if (joined && exit_) {
        joins_.emplace_back(*exit_, pixel_centre(column, entry_row));
    }
    // The two rows may come in either order; equal rows still fill one pixel.
    strokes_.emplace_back(QPoint(column, std::min(top_row, bottom_row)),
                          QPoint(column, std::max(top_row, bottom_row)));
    exit_ = pixel_centre(column, exit_row);
}

void ColumnStrokes::draw(QPainter& painter, const QColor& colour) const {
    if (!joins_.empty()) {
        // A pixel of the painter's, whatever its scale: a cosmetic pen as wide as one.
        const double scale = painter.deviceTransform().m11();
        // A scale of 1.5 gives a pen 2 device pixels wide.
        QPen pen(colour, std::max(1.0, std::round(scale)));
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLines(joins_.data(), static_cast<int>(joins_.size()));
    }
    for (const QRect& stroke : strokes_) {
        painter.fillRect(stroke, colour);
    }
}

}  // namespace ombrax
