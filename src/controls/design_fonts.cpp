/*
 * Builds the design's fonts from ordered family lists, of which Qt takes the first installed one.
 */
#include "controls/design_fonts.h"

#include <QStringList>

namespace ombrax {

namespace {

QFont sans_serif_font(const QStringList& families, qreal point_size, bool bold) {
    QFont font;
    font.setFamilies(families);
    // The hint guides Qt's choice when none of the families is installed, so the text still gets a
    // sans-serif face where possible.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(point_size);
    font.setBold(bold);
    return font;
}

}  // namespace

QFont arial_font(qreal point_size, bool bold) {
    return sans_serif_font({"Arial", "Liberation Sans", "Arimo", "Helvetica", "DejaVu Sans"},
                           point_size, bold);
}

QFont ms_sans_serif_font(qreal point_size, bool bold) {
    return sans_serif_font(
        {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"},
        point_size, bold);
}

}  // namespace ombrax
