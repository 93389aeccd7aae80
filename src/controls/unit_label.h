#pragma once

#include <QString>

#include "common/temperature_unit.h"

namespace ombrax {

// A unit's symbol as the window shows it after a value: "°C", "°F", "K".
inline QString unit_label(TemperatureUnit unit) {
    const std::string_view symbol = unit_symbol(unit);
    return QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
}

}  // namespace ombrax
