#pragma once

#include <QFont>

namespace ombrax {

// The design's faces, with the nearest installed sans-serif face standing in where the named
// one is missing (Liberation Sans and Arimo are metric-compatible with Arial).
QFont arial_font(qreal point_size, bool bold = false);
QFont ms_sans_serif_font(qreal point_size, bool bold = false);

}  // namespace ombrax
