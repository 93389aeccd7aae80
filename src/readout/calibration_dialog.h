#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "common/calibration.h"
#include "common/number_text.h"
#include "common/temperature_scale.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ombrax {

// Takes a calibration against a reference thermometer: at the sensor's present reading the
// user types what the reference reads (in the window's unit), once for an offset, or again at
// another temperature for a line through both. It shows the points, the offset and the gain;
// "Apply" gives the calibration (none: the readings as the sensor gives them). A point that
// makes no calibration (given twice, two at one reading, a gain outside 0.5 to 2) is refused
// with the reason and nothing is taken.
class CalibrationDialog : public QDialog {
    Q_OBJECT

  public:
    // `read_sensor`: one read of the sensor, its own reading in °C. The dialog starts from the
    // calibration on, and reads the sensor once.
    CalibrationDialog(const TemperatureScale& scale, std::function<float()> read_sensor,
                      NumberFormat format, QWidget* parent = nullptr);

    // "offset +0.300 °C" or "gain 1.0036, offset +0.212 °C" (in °C, as calibrations are given).
    static QString summary(const Calibration& calibration);

    // The calibration of the points taken, what "Apply" gives.
    const std::optional<Calibration>& calibration() const { return calibration_; }

    // Its buttons' work, for the keyboard and for tests.
    void read_again();
    bool take_point();
    void clear_points();

    QLineEdit& reference() { return *reference_; }
    QString message() const;
    QString line_text() const;
    QString points_text() const;

  private:
    void show_state();
    QString degrees(double celsius) const;

    TemperatureScale scale_;
    std::function<float()> read_sensor_;
    NumberFormat format_;
    float sensor_ = 0.0f;  // the reading a point is taken at
    std::vector<CalibrationPoint> points_;
    std::optional<Calibration> calibration_;

    QLabel* sensor_text_ = nullptr;
    QLineEdit* reference_ = nullptr;
    QLabel* points_text_ = nullptr;
    QLabel* line_text_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* apply_ = nullptr;
};

}  // namespace ombrax
