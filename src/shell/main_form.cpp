/*
 * Assembles the main window and drives its start-up in two stages. The constructor makes the
 * controls and objects for the register readout and the scale; load() then brings up the board and
 * takes the first reading while nothing is shown yet. Once the first frame is on screen,
 * build_logging_and_graph() adds logging, graph, alarms and tab switching, so code that can run
 * earlier has to allow for those being null. Readings go through the one comms_ object, whose
 * observer passes them to the alarms, and the fill colour of Shape1 serves as the power state.
 */
#include "shell/main_form.h"

#include "board/board_hints.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "alarms/window_alarms.h"
#include "controls/after_first_frame.h"
#include "controls/app_timer.h"
#include "controls/circle_shape.h"
#include "controls/design_palette.h"
#include "controls/frame_centring.h"
#include "graph/average_length_entry.h"
#include "logging/data_logging.h"
#include "readout/continuous_reading.h"
#include "readout/conversion_mode_choice.h"
#include "shell/about_form.h"
#include "shell/artwork.h"
#include "shell/design_units.h"
#include "shell/small_screen_frame.h"

#include "controls/file_dialog.h"
#include "controls/message_boxes.h"
#include "controls/tab_control.h"
#include "controls/three_d_panel.h"
#include "graph/strip_chart.h"
#include "graph/temperature_graph.h"
#include "readout/register_display.h"
#include "readout/scale_choice.h"
#include "readout/window_scale.h"
#include "shell/startup_splash.h"
#include "shell/tab_switching.h"

namespace ombrax {

// The initialisers follow the declaration order in the class: failure_ and comms_ are given
// references to members set up before them, and read services_ rather than the parameter, which
// has been moved from by then.
MainForm::MainForm(MainFormServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(std::move(services)),
      failure_(timers_, services_.message_boxes, services_.program_end),
      comms_(services_.board, conversion_mode_, failure_, services_.program_folder) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(MessageBoxes::application_title());
    // The smooth sizes are drawn once the window is on screen (show_centred).
    setWindowIcon(program_icon_pixel_art());
    setPalette(design_palette());
    setFont(ms_sans_serif_font(8.25));
    // In pixels this is 601 x 369: 9015 and 5535 twips at 15 to a pixel.
    setFixedSize(twips_to_pixels(9015), twips_to_pixels(5535));
    setCursor(pointing_hand_cursor());

    controls_ = build_main_form_controls(*this, timers_);
    const MainFormControls& c = controls_;
    window_scale_ = std::make_unique<WindowScale>(services_.settings);
    const TemperatureScale& scale = window_scale_->scale();

    RegisterDisplayLabels labels;
    labels.bits = c.bits;
    labels.hex = c.lblHexVal;
    labels.dec = c.lblDecVal;
    labels.temperature = c.lblTemp;
    labels.unit = c.Label16;
    // Made before continuous_reading_, which is handed a reference to it.
    register_display_ =
        std::make_unique<RegisterDisplay>(comms_, labels, services_.number_format, scale);
    continuous_reading_ = std::make_unique<ContinuousReading>(
        *c.SSRibbon5, *c.continuous_reading_label, *c.Timer3, comms_, *register_display_);
    mode_choice_ =
        std::make_unique<ConversionModeChoice>(*c.optContinuous, *c.optOneShot, conversion_mode_);
    // The second callback tests logging_ for null because this object exists before logging is
    // built; until then the answer is that logging is off.
    scale_choice_ = std::make_unique<ScaleChoice>(
        ScaleChoiceControls{*c.cmbUnit, *c.cmdCalibrate, *c.lblCalibration, *c.lblCalibrated},
        *window_scale_, [this] { return comms_.read_temperature().temperature; },
        [this] { return logging_ != nullptr && logging_->tick().logging_on(); },
        services_.message_boxes, services_.number_format);
    connect(window_scale_.get(), &WindowScale::changed, this, [this] { scale_changed(); });

    connect(c.cmdPower, &QPushButton::clicked, this, [this] { cmdPower_click(); });
    connect(c.Command3, &QPushButton::clicked, this, [this] { Command3_click(); });

    if (services_.board.is_simulated()) {
        // Nobody must take the simulation for a real board: say so on every tab.
        auto* badge = new QLabel(QStringLiteral("Simulated board: no hardware connected"), this);
        badge->setObjectName(QStringLiteral("simulated_board_badge"));
        badge->setFont(ms_sans_serif_font(8.25, true));
        // White on brick red, padded 1 x 6 pixels and widened by an "x" as a framed label is
        // (half before the text, half after). Palette and margins rather than a style sheet,
        // which would cost milliseconds of start-up.
        QPalette colours = badge->palette();
        colours.setColor(QPalette::WindowText, QColor(0xff, 0xff, 0xff));
        colours.setColor(QPalette::Window, QColor(0xb0, 0x30, 0x00));
        badge->setPalette(colours);
        badge->setAutoFillBackground(true);
        // For an "x" 7 pixels wide the margins come to 6 + 3 = 9 on the left and 6 + 4 = 10 on the
        // right. Taking the right part as the remainder keeps the whole width when it is odd.
        const int x_width = QFontMetrics(badge->font()).horizontalAdvance(QLatin1Char('x'));
        badge->setContentsMargins(6 + x_width / 2, 1, 6 + x_width - x_width / 2, 1);
        // The size has to be settled before the move, which works back from the window's bottom
        // right corner to leave 4 pixels on both sides.
        badge->adjustSize();
        badge->move(width() - badge->width() - 4, height() - badge->height() - 4);
        badge->raise();
    }
}

// Members are destroyed in reverse order of declaration, so alarms_ goes before comms_. Dropping
// the observer first keeps a reading made in between from reaching alarms that no longer exist.
MainForm::~MainForm() {
    comms_.set_reading_observer({});
}

void MainForm::build_logging_and_graph() {
    // logging_ marks the work as done; a second call must not replace objects that others already
    // hold references to.
    if (logging_ != nullptr) {
        return;
    }
    build_logging_and_graph_controls(*this, timers_, controls_);
    const MainFormControls& c = controls_;
    // Logging to file: the file dialog and the two messages go through the window's seams.
    logging_ = std::make_unique<DataLogging>(
        LoggingPanel{c.Text1, c.Check3, c.MakeLog_CMD, c.Label8, c.Label13, c.Label14, c.Timer1},
        services_.clock, comms_,
        LoggingPrompts{
            [this](const QString& filter) { return services_.file_dialog.open_file(filter); },
            [this](const QString& title, const QString& text, const QString& detail) {
                // The prompts pass the title first, while the message box takes the text first, so
                // the arguments change places here and in the warning below.
                services_.message_boxes.show(text, MessageIcon::None, title, detail);
            },
            [this](const QString& title, const QString& text) {
                services_.message_boxes.show(text, MessageIcon::Warning, title);
            }},
        services_.number_format, window_scale_->scale());

    // The graph and the length entry are given the same moving_average_, so both work on one
    // averaging length.
    temperature_graph_ = std::make_unique<TemperatureGraph>(
        TemperatureGraphControls{*c.Strip2, *c.limits_gauge, *c.visual_timer, *c.Command1,
                                 *c.cmdCenterGraph, *c.txtRange, *c.lblTempRange, *c.cmbAverage,
                                 *c.lblAveTemp},
        comms_, moving_average_, services_.message_boxes, services_.number_format,
        window_scale_->scale());
    average_length_entry_ =
        std::make_unique<AverageLengthEntry>(*c.txtAverage, *c.cmdAverage, moving_average_,
                                             services_.message_boxes, services_.number_format);
    WindowAlarmServices alarm_services;
    alarm_services.monotonic_ms = services_.monotonic_ms;
    alarm_services.local_now = services_.local_now;
    alarm_services.notifier = services_.notifier;
    alarm_services.settings = services_.settings;
    // Asked anew at each call, so it follows logging being switched on and off; an empty path
    // means that nothing is being logged.
    alarm_services.logging_to = [this] {
        return logging_->tick().logging_on() ? logging_->state().file_path()
                                             : std::filesystem::path();
    };
    // Any one of three sources is enough: the graph's timer, logging, or the continuous reading's
    // Timer3.
    alarm_services.reading_expected = [this] {
        return controls_.visual_timer->running() || logging_->tick().logging_on() ||
               controls_.Timer3->running();
    };
    alarm_services.number_format = services_.number_format;
    alarms_ = std::make_unique<WindowAlarms>(
        WindowAlarmControls{*c.chkAlarmLimits, *c.txtAlarmFor, *c.chkAlarmSilent, *c.txtSilentFor,
                            *c.chkAlarmNotify, *c.lblAlarmBanner, *c.limits_gauge, *c.Strip2},
        std::move(alarm_services), window_scale_->scale());
    // Installed only now because the callback dereferences alarms_, which is null until the lines
    // above have run. Readings taken during load() therefore reach no alarm.
    comms_.set_reading_observer([this](const Reading& reading) { alarms_->observe(reading); });
    tab_switching_ = std::make_unique<TabSwitching>(TabSwitching::Parts{
        *c.Main_Form_Tab, *c.Timer3, *c.visual_timer, *c.SSRibbon5, *c.continuous_reading_label,
        comms_, *register_display_, *temperature_graph_});
    // Has to come after the controls are built, since it connects to the chart and to labels of
    // the logging panel, which are null before.
    wire_pointer_reset();
}

// Runs on each change of the scale, possibly before the graph exists, hence the null test; a graph
// built later is given the scale at its construction.
void MainForm::scale_changed() {
    // Only with the power shown as on is a fresh reading taken; otherwise the register display is
    // left as it stands.
    if (controls_.Shape1->fill_color() == design_colors::kGreen) {
        comms_.read_temperature();  // for its register word
        register_display_->refresh_register_display();
    }
    if (temperature_graph_ != nullptr) {
        temperature_graph_->scale_changed();
        temperature_graph_->update_gauge();
    }
}

// The light is red during the download and turns green only when it succeeded. The first reading
// follows the download, and the switch that makes it is a toggle, so this is meant to run once.
void MainForm::load() {
    CircleShape& status_light = *controls_.Shape2;
    status_light.set_back_color(design_colors::kRed);
    // The real board takes seconds to load and restart: a splash says so meanwhile.
    const std::int16_t loaded = services_.board.is_simulated()
                                    ? comms_.download_firmware()
                                    : download_showing_progress(services_.board, [this] {
                                          return comms_.download_firmware();
                                      });
    // A negative result means failure. board_failed() does not return, so the steps below can rely
    // on loaded firmware.
    if (loaded < 0) {
        // The message the program has always given, and under it what the user can do when
        // the cause is a board that is not there or that has no usable driver.
        failure_.board_failed(std::string(UsbComms::kFirmwareFailure),
                              board_fault_hint(services_.board.last_fault()));
    }
    status_light.set_back_color(design_colors::kGreen);
    // Nothing sets average_length here: 25 is the moving average's own from its construction.
    cmdPower_click();
    controls_.Main_Form_Tab->set_current_index(TabSwitching::kMainTab);
}

// load() comes first, so a board failure ends the program before this window appears. The
// remaining building waits for the first frame, and started() is emitted only when the accessors
// for logging, graph and alarms have objects to return.
void MainForm::start() {
    load();
    show_centred_then([this] {
        build_logging_and_graph();
        emit started();
    });
}

void MainForm::show_centred() {
    show_centred_then({});
}

// Whichever widget is really the top-level one, the window itself or the scrolling frame around
// it, is the one centred and watched for its first frame.
void MainForm::show_centred_then(const std::function<void()>& after_first_frame) {
    // Without a screen the area is an empty rectangle.
    const QRect available = screen() != nullptr ? screen()->availableGeometry() : QRect();
    QWidget* shown = this;
    if (SmallScreenFrame::needed(size(), available)) {
        small_screen_frame_ = std::make_unique<SmallScreenFrame>(*this, available);
        shown = &small_screen_frame_->frame();
    }
    show_frame_centred(*shown);
    // The function is captured by value, as the caller's temporary is gone once this call returns.
    // The caller's work runs before the smooth icon is drawn, so slots directly connected to
    // started() run before it as well.
    AfterFirstFrame::run(
        *shown,
        [this, shown, after_first_frame] {
            if (after_first_frame) {
                after_first_frame();
            }
            const QIcon icon = program_icon();
            setWindowIcon(icon);
            // Inside a small-screen frame the frame is the top-level window and needs the icon
            // too; without one, this sets the same icon on the same widget again.
            shown->setWindowIcon(icon);
        },
        kLatestFirstFrame);
}

// Flips the state held in the indicator's fill colour: red goes to on, anything else to off. Only
// switching on takes a reading; switching off changes just the colour and the caption, so the last
// register values stay on display.
void MainForm::cmdPower_click() {
    CircleShape& indicator = *controls_.Shape1;
    if (indicator.fill_color() == design_colors::kRed) {
        indicator.set_fill_color(design_colors::kGreen);
        controls_.cmdPower->setText(QStringLiteral("Parallel Port Power Lines On"));
        comms_.read_temperature();  // for its register word
        register_display_->refresh_register_display();
    } else {
        indicator.set_fill_color(design_colors::kRed);
        controls_.cmdPower->setText(QStringLiteral("Parallel Port Power Lines Off"));
    }
}

// May run on every mouse move; repeated calls merely set the same cursor again.
void MainForm::move_mouse_away() {
    setCursor(Qt::ArrowCursor);
}

// show() returns at once, so the window is made on the heap and deletes itself when closed. Each
// call opens another one.
void MainForm::Command3_click() {
    auto* about = new AboutForm(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

void MainForm::wire_pointer_reset() {
    const MainFormControls& c = controls_;
    // Containers report moves over their own surface only, not over the controls they hold.
    connect(c.Main_Form_Tab, &TabControl::mouse_moved, this, [this] { move_mouse_away(); });
    connect(c.SSPanel1, &ThreeDPanel::mouse_moved, this, [this] { move_mouse_away(); });
    connect(c.SSPanel2, &ThreeDPanel::mouse_moved, this, [this] { move_mouse_away(); });
    connect(c.Strip2, &StripChart::mouse_moved, this, [this] { move_mouse_away(); });
    // A plain QLabel has no signal for mouse moves, so these are watched through an event filter
    // instead.
    for (QLabel* label : {c.Label1, c.Label7, c.Label8, c.Label9, c.Label10, c.Label11, c.Label12,
                          c.Label13, c.Label15, c.Label17}) {
        // Without tracking, a label gets move events only while a button is held down.
        label->setMouseTracking(true);
        label->installEventFilter(this);
    }
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    // Only the pointer-reset labels are watched.
    if (event->type() == QEvent::MouseMove) {
        move_mouse_away();
    }
    // The move is noted but not consumed: the base class returns false, and the label still
    // receives its event.
    return QWidget::eventFilter(watched, event);
}

}  // namespace ombrax
