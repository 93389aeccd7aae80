/*
 * Lets a toggle start and stop a timer whose ticks each take a reading and then refresh the
 * register display. The toggle's value alone decides the timer's state and the status text.
 */
#include "readout/continuous_reading.h"

#include <QLabel>

#include "board/usb_comms.h"
#include "controls/app_timer.h"
#include "controls/ribbon_toggle.h"
#include "readout/register_display.h"

namespace ombrax {

ContinuousReading::ContinuousReading(RibbonToggle& toggle, QLabel& status, AppTimer& timer,
                                     UsbComms& comms, RegisterDisplay& display)
    : toggle_(toggle), status_(status), timer_(timer), comms_(comms), display_(display) {
    // Both handlers capture this object, so it must live as long as the toggle and the timer can
    // still emit.
    QObject::connect(&toggle_, &RibbonToggle::clicked, &toggle_, [this] { toggle_clicked(); });
    QObject::connect(&timer_, &AppTimer::tick, &timer_, [this] { tick(); });
}

void ContinuousReading::toggle_clicked() {
    if (toggle_.value()) {
        timer_.set_interval(kIntervalMs);
        timer_.set_enabled(true);
        status_.setText(QStringLiteral("Continuous Reading is On"));
    } else {
        timer_.set_enabled(false);
        status_.setText(QStringLiteral("Continuous Reading is Off"));
    }
}

// The reading has to come before the refresh; its returned temperature is not used.
void ContinuousReading::tick() {
    comms_.read_temperature();  // for its new register word
    display_.refresh_register_display();
}

}  // namespace ombrax
