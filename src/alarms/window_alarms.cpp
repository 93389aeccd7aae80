/*
 * Times two alarms, one for a reading outside the gauge's limits and one for readings that stop
 * coming, and reports their changes. Readings enter through observe(), while a timer calls
 * check_silence() so that the absence of readings can be noticed too. Both hand a change to
 * event(), which sets the start time the banner shows, marks the chart, writes to the events file,
 * redraws the banner and sends the desktop notice. An edit of a box, time or slider runs
 * settings_changed(), which rebuilds both rules from the controls and stores the settings.
 */
#include "alarms/window_alarms.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <cmath>
#include <utility>

#include "common/path_text.h"
#include "controls/desktop_notifier.h"
#include "controls/unit_label.h"
#include "graph/linear_gauge.h"
#include "graph/strip_chart.h"
#include "logging/alarm_events.h"

namespace ombrax {

namespace {

// One day, 24 * 60 * 60 seconds: the longest time read_times() accepts from either field.
constexpr double kLongestHoldSeconds = 86400.0;

QString clock_text(const LocalTime& time) {
    return QString::asprintf("%02d:%02d:%02d", time.hours, time.minutes, time.seconds);
}

// Rounds to the nearest millisecond instead of cutting off, so a product that lands just under a
// whole number does not lose one: 2.5 s gives 2500, 2.0004 s gives 2000.
std::int64_t milliseconds_of(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * 1000.0));
}

}  // namespace

WindowAlarms::WindowAlarms(WindowAlarmControls controls, WindowAlarmServices services,
                           const TemperatureScale& scale)
    : controls_(controls),
      services_(std::move(services)),
      scale_(scale),
      limits_(AlarmRule{}),
      silent_(AlarmRule{AlarmRule::Kind::silent, 0.0, 0.0, 10'000}) {
    // The order matters. The kept settings go into the controls first, read_times() then checks
    // the fields, and the rules are built from the result, replacing the placeholders of the
    // initialiser list. The signals are connected last: otherwise the first box set by
    // load_settings() would run keep_settings(), which would overwrite the other kept values
    // before they were read.
    load_settings();
    read_times();
    limits_ = AlarmState(limits_rule());
    silent_ = AlarmState(silence_rule());
    // Each box, each time and each slider takes effect from the next reading on.
    for (QCheckBox* box : {&controls_.limits, &controls_.silent, &controls_.notify}) {
        connect(box, &QCheckBox::toggled, this, [this] { settings_changed(); });
    }
    for (QLineEdit* edit : {&controls_.limits_for, &controls_.silent_for}) {
        // editingFinished comes on Enter or loss of focus, not on each key, so read_times() does
        // not rewrite a number that is still being typed.
        connect(edit, &QLineEdit::editingFinished, this, [this] { settings_changed(); });
    }
    connect(&controls_.gauge, &LinearGauge::limits_changed, this, [this] { settings_changed(); });
    silence_timer_.setInterval(kSilenceCheckMs);
    connect(&silence_timer_, &QTimer::timeout, this, [this] { check_silence(); });
    silence_timer_.start();
}

WindowAlarms::~WindowAlarms() = default;

// Uses limits_seconds_, not the field's text, so read_times() has to run first for a newly typed
// time to count. The same holds for silence_rule() and silent_seconds_.
AlarmRule WindowAlarms::limits_rule() const {
    return {AlarmRule::Kind::outside, controls_.gauge.lower_limit(), controls_.gauge.upper_limit(),
            milliseconds_of(limits_seconds_)};
}

AlarmRule WindowAlarms::silence_rule() const {
    return {AlarmRule::Kind::silent, 0.0, 0.0, milliseconds_of(silent_seconds_)};
}

// A time that is no number, or out of range, goes back to the one in force.
void WindowAlarms::read_times() {
    // Takes the typed number only when it lies in least..kLongestHoldSeconds, and rewrites the
    // field either way. With 10 in force, "0.5" typed as the silence is under its least of 1, so
    // 10 stays and is shown again. A limits time of 0 is accepted.
    const auto seconds_of = [this](QLineEdit& edit, double& seconds, double least) {
        const std::optional<double> typed =
            entered_number(edit.text().toStdString(), services_.number_format);
        if (typed && *typed >= least && *typed <= kLongestHoldSeconds) {
            seconds = *typed;
        }
        edit.setText(QString::fromStdString(plain_number_text(seconds, services_.number_format)));
    };
    seconds_of(controls_.limits_for, limits_seconds_, 0.0);
    seconds_of(controls_.silent_for, silent_seconds_, 1.0);
}

void WindowAlarms::settings_changed() {
    read_times();
    limits_.set_rule(limits_rule());
    silent_.set_rule(silence_rule());
    // An alarm switched off clears.
    if (!controls_.limits.isChecked() && limits_.tripped()) {
        // The fresh state must be in place before event() runs, because event() redraws the banner
        // from tripped(); in the other order the banner would still name the alarm just switched
        // off.
        limits_ = AlarmState(limits_rule());
        event(limits_rule(), false, latest_);
    }
    if (!controls_.silent.isChecked() && silent_.tripped()) {
        silent_ = AlarmState(silence_rule());
        event(silence_rule(), false, latest_);
    }
    keep_settings();
}

void WindowAlarms::observe(const Reading& reading) {
    // Holds are timed on the monotonic clock, so setting the computer's clock does not stretch or
    // shorten them.
    const std::int64_t now = services_.monotonic_ms();
    // Kept as the sensor gave it and set before any event, since the banner reads it. The
    // calibration is applied where the value is used; storing the corrected value here would apply
    // it twice.
    latest_ = reading.temperature;
    const double celsius = scale_.corrected(reading.temperature);
    if (controls_.limits.isChecked()) {
        const AlarmState::Event happened = limits_.observe(now, celsius);
        if (happened != AlarmState::Event::none) {
            event(limits_.rule(), happened == AlarmState::Event::tripped, reading.temperature);
        }
    }
    if (controls_.silent.isChecked()) {
        const AlarmState::Event happened = silent_.observe(now, celsius);
        if (happened != AlarmState::Event::none) {
            event(silent_.rule(), happened == AlarmState::Event::tripped, reading.temperature);
        }
    }
    if (limits_.tripped() || silent_.tripped()) {
        show_banner();  // with the latest reading
    }
}

void WindowAlarms::check_silence() {
    // An empty std::function throws when called, so it is tested first; without one, no reading
    // counts as expected and the silence is not timed.
    const bool expected = services_.reading_expected && services_.reading_expected();
    if (!controls_.silent.isChecked() || !expected) {
        // Forgetting the expectation makes the next check that expects readings start the count
        // anew. A silence that has already tripped is not reset by that restart, so it keeps its
        // start time.
        expected_ = false;
        return;
    }
    const std::int64_t now = services_.monotonic_ms();
    if (!expected_ && !silent_.tripped()) {
        // Readings begin again (the graph started): the silence counts from here.
        silent_ = AlarmState(silence_rule());
        // Stands in for a reading at this moment, as the point the silence is measured from; the
        // 0.0 is no temperature and is not shown. With a silence of 10 s and a start at 50,000 ms,
        // the alarm is due at the first check from 60,000 ms on.
        silent_.observe(now, 0.0);
    }
    expected_ = true;
    // nullopt says that time has passed without a reading.
    if (silent_.observe(now, std::nullopt) == AlarmState::Event::tripped) {
        event(silent_.rule(), true, std::nullopt);
    }
}

// A reading as the readout shows it, a limit as set (shortest digits), in the window's unit.
QString WindowAlarms::reading_text(std::optional<float> sensor) const {
    // A silence trips without a value, and event() passes that absence on to here for the notice.
    if (!sensor) {
        return QStringLiteral("no reading");
    }
    return QString::fromStdString(plain_number_text(scale_.shown(*sensor))) + QLatin1Char(' ') +
           unit_label(scale_.unit);
}

// Limits are already in corrected °C, so only the unit is converted; the calibration belongs to
// readings alone.
QString WindowAlarms::limit_text(double celsius) const {
    return QString::fromStdString(plain_number_text(rounded_in_unit(celsius, scale_.unit))) +
           QLatin1Char(' ') + unit_label(scale_.unit);
}

void WindowAlarms::event(const AlarmRule& rule, bool tripped, std::optional<float> sensor) {
    const LocalTime now = services_.local_now();
    QString& since = rule.kind == AlarmRule::Kind::silent ? silent_since_ : limits_since_;
    // Set before show_banner() below, which prints it; a clear empties it.
    since = tripped ? clock_text(now) : QString();
    controls_.chart.add_mark(tripped);
    if (services_.logging_to) {
        // Writing comes before the banner is redrawn, so that a failed write is counted in the
        // banner of the same event.
        if (const std::filesystem::path log = services_.logging_to(); !log.empty()) {
            write_event(now, rule, tripped, sensor);
        }
    }
    show_banner();
    if (services_.notifier != nullptr && controls_.notify.isChecked()) {
        const QString rule_text = QString::fromStdString(rule.text());
        const QString reading = reading_text(sensor);
        services_.notifier->notify(tripped
                                       ? QStringLiteral("Ombrax alarm: %1").arg(rule_text)
                                       : QStringLiteral("Ombrax alarm cleared: %1").arg(rule_text),
                                   QStringLiteral("%1 at %2").arg(reading, clock_text(now)));
    }
}

void WindowAlarms::show_banner() {
    QStringList said;
    if (limits_.tripped()) {
        const AlarmRule& rule = limits_.rule();
        const bool above = latest_ && scale_.corrected(*latest_) > rule.high;
        said << QStringLiteral("%1 limit %2 since %3: %4")
                    .arg(above ? QStringLiteral("Above the upper")
                               : QStringLiteral("Below the lower"),
                         limit_text(above ? rule.high : rule.low), limits_since_,
                         reading_text(latest_));
    }
    if (silent_.tripped()) {
        said << QStringLiteral("No reading since %1").arg(silent_since_);
    }
    // A failed write alone is enough to keep the banner up after both alarms have cleared.
    if (unwritten_ > 0) {
        said << QStringLiteral("%1 not written to the events file").arg(unwritten_);
    }
    if (said.isEmpty()) {
        controls_.banner.hide();
        return;
    }
    const QString text = QStringLiteral("ALARM: ") + said.join(QStringLiteral("; "));
    // The tooltip holds the full text, whereas the label may hold a shortened one, so only the
    // tooltip can be compared with the new text.
    if (controls_.banner.isVisible() && text == controls_.banner.toolTip()) {
        return;  // a reading every 50 ms: measured and laid out only when the text changes
    }
    controls_.banner.setToolTip(text);
    controls_.banner.setText(controls_.banner.fontMetrics().elidedText(
        text, Qt::ElideRight, controls_.banner.contentsRect().width()));
    controls_.banner.show();
    controls_.banner.raise();
}

void WindowAlarms::write_event(const LocalTime& time, const AlarmRule& rule, bool tripped,
                               std::optional<float> sensor) {
    // The file's temperatures are °C, corrected as the rules see them.
    std::optional<float> celsius;
    if (sensor) {
        celsius = static_cast<float>(scale_.corrected(*sensor));
    }
    if (!append_event(*services_.events_file, events_path_of(services_.logging_to()), time,
                      rule.text(), tripped, celsius)) {
        ++unwritten_;
    }
}

void WindowAlarms::load_settings() {
    if (services_.settings == nullptr) {
        return;
    }
    // What was never kept stays as the controls have it.
    QSettings& kept = *services_.settings;
    for (const auto& [key, box] : {std::pair{QStringLiteral("alarm/limits"), &controls_.limits},
                                   std::pair{QStringLiteral("alarm/silent"), &controls_.silent},
                                   std::pair{QStringLiteral("alarm/notify"), &controls_.notify}}) {
        box->setChecked(kept.value(key, box->isChecked()).toBool());
    }
    // keep_settings() writes its keys together, so this one missing means no times or limits were
    // kept, and the defaults stay.
    if (!kept.contains(QStringLiteral("alarm/limits_for"))) {
        return;
    }
    limits_seconds_ = kept.value(QStringLiteral("alarm/limits_for"), limits_seconds_).toDouble();
    silent_seconds_ = kept.value(QStringLiteral("alarm/silent_for"), silent_seconds_).toDouble();
    if (kept.contains(QStringLiteral("alarm/upper"))) {
        controls_.gauge.set_upper_limit(kept.value(QStringLiteral("alarm/upper")).toDouble());
        controls_.gauge.set_lower_limit(kept.value(QStringLiteral("alarm/lower")).toDouble());
    }
    // The fields must show the loaded times, because the constructor calls read_times() next and
    // would otherwise take the fields' old text over them.
    controls_.limits_for.setText(
        QString::fromStdString(plain_number_text(limits_seconds_, services_.number_format)));
    controls_.silent_for.setText(
        QString::fromStdString(plain_number_text(silent_seconds_, services_.number_format)));
}

void WindowAlarms::keep_settings() const {
    if (services_.settings == nullptr) {
        return;
    }
    // Times are stored as plain numbers in seconds, not as the fields' text, so they do not depend
    // on the number format.
    QSettings& kept = *services_.settings;
    kept.setValue(QStringLiteral("alarm/limits"), controls_.limits.isChecked());
    kept.setValue(QStringLiteral("alarm/silent"), controls_.silent.isChecked());
    kept.setValue(QStringLiteral("alarm/notify"), controls_.notify.isChecked());
    kept.setValue(QStringLiteral("alarm/limits_for"), limits_seconds_);
    kept.setValue(QStringLiteral("alarm/silent_for"), silent_seconds_);
    kept.setValue(QStringLiteral("alarm/upper"), controls_.gauge.upper_limit());
    kept.setValue(QStringLiteral("alarm/lower"), controls_.gauge.lower_limit());
}

}  // namespace ombrax
