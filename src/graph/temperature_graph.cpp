/*
 * Runs the temperature display from button clicks and timer ticks. While the timer's interval is
 * above 0, a tick reads the temperature, converts it to the shown unit, plots it on track 0 and
 * feeds it to the moving average, whose result goes to the label and track 1; the gauge is then
 * updated from a read of its own. Conversions look at the shared scale directly, so
 * scale_changed() has to follow each change of it, or old and new units would mix in one plot.
 */
#include "graph/temperature_graph.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <optional>

#include "board/usb_comms.h"
#include "controls/app_timer.h"
#include "controls/message_boxes.h"
#include "controls/unit_label.h"
#include "graph/linear_gauge.h"
#include "graph/moving_average.h"
#include "graph/strip_chart.h"

namespace ombrax {

namespace {

// Compared with the button's own text to choose what a click does, so the button has to read
// exactly this before the first start; any other caption takes the stop branch.
const QString kStart = QStringLiteral("Start");
const QString kStop = QStringLiteral("Stop");

}  // namespace

TemperatureGraph::TemperatureGraph(TemperatureGraphControls controls, UsbComms& comms,
                                   MovingAverage& average, MessageBoxes& message_boxes,
                                   NumberFormat format, const TemperatureScale& scale)
    : controls_(controls),
      comms_(comms),
      average_(average),
      message_boxes_(message_boxes),
      format_(std::move(format)),
      scale_(scale) {
    // Sets the captions and unit_text_ before the first tick can use them.
    scale_changed();
    // The lambdas capture this, but the connections are tied to the controls and end with them, so
    // this object must stay alive for as long as the controls can emit.
    QObject::connect(&controls_.start_stop, &QPushButton::clicked, &controls_.start_stop,
                     [this] { start_stop_clicked(); });
    QObject::connect(&controls_.centre, &QPushButton::clicked, &controls_.centre,
                     [this] { centre_graph(); });
    QObject::connect(&controls_.timer, &AppTimer::tick, &controls_.timer, [this] { tick(); });
}

void TemperatureGraph::start_stop_clicked() {
    if (controls_.start_stop.text() == kStart) {
        controls_.timer.set_interval(kIntervalMs);
        // Comes before the centring, so that a rejected range leaves the chart with the default
        // limits set here.
        reset_chart();
        controls_.start_stop.setText(kStop);
        // Running before the centring: should it answer with a message box, the plot already
        // goes on under it.
        controls_.timer.set_enabled(true);
        centre_graph();
    } else {
        controls_.start_stop.setText(kStart);
        controls_.timer.set_interval(0);  // stays enabled; the chart keeps its points
    }
    graph_started_ = true;
}

void TemperatureGraph::centre_graph() {
    const std::optional<double> range =
        entered_number(controls_.range.text().toStdString(), format_);
    // A range such as "1e400" reads as a number but gives no limits the chart can show.
    if (!range || !std::isfinite(*range)) {
        message_boxes_.show(QStringLiteral("          Enter Numeric Values Only."),
                            MessageIcon::None);
        return;
    }
    // Read only once the range is accepted, so a rejected one leaves current_temperature_
    // unchanged. A reading of 25 with a range of 10 gives limits of 30 and 20.
    current_temperature_ = read_shown();
    const double centre = current_temperature_;
    controls_.chart.set_y_top(centre + *range / 2.0);
    controls_.chart.set_y_bottom(centre - *range / 2.0);
}

void TemperatureGraph::tick() {
    trace_.mark();
    if (controls_.timer.interval() != 0) {
        current_temperature_ = read_shown();
        // The selection is looked up at each running tick instead of through a signal, so a new
        // choice shows at the next one, and not while the graph is stopped.
        show_tracks();
        controls_.chart.add_point(0, current_temperature_);
        // The average is fed the converted reading, so its history is in the shown unit and has to
        // restart when the scale changes.
        const float mean = average_.update_moving_average(current_temperature_);
        controls_.average_label.setText(QString::fromStdString(padded_number_text(mean)));
        controls_.chart.add_point(1, mean);
    }
    update_gauge();
}

void TemperatureGraph::show_tracks() {
    // Exact, case-sensitive texts; any other text leaves the tracks as they are.
    const QString selection = controls_.track_display.currentText();
    bool temperature_shown = false;
    bool average_shown = false;
    if (selection == QStringLiteral("Both")) {
        temperature_shown = average_shown = true;
    } else if (selection == QStringLiteral("Temperature")) {
        temperature_shown = true;
    } else if (selection == QStringLiteral("Average")) {
        average_shown = true;
    } else {
        return;
    }
    StripChart& chart = controls_.chart;
    // set_track_visible() takes no track number and works on the selected one, so each call needs
    // its own selection just before it. Track 1 is left selected.
    chart.select_track(0);
    chart.set_track_visible(temperature_shown);
    chart.select_track(1);
    chart.set_track_visible(average_shown);
}

float TemperatureGraph::read_shown() {
    return static_cast<float>(scale_.shown(comms_.read_temperature().temperature));
}

void TemperatureGraph::update_gauge() {
    // Not the read that tick() plotted, so the gauge may differ slightly from the chart's newest
    // point.
    const float sensor = comms_.read_temperature().temperature;
    const auto shown = static_cast<float>(scale_.shown(sensor));
    // The pointer takes its value from the text, so the two always agree; a reading of exactly 0
    // shows no number at all. The gauge's scale is in °C: a value in another unit is put back.
    const std::string text = shown == 0.0f ? std::string() : padded_number_text(shown);
    LinearGauge& gauge = controls_.gauge;
    gauge.begin_update();
    gauge.set_value(scale_.unit == TemperatureUnit::celsius
                        ? number_value(text)
                        : celsius_from(number_value(text), scale_.unit));
    gauge.end_update();
    gauge.set_caption(QString::fromStdString(text) + unit_text_);
}

void TemperatureGraph::scale_changed() {
    const QString unit = unit_label(scale_.unit);
    unit_text_ = unit;
    const QString calibrated = scale_.calibration ? QStringLiteral(", calibrated") : QString();
    controls_.chart.set_title(QStringLiteral("Ombrax Temperature (%1%2)").arg(unit, calibrated));
    controls_.chart.set_value_unit(QLatin1Char(' ') + unit);
    controls_.gauge.set_label_unit(scale_.unit);
    controls_.range_caption.setText(QStringLiteral("Graph Range (%1)").arg(unit));
    controls_.range.setAccessibleName(controls_.range_caption.text());
    // A call without a real change only rewrites the captions and keeps the points. At
    // construction shown_scale_ still has its default value, so the chart and the average are
    // reset then only if the window's scale differs from that.
    if (scale_ != shown_scale_) {
        shown_scale_ = scale_;
        reset_chart();
        average_.restart();
    }
}

void TemperatureGraph::reset_chart() {
    StripChart& chart = controls_.chart;
    chart.clear();
    chart.set_zoom_level(0);
    // Only the unit is passed on, so a calibration does not shift the default limits.
    chart.set_y_top(in_unit(kResetTop, scale_.unit));
    chart.set_y_bottom(in_unit(kResetBottom, scale_.unit));
}

}  // namespace ombrax
