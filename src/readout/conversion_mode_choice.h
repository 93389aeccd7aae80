#pragma once

#include "board/conversion_mode.h"

class QAbstractButton;

namespace ombrax {

// The mode option buttons: the only writer of the conversion mode. A choice reads nothing; the
// next read, whoever makes it, carries the new mode.
class ConversionModeChoice {
  public:
    ConversionModeChoice(QAbstractButton& monitoring, QAbstractButton& power_down,
                         ConversionMode& mode);

    void monitoring_clicked() { mode_.value = ConversionMode::kMonitoring; }
    void power_down_clicked() { mode_.value = ConversionMode::kPowerDown; }

  private:
    ConversionMode& mode_;
};

}  // namespace ombrax
