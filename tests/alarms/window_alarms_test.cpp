#include "alarms/window_alarms.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "controls/desktop_notifier.h"
#include "graph/linear_gauge.h"
#include "graph/strip_chart.h"
#include "logging/alarm_events.h"
#include "shell/main_form_controls.h"
#include "tests/support/main_form_fixture.h"
#include "tests/support/test_files.h"

namespace ombrax {

namespace {

class RecordingNotifier final : public DesktopNotifier {
  public:
    void notify(const QString& title, const QString& text) override {
        shown.push_back(title + QStringLiteral(" | ") + text);
    }
    QStringList shown;
};

Reading reading_of(float celsius) {
    return Reading{0, celsius, {}};
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The alarms on widgets of their own, with the time in the test's hand.
class WindowAlarmsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_);
        window_.resize(600, 400);
        banner_->setGeometry(0, 380, 590, 17);
        chart_->setGeometry(100, 0, 400, 300);
        gauge_->setGeometry(0, 0, 80, 300);
        gauge_->set_upper_limit(26);
        gauge_->set_lower_limit(20);
        window_.show();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    WindowAlarms& make(bool kept = false) {
        WindowAlarmServices services;
        services.monotonic_ms = [this] { return now_ms_; };
        services.local_now = [this] {
            LocalTime time{2027, 1, 4, 10, 0, 0, 0, 60};
            time.seconds = static_cast<int>(now_ms_ / 1000 % 60);
            time.minutes = static_cast<int>(now_ms_ / 60'000);
            return time;
        };
        services.notifier = &notifier_;
        services.settings = kept ? &settings_ : nullptr;
        services.logging_to = [this] { return logging_to_; };
        services.reading_expected = [this] { return expected_; };
        alarms_ = std::make_unique<WindowAlarms>(
            WindowAlarmControls{*limits_, *limits_for_, *silent_, *silent_for_, *notify_, *banner_,
                                *gauge_, *chart_},
            std::move(services), scale_);
        return *alarms_;
    }

    // A reading a second for `values`, starting at the time now.
    void readings(std::initializer_list<float> values) {
        for (const float value : values) {
            alarms_->observe(reading_of(value));
            now_ms_ += 1000;
        }
    }

    std::filesystem::path folder_ = test_file_path("window alarms ü");
    TemperatureScale scale_;
    QWidget window_;
    QCheckBox* limits_ = new QCheckBox(&window_);
    QLineEdit* limits_for_ = new QLineEdit(QStringLiteral("2"), &window_);
    QCheckBox* silent_ = new QCheckBox(&window_);
    QLineEdit* silent_for_ = new QLineEdit(QStringLiteral("3"), &window_);
    QCheckBox* notify_ = new QCheckBox(&window_);
    QLabel* banner_ = new QLabel(&window_);
    LinearGauge* gauge_ = new LinearGauge(&window_);
    StripChart* chart_ = new StripChart(&window_);
    RecordingNotifier notifier_;
    QSettings settings_{QString::fromStdString((folder_ / "settings.ini").string()),
                        QSettings::IniFormat};
    std::int64_t now_ms_ = 0;
    std::filesystem::path logging_to_;
    bool expected_ = true;
    std::unique_ptr<WindowAlarms> alarms_;
};

// Beyond a slider for its time: tripped exactly then, with the banner over the window, a mark on
// the chart, a notice and a line in the events file beside the log; back within the limits
// for the same time: cleared, and the banner gone.
TEST_F(WindowAlarmsTest, OutsideTheGaugesLimitsForItsTimeTripsEverywhereAndClears) {
    limits_->setChecked(true);
    notify_->setChecked(true);
    logging_to_ = folder_ / "run one.xls";
    make();
    limits_for_->setText(QStringLiteral("2"));
    emit limits_for_->editingFinished();
    readings({25.0f, 27.0f, 25.0f});  // out and back within the time: nothing
    EXPECT_FALSE(alarms_->limits_tripped());
    readings({27.0f, 27.5f});
    EXPECT_FALSE(alarms_->limits_tripped());
    readings({28.0f});  // 2 s out
    EXPECT_TRUE(alarms_->limits_tripped());
    EXPECT_TRUE(banner_->isVisible());
    EXPECT_EQ(banner_->toolTip(),
              QStringLiteral("ALARM: Above the upper limit 26 \u00B0C since 10:00:05: 28 \u00B0C"));
    readings({27.25f});  // the reading follows
    EXPECT_TRUE(banner_->toolTip().endsWith(QStringLiteral("27.25 \u00B0C")));
    ASSERT_EQ(chart_->marks().size(), 1u);
    EXPECT_TRUE(chart_->marks()[0].tripped);
    readings({24.0f, 24.0f, 24.0f});
    EXPECT_FALSE(alarms_->limits_tripped());
    EXPECT_FALSE(banner_->isVisible());
    ASSERT_EQ(chart_->marks().size(), 2u);
    EXPECT_FALSE(chart_->marks()[1].tripped);
    EXPECT_EQ(notifier_.shown,
              (QStringList{QStringLiteral("Ombrax alarm: outside 20..26 for 2s | 28 \u00B0C at "
                                          "10:00:05"),
                           QStringLiteral("Ombrax alarm cleared: outside 20..26 for 2s | 24 "
                                          "\u00B0C at 10:00:09")}));
    EXPECT_EQ(file_bytes(folder_ / "run one.events.csv"),
              "time_utc,time_local,alarm,event,temperature_c\r\n"
              "2027-01-04T09:00:05.000,2027-01-04T10:00:05.000+01:00,outside 20..26 for 2s,"
              "tripped,28\r\n"
              "2027-01-04T09:00:09.000,2027-01-04T10:00:09.000+01:00,outside 20..26 for 2s,"
              "cleared,24\r\n");

    // Without the notice: none; below the lower slider, which the user moved.
    notify_->setChecked(false);
    gauge_->set_lower_limit(22);
    emit gauge_->limits_changed(gauge_->upper_limit(), gauge_->lower_limit());
    readings({21.0f, 21.0f, 21.0f});
    EXPECT_TRUE(banner_->toolTip().startsWith(QStringLiteral("ALARM: Below the lower limit 22")));
    EXPECT_EQ(notifier_.shown.size(), 2);
}

// Silence counts while readings are expected only: a stopped graph is no silent board.
TEST_F(WindowAlarmsTest, NoReadingForItsTimeWhileReadingsAreExpectedTrips) {
    silent_->setChecked(true);
    make();
    readings({25.0f});
    expected_ = false;
    for (int second = 0; second < 10; ++second) {
        alarms_->check_silence();
        now_ms_ += 1000;
    }
    EXPECT_FALSE(alarms_->silence_tripped());
    expected_ = true;
    for (int second = 0; second < 3; ++second) {
        alarms_->check_silence();
        EXPECT_FALSE(alarms_->silence_tripped()) << second;
        now_ms_ += 1000;
    }
    alarms_->check_silence();  // 3 s since readings were expected again
    EXPECT_TRUE(alarms_->silence_tripped());
    EXPECT_TRUE(banner_->toolTip().startsWith(QStringLiteral("ALARM: No reading since ")));
    readings({25.0f, 25.0f, 25.0f, 25.0f});
    EXPECT_FALSE(alarms_->silence_tripped());
    EXPECT_FALSE(banner_->isVisible());
}

// The settings are kept; a time that is no number goes back to the one in force; an events
// file that cannot be written is counted on the banner.
TEST_F(WindowAlarmsTest, SettingsAreKeptBadTimesRefusedAndUnwrittenEventsShown) {
    limits_->setChecked(true);
    make(true);
    limits_for_->setText(QStringLiteral("soon"));
    emit limits_for_->editingFinished();
    EXPECT_EQ(limits_for_->text(), QStringLiteral("2"));
    // A day at most.
    limits_for_->setText(QStringLiteral("86401"));
    emit limits_for_->editingFinished();
    EXPECT_EQ(limits_for_->text(), QStringLiteral("2"));
    limits_for_->setText(QStringLiteral("86400"));
    emit limits_for_->editingFinished();
    EXPECT_EQ(limits_for_->text(), QStringLiteral("86400"));
    // A silence of a second at least.
    silent_for_->setText(QStringLiteral("0.5"));
    emit silent_for_->editingFinished();
    EXPECT_EQ(silent_for_->text(), QStringLiteral("3"));
    silent_for_->setText(QStringLiteral("1"));
    emit silent_for_->editingFinished();
    EXPECT_EQ(silent_for_->text(), QStringLiteral("1"));
    limits_for_->setText(QStringLiteral("0"));
    emit limits_for_->editingFinished();
    gauge_->set_upper_limit(40);
    emit gauge_->limits_changed(40, 20);
    alarms_.reset();
    limits_->setChecked(false);
    limits_for_->setText(QStringLiteral("9"));
    gauge_->set_upper_limit(100);
    make(true);
    EXPECT_TRUE(limits_->isChecked());
    EXPECT_EQ(limits_for_->text(), QStringLiteral("0"));
    EXPECT_EQ(gauge_->upper_limit(), 40.0);

    std::filesystem::create_directories(folder_ / "run.events.csv");  // a folder in its place
    logging_to_ = folder_ / "run.csv";
    readings({45.0f});
    EXPECT_TRUE(alarms_->limits_tripped());  // at once
    EXPECT_EQ(alarms_->unwritten_events(), 1);
    EXPECT_TRUE(banner_->toolTip().endsWith(QStringLiteral("; 1 not written to the events file")))
        << banner_->toolTip().toStdString();
}

// In the window: every reading the program takes is followed, and the banner stands over every
// tab.
class WindowAlarmsInTheWindow : public MainFormFixture {};

TEST_F(WindowAlarmsInTheWindow, AReadingOfAnyTabTripsTheBannerOverEveryTab) {
    started_form();
    form->show();
    const MainFormControls& c = controls();
    c.limits_gauge->set_upper_limit(25);
    c.txtAlarmFor->setText(QStringLiteral("0"));
    emit c.txtAlarmFor->editingFinished();
    c.chkAlarmLimits->setChecked(true);
    board.answer_words({0x0322});  // 25.062 °C
    form->comms().read_temperature();
    EXPECT_TRUE(c.lblAlarmBanner->isVisible());
    EXPECT_EQ(c.lblAlarmBanner->parentWidget(), form.get());
    EXPECT_TRUE(c.lblAlarmBanner->text().startsWith(QStringLiteral("ALARM: Above the upper")));
    // The reading as the board gave it, not its float's every digit.
    EXPECT_TRUE(c.lblAlarmBanner->toolTip().endsWith(QStringLiteral(": 25.062 \u00B0C")))
        << c.lblAlarmBanner->toolTip().toStdString();
}

}  // namespace

}  // namespace ombrax
