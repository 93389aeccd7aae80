/*
 * Holds the current unit and calibration, loads them from the settings at construction and writes
 * both back after a change. A setter that gets the value already held returns early, with no write
 * and no signal. Otherwise it stores, keeps and then emits changed(), so slots that call scale()
 * see the new state.
 */
#include "readout/window_scale.h"

#include <QSettings>
#include <iostream>
#include <string>

namespace ombrax {

namespace {

const QString kUnitKey = QStringLiteral("display/unit");
const QString kCalibrationKey = QStringLiteral("display/calibration");

}  // namespace

WindowScale::WindowScale(QSettings* settings) : settings_(settings) {
    if (settings_ == nullptr) {
        return;
    }
    const std::string unit = settings_->value(kUnitKey).toString().toStdString();
    // A missing or unknown name leaves the default unit in place.
    if (const std::optional<TemperatureUnit> kept = temperature_unit_named(unit)) {
        scale_.unit = *kept;
    }
    const std::string calibration = settings_->value(kCalibrationKey).toString().toStdString();
    if (!calibration.empty()) {
        // A kept text that no longer reads (edited by hand) applies nothing, and says so.
        std::string error;
        scale_.calibration = Calibration::parse(calibration, error);
        if (!scale_.calibration) {
            std::cerr << "ombrax-eval: the calibration kept in the settings is not applied: "
                      << error << '\n';
        }
    }
}

void WindowScale::set_unit(TemperatureUnit unit) {
    if (unit == scale_.unit) {
        return;
    }
    scale_.unit = unit;
    keep();
    emit changed();
}

void WindowScale::set_calibration(std::optional<Calibration> calibration) {
    if (calibration == scale_.calibration) {
        return;
    }
    scale_.calibration = std::move(calibration);
    // Kept before the signal, so a slot reading the settings finds the new calibration there.
    keep();
    emit changed();
}

void WindowScale::keep() const {
    if (settings_ == nullptr) {
        return;
    }
    // Written as the suffix text, which the constructor reads back through
    // temperature_unit_named(); the two must agree on the names.
    settings_->setValue(
        kUnitKey, QString::fromLatin1(unit_suffix(scale_.unit).data(),
                                      static_cast<qsizetype>(unit_suffix(scale_.unit).size())));
    // No calibration is written as an empty text, which the constructor passes over without a
    // message.
    settings_->setValue(kCalibrationKey, scale_.calibration
                                             ? QString::fromStdString(scale_.calibration->text())
                                             : QString());
}

}  // namespace ombrax
