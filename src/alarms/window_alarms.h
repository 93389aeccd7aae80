#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "board/reading.h"
#include "common/alarm_rule.h"
#include "common/local_time.h"
#include "common/number_text.h"
#include "common/temperature_scale.h"
#include "logging/log_file_slot.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSettings;

namespace ombrax {

class DesktopNotifier;
class LinearGauge;
class StripChart;

// The controls the window's alarms are set with and shown on.
struct WindowAlarmControls {
    QCheckBox& limits;      // "Outside limits": the gauge's two sliders are the limits
    QLineEdit& limits_for;  // seconds the reading must stay beyond them
    QCheckBox& silent;      // "No reading for"
    QLineEdit& silent_for;  // seconds
    QCheckBox& notify;      // "Desktop notice"
    QLabel& banner;         // over every tab while an alarm holds
    LinearGauge& gauge;
    StripChart& chart;  // each trip and clear marked
};

// Where the window's alarms meet the world outside.
struct WindowAlarmServices {
    std::function<std::int64_t()> monotonic_ms;  // holds and silences are timed on it
    std::function<LocalTime()> local_now;        // the times told and written
    DesktopNotifier* notifier = nullptr;         // none: no notices
    QSettings* settings = nullptr;               // none: the settings are not kept
    // The log being written now (its events go beside it); empty while none is.
    std::function<std::filesystem::path()> logging_to;
    // Whether readings are coming (the graph or the log runs): silence counts only then.
    std::function<bool()> reading_expected;
    std::unique_ptr<LogFileSlot> events_file = make_log_file_slot();
    NumberFormat number_format;  // how the user types the seconds
};

// The window's two alarms, as the command line's rules: "outside LOW..HIGH for T" on the
// gauge's limits, and "silent for T" while readings are expected. Every reading the program
// takes is followed; while an alarm holds, the banner says which, since when and the reading;
// each trip and clear is marked on the chart, told on the desktop when asked, and written to
// the events file beside the log while logging.
class WindowAlarms : public QObject {
    Q_OBJECT

  public:
    static constexpr int kSilenceCheckMs = 1000;

    // The limits are the gauge's, in °C against the reading corrected by `scale`'s calibration;
    // what is shown and told is in its unit.
    WindowAlarms(WindowAlarmControls controls, WindowAlarmServices services,
                 const TemperatureScale& scale);
    ~WindowAlarms() override;

    void observe(const Reading& reading);
    // Once a second: a silence that has lasted its time trips.
    void check_silence();

    bool limits_tripped() const { return limits_.tripped(); }
    bool silence_tripped() const { return silent_.tripped(); }
    // Events the events file could not take.
    std::int64_t unwritten_events() const { return unwritten_; }

  private:
    AlarmRule limits_rule() const;
    AlarmRule silence_rule() const;
    void read_times();
    void settings_changed();
    // `sensor`: the reading as the board gave it (none: a silence).
    void event(const AlarmRule& rule, bool tripped, std::optional<float> sensor);
    void show_banner();
    void write_event(const LocalTime& time, const AlarmRule& rule, bool tripped,
                     std::optional<float> sensor);
    QString reading_text(std::optional<float> sensor) const;
    QString limit_text(double celsius) const;
    void load_settings();
    void keep_settings() const;

    WindowAlarmControls controls_;
    WindowAlarmServices services_;
    const TemperatureScale& scale_;
    AlarmState limits_;
    AlarmState silent_;
    double limits_seconds_ = 10.0;
    double silent_seconds_ = 10.0;
    bool expected_ = false;        // readings were expected at the last check
    std::optional<float> latest_;  // the sensor's own
    QString limits_since_;         // the local time each tripped, as the banner shows it
    QString silent_since_;
    std::int64_t unwritten_ = 0;
    QTimer silence_timer_;
};

}  // namespace ombrax
