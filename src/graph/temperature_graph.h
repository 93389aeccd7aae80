#pragma once

#include <QString>

#include "common/number_text.h"
#include "common/temperature_scale.h"
#include "common/tick_trace.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ombrax {

class AppTimer;
class LinearGauge;
class MessageBoxes;
class MovingAverage;
class StripChart;
class UsbComms;

// The controls of the "Visual Display" tab that the running graph reads and writes.
struct TemperatureGraphControls {
    StripChart& chart;
    LinearGauge& gauge;
    AppTimer& timer;           // the 50 ms graph timer
    QPushButton& start_stop;   // "Start" / "Stop"
    QPushButton& centre;       // "Centre Graph"
    QLineEdit& range;          // the y span that centring spans around the reading
    QLabel& range_caption;     // "Graph Range (°C)"
    QComboBox& track_display;  // "Temperature", "Average" or "Both"
    QLabel& average_label;     // the mean's text
};

// The temperature graph: Start and Stop, centring the y-axis on the present reading, the 50 ms
// tick that plots the reading and its moving average, and the gauge. The chart, its range and
// the average are in the window's unit and calibration; the gauge keeps °C and is labelled in
// the unit.
//
// The run state lives in the timer: running is enabled with 50 ms, stopped is enabled with 0 ms
// (so that re-enabling it on entering the tab does not restart the plot), never started is
// disabled. The button's caption mirrors it and decides what a click does.
class TemperatureGraph {
  public:
    static constexpr int kIntervalMs = 50;
    static constexpr double kResetTop = 130.0;  // °C, shown in the unit
    static constexpr double kResetBottom = -55.0;

    TemperatureGraph(TemperatureGraphControls controls, UsbComms& comms, MovingAverage& average,
                     MessageBoxes& message_boxes, NumberFormat format,
                     const TemperatureScale& scale);

    // The window's unit or calibration changed: the captions follow, and the chart and the
    // average begin again (their points were in the other one).
    void scale_changed();

    // "Start": clears the chart, runs the timer, then centres (ticks go on under its message box,
    // should the range be no number). "Stop": the timer's interval becomes 0 and the chart keeps
    // its points. Either way the graph counts as started from now on.
    void start_stop_clicked();
    // One read, then the y limits span the typed range around it; no point is plotted. A range
    // that is no number is answered with a message and changes nothing.
    void centre_graph();
    // While the interval is above 0: one read, the track visibility chosen by the track display
    // text, the reading on track 0, the moving average on track 1. Always: the gauge update.
    void tick();
    // Its own read, shown on the gauge's pointer and caption.
    void update_gauge();
    // The chart empty, back at its default view, its y limits 130 and -55 °C in the unit.
    void reset_chart();

    bool graph_started() const { return graph_started_; }
    // The last reading as the chart shows it, in the unit.
    float current_temperature() const { return current_temperature_; }

  private:
    void show_tracks();
    // The next reading, corrected and in the unit, rounded as shown.
    float read_shown();

    TemperatureGraphControls controls_;
    UsbComms& comms_;
    MovingAverage& average_;
    MessageBoxes& message_boxes_;
    NumberFormat format_;
    const TemperatureScale& scale_;
    // The scale the chart's points and the average are in, and its unit after the gauge's
    // reading (made once, not at every tick).
    TemperatureScale shown_scale_;
    QString unit_text_;
    TickTrace trace_{"graph"};
    bool graph_started_ = false;
    float current_temperature_ = 0.0f;
};

}  // namespace ombrax
