#pragma once

#include <QObject>
#include <optional>

#include "common/calibration.h"
#include "common/temperature_scale.h"

class QSettings;

namespace ombrax {

// The window's unit and calibration: the one scale every temperature on it is shown and logged
// in, kept between runs in the settings.
class WindowScale : public QObject {
    Q_OBJECT

  public:
    // `settings`: where the scale is kept (none: not kept, °C without a calibration at start).
    explicit WindowScale(QSettings* settings);

    const TemperatureScale& scale() const { return scale_; }

    void set_unit(TemperatureUnit unit);
    void set_calibration(std::optional<Calibration> calibration);

  signals:
    void changed();

  private:
    void keep() const;

    QSettings* settings_;
    TemperatureScale scale_;
};

}  // namespace ombrax
