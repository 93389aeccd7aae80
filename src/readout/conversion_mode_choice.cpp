/*
 * Turns clicks on the two buttons into writes to the shared mode.
 */
#include "readout/conversion_mode_choice.h"

#include <QAbstractButton>

namespace ombrax {

ConversionModeChoice::ConversionModeChoice(QAbstractButton& monitoring, QAbstractButton& power_down,
                                           ConversionMode& mode)
    : mode_(mode) {
    // The lambda captures this, and the connection lasts as long as the button, so this object
    // must too.
    QObject::connect(&monitoring, &QAbstractButton::clicked, &monitoring,
                     [this] { monitoring_clicked(); });
    QObject::connect(&power_down, &QAbstractButton::clicked, &power_down,
                     [this] { power_down_clicked(); });
}

}  // namespace ombrax
