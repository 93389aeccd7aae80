#pragma once

class QColor;
class QPainter;

namespace ombrax {

// Axis, grid and frame lines as filled pixel rectangles rather than pen strokes: a stroke
// straddles its coordinate, which at a device pixel ratio of 2 shifts it by half a pixel onto
// the plot's first and last columns; a filled pixel covers exactly its own device pixels.
void fill_row(QPainter& painter, int row, int first_column, int last_column, const QColor& colour);
void fill_column(QPainter& painter, int column, int first_row, int last_row, const QColor& colour);

// The first device pixel of logical pixel `logical` at `ratio`: the first whose centre it holds,
// as the painter fills a logical rectangle.
int device_edge(int logical, double ratio);

}  // namespace ombrax
