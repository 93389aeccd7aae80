#pragma once

#include <array>

#include "common/number_text.h"
#include "common/temperature_scale.h"

class QLabel;

namespace ombrax {
class UsbComms;

// The labels of the register readout.
struct RegisterDisplayLabels {
    std::array<QLabel*, 14> bits{};  // bits[n] shows bit n
    QLabel* hex = nullptr;
    QLabel* dec = nullptr;
    QLabel* temperature = nullptr;
    QLabel* unit = nullptr;  // after the temperature
};

// Fills the readout: the bit digits, hexadecimal and decimal show the word of the read that the
// caller made just before; the temperature comes from one more read made here, after them, in
// the window's unit and calibration (the register's texts are the sensor's own).
class RegisterDisplay {
  public:
    RegisterDisplay(UsbComms& comms, RegisterDisplayLabels labels, NumberFormat format,
                    const TemperatureScale& scale);

    void refresh_register_display();

  private:
    UsbComms& comms_;
    RegisterDisplayLabels labels_;
    NumberFormat format_;
    const TemperatureScale& scale_;
};

}  // namespace ombrax
