#pragma once

#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "board/conversion_mode.h"
#include "board/usb_comms.h"
#include "common/local_time.h"
#include "common/number_text.h"
#include "controls/timer_group.h"
#include "graph/moving_average.h"
#include "shell/fatal_board_failure.h"
#include "shell/main_form_controls.h"

class QSettings;

namespace ombrax {

class BoardLibrary;
class Clock;
class ContinuousReading;
class ConversionModeChoice;
class DataLogging;
class FileDialog;
class MessageBoxes;
class ProgramEnd;
class RegisterDisplay;
class ScaleChoice;
class WindowScale;
class AverageLengthEntry;
class DesktopNotifier;
class WindowAlarms;
class TabSwitching;
class TemperatureGraph;
class SmallScreenFrame;

// Where the outside world enters the main window. The program passes the real ones; tests pass
// fakes.
struct MainFormServices {
    BoardLibrary& board;
    MessageBoxes& message_boxes;
    FileDialog& file_dialog;
    Clock& clock;
    ProgramEnd& program_end;
    std::string program_folder;  // 8-bit, the folder of the executable
    NumberFormat number_format;
    // The alarms' desktop notices and their settings kept between runs; none: neither.
    DesktopNotifier* notifier = nullptr;
    QSettings* settings = nullptr;
    // The alarms' clocks: a steady one for their times, the wall clock's local time for what
    // they tell.
    std::function<std::int64_t()> monotonic_ms = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    std::function<LocalTime()> local_now = [] {
        return local_time_at(std::chrono::system_clock::now());
    };
};

// The program's one working window: three tabs, the register readout, the graph and the
// logging panel.
class MainForm : public QWidget {
    Q_OBJECT

  public:
    explicit MainForm(MainFormServices services, QWidget* parent = nullptr);
    ~MainForm() override;

    // Start-up, before the window is shown: firmware download, status light, first reading.
    // A board failure shows its message and ends the program; this then never returns.
    void load();

    // Start-up as the program runs it: load(), the window shown centred (show_centred), and
    // once its first frame is on screen what start-up does not touch is built (see
    // build_logging_and_graph); then started().
    void start();
    // Builds panel "Log to File" and tab "Visual Display" and what works on them (logging, the
    // graph, the averaging, which timers run on which tab), once; start-up does it, and until
    // then their controls are null.
    void build_logging_and_graph();

    // Shows the window centred on the screen; on a screen too small for it, inside a frame that
    // fits the screen and scrolls. The icon's smooth sizes are drawn once its first frame is on
    // screen.
    void show_centred();

    const MainFormControls& controls() const { return controls_; }
    UsbComms& comms() { return comms_; }
    TimerGroup& timers() { return timers_; }
    const ConversionMode& conversion_mode() const { return conversion_mode_; }
    std::int16_t average_length() const { return moving_average_.average_length(); }
    const MovingAverage& moving_average() const { return moving_average_; }
    TemperatureGraph& temperature_graph() { return *temperature_graph_; }
    const TabSwitching& tab_switching() const { return *tab_switching_; }
    const DataLogging& logging() const { return *logging_; }
    DataLogging& logging() { return *logging_; }
    WindowAlarms& alarms() { return *alarms_; }
    // The unit and calibration every temperature on the window is in.
    WindowScale& window_scale() { return *window_scale_; }
    ScaleChoice& scale_choice() { return *scale_choice_; }

    // The power-line switch; start-up runs it once to make the first reading.
    void cmdPower_click();
    // The window's pointer becomes the system default, for the rest of the run.
    void move_mouse_away();
    // Opens the About window (its button stays hidden).
    void Command3_click();

  signals:
    // Start-up is complete: the first reading made, every tab built.
    void started();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A window the desktop has not put on screen by then completes its start-up all the same.
    static constexpr std::chrono::milliseconds kLatestFirstFrame{500};

    // show_centred(), and `after_first_frame` (when given) once the first frame is on screen.
    void show_centred_then(const std::function<void()>& after_first_frame);
    void wire_pointer_reset();
    // The readout, the graph and the alarms follow a new unit or calibration.
    void scale_changed();

    MainFormServices services_;
    TimerGroup timers_;
    ConversionMode conversion_mode_;
    FatalBoardFailure failure_;
    UsbComms comms_;

    MainFormControls controls_;
    std::unique_ptr<WindowScale> window_scale_;
    std::unique_ptr<RegisterDisplay> register_display_;
    std::unique_ptr<ContinuousReading> continuous_reading_;
    std::unique_ptr<ConversionModeChoice> mode_choice_;
    std::unique_ptr<ScaleChoice> scale_choice_;

    // The graph on "Visual Display" and which periodic work runs on which tab.
    MovingAverage moving_average_;
    std::unique_ptr<TemperatureGraph> temperature_graph_;
    std::unique_ptr<AverageLengthEntry> average_length_entry_;
    std::unique_ptr<TabSwitching> tab_switching_;
    std::unique_ptr<DataLogging> logging_;  // the panel "Log to File"
    std::unique_ptr<WindowAlarms> alarms_;
    // Last, so that it gives the window back while the rest is still whole.
    std::unique_ptr<SmallScreenFrame> small_screen_frame_;
};

}  // namespace ombrax
