#include "viewer/review_window.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <sstream>

#include "common/path_text.h"
#include "logging/alarm_events.h"
#include "tests/review/review_log_files.h"
#include "tests/support/fake_dialogs.h"
#include "viewer/view_picture.h"

namespace ombrax {

namespace {

using namespace review_log_files;

// Answers the question of the run dates with `answer`, keeping what it was offered.
class FakeRunDates final : public RunDatesQuestion {
  public:
    std::optional<std::vector<std::string>> answer;
    std::vector<std::vector<std::string>> offered;
    std::optional<std::vector<std::string>> ask(const QString& /*log_name*/,
                                                const std::vector<std::string>& dates) override {
        offered.push_back(dates);
        return answer;
    }
};

// Answers the question of a note's text with `answer`.
class FakeNoteQuestion final : public NoteQuestion {
  public:
    std::optional<QString> answer;
    std::vector<QString> asked_at;
    std::optional<QString> ask(const QString& at) override {
        asked_at.push_back(at);
        return answer;
    }
};

// UTC+1 all year: the CSV logs' local column and the tab logs' instants agree with it.
class OneHourEast final : public ZoneRules {
  public:
    int offset_minutes_at(std::int64_t /*utc_ms*/) const override { return 60; }
};

// A CSV log of `count` entries a second from 10:00:00 local, 20 °C climbing 0.125 a second.
std::string csv_log(int count, int from = 0) {
    std::string log = from == 0 ? csv_header() : std::string();
    for (int second = from; second < from + count; ++second) {
        log += csv_line(second, 20.0 + second * 0.125);
    }
    return log;
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ReviewWindowTest : public ::testing::Test {
  protected:
    QString path(const std::string& name) const {
        return QString::fromStdString(path_text(folder_ / name));
    }

    LogFolder folder_;
    FakeMessageBoxes boxes_;
    FakeFileDialog dialog_;
    FakeRunDates run_dates_;
    QSettings settings_{QString::fromStdString((folder_ / "settings.ini").string()),
                        QSettings::IniFormat};
    OneHourEast zone_;
    FakeNoteQuestion note_text_;
    ReviewWindow window_{
        ReviewWindowServices{boxes_, dialog_, run_dates_, settings_, zone_, note_text_}};
};

// The crosshair and the cursors of a known log, read off in the panel: each entry's time and
// temperature, B − A, and the figures between them.
TEST_F(ReviewWindowTest, TheCrosshairAndTheCursorsAreReadOffAKnownLog) {
    write_file(folder_ / "log.csv", csv_log(60));
    ASSERT_TRUE(window_.open(path("log.csv")));
    EXPECT_EQ(window_.status_text(), QStringLiteral("log.csv: 60 entries in 1 run"));
    ReviewPanel& panel = *window_.panel();
    EXPECT_EQ(panel.figures_heading(), QStringLiteral("In view"));
    EXPECT_EQ(panel.value_of(QStringLiteral("Entries")), QStringLiteral("60"));

    window_.chart()->point_at(10);
    QTest::keyClick(window_.chart(), Qt::Key_A);
    EXPECT_EQ(panel.value_of(QStringLiteral("Crosshair")),
              QString::fromUtf8("2027-01-02 10:00:10.000   21.25 °C"));
    window_.chart()->point_at(40);
    QTest::keyClick(window_.chart(), Qt::Key_B);
    EXPECT_EQ(panel.value_of(QStringLiteral("A")),
              QString::fromUtf8("2027-01-02 10:00:10.000   21.25 °C"));
    EXPECT_EQ(panel.value_of(QStringLiteral("B")),
              QString::fromUtf8("2027-01-02 10:00:40.000   25 °C"));
    EXPECT_EQ(panel.value_of(QString::fromUtf8("Δt (B − A)")), QStringLiteral("30.000 s"));
    EXPECT_EQ(panel.value_of(QString::fromUtf8("ΔT (B − A)")), QString::fromUtf8("+3.75 °C"));
    EXPECT_EQ(panel.value_of(QStringLiteral("Rate")), QString::fromUtf8("+7.5000 °C/min"));
    EXPECT_EQ(panel.figures_heading(), QStringLiteral("Between A and B"));
    EXPECT_EQ(panel.value_of(QStringLiteral("Entries")), QStringLiteral("31"));
    EXPECT_EQ(panel.value_of(QStringLiteral("Mean")), QString::fromUtf8("23.125 °C"));
    EXPECT_EQ(panel.value_of(QStringLiteral("Peak-to-peak")), QString::fromUtf8("3.75 °C"));
    EXPECT_EQ(panel.value_of(QStringLiteral("Largest gap")), QStringLiteral("1.000 s"));
}

// A log written while it is open: what is appended is taken up (the view following the end), a
// line still being written waits for its end, and a rotated file is read from its start.
TEST_F(ReviewWindowTest, AGrowingLogIsFollowedThroughATornLineAndARotation) {
    const std::filesystem::path log = folder_ / "log.csv";
    write_file(log, csv_log(10));
    ASSERT_TRUE(window_.open(path("log.csv")));
    QSignalSpy followed(&window_, &ReviewWindow::followed);
    append_file(log, csv_log(5, 10));
    // The window's own timer looks again within a quarter of a second.
    while (window_.entries()->size() < 15 && followed.wait(2000)) {
    }
    ASSERT_EQ(window_.entries()->size(), 15u);
    EXPECT_EQ(window_.review()->view().last_ms, window_.entries()->instant_ms(14));

    const std::string line = csv_line(15, 22.0);
    append_file(log, line.substr(0, 25));  // torn: being written
    window_.follow_now();
    EXPECT_EQ(window_.entries()->size(), 15u);
    append_file(log, line.substr(25));
    window_.follow_now();
    EXPECT_EQ(window_.entries()->size(), 16u);
    EXPECT_DOUBLE_EQ(window_.entries()->temperature(15), 22.0);

    window_.chart()->point_at(3);
    QTest::keyClick(window_.chart(), Qt::Key_A);
    write_file(log, csv_header() + csv_line(100, 30.0) + csv_line(101, 31.0));  // rotated
    window_.follow_now();
    EXPECT_EQ(window_.entries()->size(), 2u);
    EXPECT_FALSE(window_.review()->cursor(LogReview::Cursor::a));
    EXPECT_EQ(window_.panel()->value_of(QStringLiteral("Maximum")), QString::fromUtf8("31 °C"));
}

// A tab log asks for the date of each run; the dates given are offered again for that file,
// and a cancelled question leaves the log shown before.
TEST_F(ReviewWindowTest, ATabLogAsksForItsRunDatesAndTheyAreRemembered) {
    const auto row = [](int seconds, float celsius) {
        return log_records::entry_line({10, 0, seconds, 0}, celsius);
    };
    write_file(folder_ / "log.xls", std::string(log_records::kHeaderLine) + row(0, 20.0f) +
                                        row(1, 20.5f) + std::string(log_records::kRestartMarker) +
                                        row(5, 21.0f));
    run_dates_.answer = std::vector<std::string>{"2027-01-02", "2027-01-05"};
    ASSERT_TRUE(window_.open(path("log.xls")));
    ASSERT_EQ(run_dates_.offered.size(), 1u);
    EXPECT_EQ(run_dates_.offered[0].size(), 2u);
    EXPECT_EQ(window_.status_text(), QStringLiteral("log.xls: 3 entries in 2 runs"));
    window_.chart()->point_at(2);
    EXPECT_EQ(window_.panel()->value_of(QStringLiteral("Crosshair")),
              QString::fromUtf8("2027-01-05 10:00:05.000   21 °C"));

    // A run begun while the log is open asks for its date, once.
    append_file(folder_ / "log.xls", std::string(log_records::kRestartMarker) + row(9, 22.0f));
    run_dates_.answer = std::vector<std::string>{"2027-01-02", "2027-01-05", "2027-01-06"};
    window_.follow_now();
    ASSERT_EQ(run_dates_.offered.size(), 2u);
    EXPECT_EQ(run_dates_.offered[1].size(), 3u);
    EXPECT_EQ(window_.status_text(), QStringLiteral("log.xls: 4 entries in 3 runs"));

    run_dates_.answer.reset();  // cancelled
    EXPECT_FALSE(window_.open(path("log.xls")));
    EXPECT_EQ(run_dates_.offered[2],
              (std::vector<std::string>{"2027-01-02", "2027-01-05", "2027-01-06"}));
    EXPECT_EQ(window_.entries()->size(), 4u);
}

// What is between the cursors goes out as a CSV log of the entries' own lines, or as a workbook.
TEST_F(ReviewWindowTest, TheEntriesFromAToBAreExported) {
    write_file(folder_ / "log.csv", csv_log(60));
    ASSERT_TRUE(window_.open(path("log.csv")));
    window_.chart()->point_at(20);
    QTest::keyClick(window_.chart(), Qt::Key_A);
    window_.chart()->point_at(22);
    QTest::keyClick(window_.chart(), Qt::Key_B);
    dialog_.answer = path("part.csv");
    window_.export_shown();
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown[0].detail.toStdString();
    EXPECT_EQ(file_text(folder_ / "part.csv"),
              csv_header() + csv_line(20, 22.5) + csv_line(21, 22.625) + csv_line(22, 22.75));
    dialog_.answer = path("part.xlsx");
    window_.export_shown();
    ASSERT_TRUE(boxes_.shown.empty()) << boxes_.shown[0].detail.toStdString();
    EXPECT_GT(std::filesystem::file_size(folder_ / "part.xlsx"), 1000u);

    // Names in letters beyond ASCII (and beyond every ANSI code page but one), both kinds.
    for (const std::string name :
         {"J\u00fcrgen \u00d6 \u0436.csv", "J\u00fcrgen \u00d6 \u0436.xlsx"}) {
        dialog_.answer = path(name);
        window_.export_shown();
        ASSERT_TRUE(boxes_.shown.empty()) << boxes_.shown[0].detail.toStdString();
        EXPECT_TRUE(std::filesystem::exists(folder_ / name)) << name;
        EXPECT_FALSE(std::filesystem::exists(folder_ / (name + ".partial"))) << name;
    }
    EXPECT_EQ(file_text(folder_ / "J\u00fcrgen \u00d6 \u0436.csv"),
              file_text(folder_ / "part.csv"));
}

// A log dropped on the window is opened; a file that is no log is named and changes nothing.
TEST_F(ReviewWindowTest, ADroppedLogIsOpenedAndAFileThatIsNoLogIsRefused) {
    write_file(folder_ / "log.csv", csv_log(5));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path("log.csv"))});
    // As a drag arrives: it enters (and is taken), then it is dropped.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window_, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window_, &drop);
    ASSERT_NE(window_.entries(), nullptr);
    EXPECT_EQ(window_.entries()->size(), 5u);

    write_file(folder_ / "notes.txt", "shopping list\r\n");
    dialog_.answer = path("notes.txt");
    window_.choose_log();
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text,
              QStringLiteral("notes.txt is not a log of this program's (tab-separated or CSV)."));
    EXPECT_EQ(window_.entries()->size(), 5u);
}

// A damaged line among many costs that line: every entry around it is shown, the status
// names it, no box waits for anyone. The file is read on the threads, in several batches.
TEST_F(ReviewWindowTest, ADamagedLineInTheMiddleCostsOnlyThatLine) {
    std::string log = csv_header();
    constexpr int kEntries = 50'000;
    for (int second = 0; second < kEntries; ++second) {
        log += second == kEntries / 2 ? std::string("2027-01-02T09:00:00.000,torn\r\n")
                                      : csv_line(second, 20.0 + (second % 100) * 0.125);
    }
    write_file(folder_ / "log.csv", log);
    ASSERT_TRUE(window_.open(path("log.csv")));
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_EQ(window_.entries()->size(), static_cast<std::size_t>(kEntries - 1));
    EXPECT_EQ(window_.status_text().toStdString(),
              "log.csv: 49,999 entries in 1 run — 1 line left out: line 25002 is not an "
              "entry of a CSV log: 2027-01-02T09:00:00.000,torn");
    EXPECT_EQ(window_.lines_left_out().size(), 1u);
}

// The keys listed under the chart work at once; the click that gives the chart the focus back
// places no cursor, the next one does.
TEST_F(ReviewWindowTest, TheChartHasTheFocusFromTheStartAndAFocusClickPlacesNoCursor) {
    write_file(folder_ / "log.csv", csv_log(60));
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    ASSERT_TRUE(window_.open(path("log.csv")));
    EXPECT_TRUE(window_.chart()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(window_.chart()->pointed(), 0u);  // the first entry in view

    window_.findChild<QSpinBox*>()->setFocus(Qt::TabFocusReason);
    const QPoint middle = window_.chart()->plot_rect().center();
    QTest::mouseClick(window_.chart(), Qt::LeftButton, {}, middle);
    EXPECT_TRUE(window_.chart()->hasFocus());
    EXPECT_FALSE(window_.review()->cursor(LogReview::Cursor::a));
    QTest::mouseClick(window_.chart(), Qt::LeftButton, {}, middle);
    EXPECT_TRUE(window_.review()->cursor(LogReview::Cursor::a));
}

// Nothing in the window moves when readings and messages come: the chart keeps its width when
// the crosshair's readout appears, the window its width under a long status.
TEST_F(ReviewWindowTest, TheLayoutStaysPutWhenReadingsAndLongMessagesCome) {
    write_file(folder_ / "log.csv", csv_log(60));
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    ASSERT_TRUE(window_.open(path("log.csv")));
    QApplication::processEvents();
    const int chart_width = window_.chart()->width();
    window_.chart()->point_at(30);
    QTest::keyClick(window_.chart(), Qt::Key_A);
    window_.chart()->point_at(40);
    QTest::keyClick(window_.chart(), Qt::Key_B);
    QApplication::processEvents();
    EXPECT_EQ(window_.chart()->width(), chart_width);

    const int window_width = window_.width();
    write_file(folder_ / (std::string(120, 'n') + ".csv"), csv_log(3));
    ASSERT_TRUE(window_.open(path(std::string(120, 'n') + ".csv")));
    QApplication::processEvents();
    EXPECT_EQ(window_.width(), window_width);
}

// R shows the run of the entry under the crosshair, and the run box says which; a zoom that
// leaves the crosshair's entry behind takes the crosshair away; the view tells whether it
// follows the end, and End follows it again.
TEST_F(ReviewWindowTest, TheRunBoxTheCrosshairAndTheFollowingSayWhatIsShown) {
    std::string log = csv_header();
    for (int second = 0; second < 40; ++second) {
        log += csv_line(second, 20.0, second < 20 ? 0 : 1);
    }
    write_file(folder_ / "log.csv", log);
    ASSERT_TRUE(window_.open(path("log.csv")));
    EXPECT_TRUE(window_.following_shown());
    window_.chart()->point_at(30);
    QTest::keyClick(window_.chart(), Qt::Key_R);
    EXPECT_EQ(window_.findChild<QSpinBox*>()->value(), 2);

    window_.chart()->point_at(0);
    window_.review()->show({window_.entries()->instant_ms(10), window_.entries()->instant_ms(20)});
    QTest::keyClick(window_.chart(), Qt::Key_Plus);  // about the middle: entry 0 is out of view
    EXPECT_FALSE(window_.chart()->pointed());
    EXPECT_FALSE(window_.following_shown());
    QTest::keyClick(window_.chart(), Qt::Key_End);
    EXPECT_TRUE(window_.following_shown());
    EXPECT_EQ(window_.review()->view().last_ms, window_.entries()->instant_ms(39));
}

// Dates given in the window are remembered once the log opened with them; those that did not
// open it are not.
TEST_F(ReviewWindowTest, OnlyRunDatesThatOpenedTheLogAreRemembered) {
    write_file(folder_ / "log.xls", std::string(log_records::kHeaderLine) +
                                        log_records::entry_line({10, 0, 0, 0}, 20.0f));
    run_dates_.answer = std::vector<std::string>{"2027-13-01"};
    EXPECT_FALSE(window_.open(path("log.xls")));
    run_dates_.answer = std::vector<std::string>{"2027-01-02"};
    EXPECT_TRUE(window_.open(path("log.xls")));
    ASSERT_EQ(run_dates_.offered.size(), 2u);
    EXPECT_NE(run_dates_.offered[1], std::vector<std::string>{"2027-13-01"});
    EXPECT_TRUE(window_.open(path("log.xls")));
    EXPECT_EQ(run_dates_.offered.back(), std::vector<std::string>{"2027-01-02"});
}

// Two logs on one chart, the device under test against a reference: the reference's own
// colour and legend entry, aligned on instants (it starts 20 s later and runs on past the
// first's end), the crosshair read off both, its figures over the same stretch, and the
// difference over their common span in a strip of its own.
TEST_F(ReviewWindowTest, ASecondLogIsComparedOnItsInstantsWithItsDifference) {
    write_file(folder_ / "dut.csv", csv_log(60));  // 20 + 0.125 a second, from 10:00:00
    std::string reference = csv_header();
    for (int second = 20; second < 100; ++second) {
        reference += csv_line(second, 20.0 + second * 0.125 - 0.5);  // half a degree below
    }
    write_file(folder_ / "reference.csv", reference);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    ASSERT_TRUE(window_.open(path("dut.csv")));
    ASSERT_TRUE(window_.add(path("reference.csv")));
    EXPECT_TRUE(boxes_.shown.empty());
    ASSERT_EQ(window_.compared_logs(), 1u);
    EXPECT_EQ(window_.status_text(),
              QStringLiteral("dut.csv: 60 entries in 1 run · with reference.csv (80 entries)"));
    ASSERT_EQ(window_.chart()->compared().size(), 1u);
    EXPECT_EQ(window_.chart()->compared()[0].name, QStringLiteral("reference.csv"));
    // The whole of both is in view.
    EXPECT_EQ(window_.review()->view().last_ms, window_.entries()->instant_ms(0) + 99'000);

    window_.chart()->point_at(30);
    ReviewPanel& panel = *window_.panel();
    EXPECT_EQ(panel.compared_value_of(0, QStringLiteral("Crosshair")),
              QString::fromUtf8("2027-01-02 10:00:30.000   23.25 °C"));
    window_.chart()->point_at(5);  // before the reference began
    EXPECT_EQ(panel.compared_value_of(0, QStringLiteral("Crosshair")), QStringLiteral("—"));
    QTest::keyClick(window_.chart(), Qt::Key_Home);
    EXPECT_EQ(panel.compared_value_of(0, QStringLiteral("Entries")), QStringLiteral("80"));

    window_.show_difference(true);
    const LogEntryStore* difference = window_.difference();
    ASSERT_NE(difference, nullptr);
    ASSERT_EQ(difference->size(), 40u);  // 10:00:20 to 10:00:59
    EXPECT_DOUBLE_EQ(difference->temperature(0), 0.5);
    EXPECT_DOUBLE_EQ(difference->temperature(39), 0.5);
    EXPECT_FALSE(window_.chart()->difference_rect().isEmpty());
    EXPECT_EQ(panel.compared_value_of(1, QStringLiteral("Mean")), QString::fromUtf8("0.5 °C"));

    // The reference grows: its entries and the difference follow.
    append_file(folder_ / "dut.csv", csv_log(5, 60));
    window_.follow_now();
    EXPECT_EQ(window_.difference()->size(), 45u);

    // Another log opened: the compared one goes.
    ASSERT_TRUE(window_.open(path("reference.csv")));
    EXPECT_EQ(window_.compared_logs(), 0u);
    EXPECT_TRUE(window_.chart()->difference_rect().isEmpty());
}

// What is seen is kept: the view as a picture (PNG, SVG), written whole or not at all; the
// values as a spreadsheet takes them, on the clipboard; a view asked for by its times.
TEST_F(ReviewWindowTest, TheViewIsKeptAsAPictureAndItsValuesCopied) {
    write_file(folder_ / "dut.csv", csv_log(60));
    write_file(folder_ / "reference.csv", csv_log(60));
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    ASSERT_TRUE(window_.open(path("dut.csv")));
    ASSERT_TRUE(window_.add(path("reference.csv")));

    EXPECT_EQ(window_.show_request({QStringLiteral("2027-01-02 10:00:10"),
                                    QStringLiteral("2027-01-02 10:00:40"),
                                    QStringLiteral("2027-01-02 10:00:20"),
                                    QStringLiteral("2027-01-02T10:00:30.000"), true, false, 0}),
              QString());
    EXPECT_EQ(window_.review()->view().first_ms, window_.entries()->instant_ms(10));
    EXPECT_EQ(window_.review()->cursor(LogReview::Cursor::b), 30u);
    ASSERT_NE(window_.difference(), nullptr);
    EXPECT_EQ(window_.show_request({QStringLiteral("10:00"), {}, {}, {}, false, false, 0}),
              QStringLiteral("--from 10:00 is not a time of the form YYYY-MM-DD hh:mm:ss[.mmm]"));
    EXPECT_EQ(window_.review()->view().first_ms, window_.entries()->instant_ms(10));

    dialog_.answer = path("view");  // no ending: a PNG
    window_.save_view();
    ASSERT_TRUE(boxes_.shown.empty()) << boxes_.shown[0].detail.toStdString();
    const QImage picture(path("view.png"));
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), window_.chart()->width());  // the chart and the panel
    if (ViewPicture::svg_available()) {
        dialog_.answer = path("Ansicht Ö.svg");
        window_.save_view();
        ASSERT_TRUE(boxes_.shown.empty()) << boxes_.shown[0].detail.toStdString();
        EXPECT_TRUE(file_text(folder_ / "Ansicht Ö.svg").starts_with("<?xml")) << "svg";
    }
    dialog_.answer = path("no such folder/view.png");
    window_.save_view();
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, QStringLiteral("The picture was not written."));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "no such folder"));

    QTest::keyClick(window_.chart(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(
        QString::fromUtf8("Log\tdut.csv\treference.csv\tdut.csv − reference.csv\r\n")))
        << copied.toStdString();
    EXPECT_TRUE(copied.contains(QString::fromUtf8("\r\nΔt B − A (s)\t10.000\t10.000\t10.000\r\n")))
        << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("\r\nMean (°C)\t23.125\t23.125\t0\r\n")))
        << copied.toStdString();
}

// A note at the crosshair is kept beside the log, whole, shown again when the log is opened,
// and goes along with an exported part; a damaged notes file is named and the log still shown.
// A log's events file: its trips and clears marked, its times in alarm shaded, listed, stepped
// through with E and Shift+E, and the time in alarm among the figures of what is shown.
TEST_F(ReviewWindowTest, TheAlarmEventsBesideALogAreDrawnListedAndCounted) {
    write_file(folder_ / "run.csv", csv_log(60));
    const auto event = [](int second, const char* what, const char* celsius) {
        LocalTime time{2027, 1, 2, 10, 0, second, 0, 60};
        return event_line(time, "above 21 for 5s", std::string(what) == "tripped",
                          *celsius ? std::optional<float>(std::stof(celsius)) : std::nullopt);
    };
    write_file(folder_ / "run.events.csv",
               std::string(kEventsHeader) + event(10, "tripped", "21.25") +
                   event(25, "cleared", "20.5") + event(50, "tripped", "26.25"));
    ASSERT_TRUE(window_.open(path("run.csv")));
    ASSERT_EQ(window_.chart()->alarm_marks().size(), 3u);
    EXPECT_TRUE(window_.status_text().endsWith(QStringLiteral(" · 3 alarm events")))
        << window_.status_text().toStdString();
    // The last is still tripped at the log's end: 15 s and 9 s.
    EXPECT_EQ(window_.panel()->value_of(QStringLiteral("In alarm")),
              QStringLiteral("24.000 s, 2 trips"));
    ASSERT_EQ(window_.alarm_list()->count(), 4);
    EXPECT_EQ(window_.alarm_list()->itemText(1),
              QStringLiteral("2027-01-02 10:00:10.000 tripped: above 21 for 5s (21.25 °C)"));

    window_.chart()->point_at(0);
    QTest::keyClick(window_.chart(), Qt::Key_E);
    EXPECT_EQ(window_.chart()->pointed(), 10u);
    QTest::keyClick(window_.chart(), Qt::Key_E);
    EXPECT_EQ(window_.chart()->pointed(), 25u);
    QTest::keyClick(window_.chart(), Qt::Key_E, Qt::ShiftModifier);
    EXPECT_EQ(window_.chart()->pointed(), 10u);
    emit window_.alarm_list()->activated(3);
    EXPECT_EQ(window_.chart()->pointed(), 50u);

    // Between cursors at 20 s and 30 s: 5 s of it, no trip.
    window_.chart()->point_at(20);
    QTest::keyClick(window_.chart(), Qt::Key_A);
    window_.chart()->point_at(30);
    QTest::keyClick(window_.chart(), Qt::Key_B);
    EXPECT_EQ(window_.panel()->value_of(QStringLiteral("In alarm")),
              QStringLiteral("5.000 s, 0 trips"));

    // Events written while the log is followed (a board silent: no entry comes) are drawn.
    {
        std::ofstream more(folder_ / "run.events.csv", std::ios::binary | std::ios::app);
        more << event(55, "cleared", "20");
    }
    window_.follow_now();
    EXPECT_EQ(window_.chart()->alarm_marks().size(), 4u);
    EXPECT_TRUE(window_.status_text().contains(QStringLiteral(" · 4 alarm events")))
        << window_.status_text().toStdString();

    // A log without one has neither the row nor the list.
    write_file(folder_ / "other.csv", csv_log(10));
    ASSERT_TRUE(window_.open(path("other.csv")));
    EXPECT_FALSE(window_.alarm_list()->isVisibleTo(&window_));
    EXPECT_TRUE(window_.chart()->alarm_marks().empty());
}

// A log in °F with a calibration is read as it says: its entries in °C, corrected, the same
// temperatures whatever unit it was written in.
TEST_F(ReviewWindowTest, ALogInAnotherUnitOrCalibratedIsShownInCelsius) {
    write_file(folder_ / "warm.csv",
               "time_utc,time_local,temperature_f,register,run,calibration\r\n"
               "2027-01-02T09:00:00.000,2027-01-02T10:00:00.000+01:00,78.012,0x0322,"
               "2027-01-02T09:00:00.000,25=25.5\r\n"
               "2027-01-02T09:00:01.000,2027-01-02T10:00:01.000+01:00,32,0x3FF0,"
               "2027-01-02T09:00:00.000,25=25.5\r\n");
    ASSERT_TRUE(window_.open(path("warm.csv"))) << boxes_.shown[0].text.toStdString();
    ASSERT_EQ(window_.entries()->size(), 2u);
    EXPECT_NEAR(window_.entries()->temperature(0), 25.5622, 0.0006);  // kept to 0.001 °C
    EXPECT_NEAR(window_.entries()->temperature(1), 0.0, 0.0001);
    write_file(folder_ / "warm.xls",
               "Time\tTemp (K, calibrated 20=20.5 30=30.25)\r\n10:00:00\t 298.586\r\n");
    run_dates_.answer = {"2027-01-02"};
    ASSERT_TRUE(window_.open(path("warm.xls")));
    EXPECT_NEAR(window_.entries()->temperature(0), 25.436, 0.0001);
}

// The display in another unit and corrected by a calibration of its own: every reading off it
// follows, a log written calibrated keeps its own, a bad calibration changes nothing, and the log
// is never rewritten.
TEST_F(ReviewWindowTest, TheDisplayIsInTheChosenUnitAndCorrectedByItsCalibration) {
    const std::string bytes = csv_log(60);
    write_file(folder_ / "log.csv", bytes);
    ASSERT_TRUE(window_.open(path("log.csv")));
    window_.show_in_unit(TemperatureUnit::fahrenheit);
    ASSERT_EQ(window_.calibrate_display(QStringLiteral("20=20.5")), QString());
    ReviewPanel& panel = *window_.panel();
    window_.chart()->point_at(10);  // 21.25 °C, 21.75 corrected
    QTest::keyClick(window_.chart(), Qt::Key_A);
    window_.chart()->point_at(40);  // 25 °C, 25.5 corrected
    QTest::keyClick(window_.chart(), Qt::Key_B);
    EXPECT_EQ(panel.value_of(QStringLiteral("A")),
              QString::fromUtf8("2027-01-02 10:00:10.000   71.15 °F"));
    EXPECT_EQ(panel.value_of(QString::fromUtf8("ΔT (B − A)")), QString::fromUtf8("+6.75 °F"));
    EXPECT_EQ(panel.value_of(QStringLiteral("Rate")), QString::fromUtf8("+13.5000 °F/min"));
    EXPECT_EQ(panel.value_of(QStringLiteral("Mean")), QString::fromUtf8("74.525 °F"));
    EXPECT_EQ(panel.value_of(QStringLiteral("Standard deviation")),
              QString::fromUtf8("2.046 °F"));  // 1.8 times 1.137 °C
    EXPECT_TRUE(window_.values_text().contains(QString::fromUtf8("Mean (°F)\t74.525")))
        << window_.values_text().toStdString();
    EXPECT_TRUE(
        window_.status_text().endsWith(QStringLiteral("corrected for the display by 20=20.5")));
    EXPECT_EQ(settings_.value(QStringLiteral("view/unit")).toString(), QStringLiteral("f"));

    EXPECT_FALSE(window_.calibrate_display(QStringLiteral("20=20.5,20=21")).isEmpty());
    EXPECT_EQ(window_.display().calibration->text(), "20=20.5");
    window_.show_in_unit(TemperatureUnit::kelvin);
    ASSERT_EQ(window_.calibrate_display(QString()), QString());
    EXPECT_NEAR(window_.entries()->temperature(0), 293.15, 1e-9);
    EXPECT_EQ(file_text(folder_ / "log.csv"), bytes);

    // Written with a calibration: corrected already, it keeps its own and takes the unit only.
    window_.calibrate_display(QStringLiteral("0=10"));
    write_file(folder_ / "warm.xls",
               "Time\tTemp (\xB0"
               "C, calibrated 20=20.5 30=30.25)\r\n10:00:00\t 25\r\n");
    run_dates_.answer = {"2027-01-02"};
    ASSERT_TRUE(window_.open(path("warm.xls")));
    EXPECT_NEAR(window_.entries()->temperature(0), 298.15, 1e-9);
    EXPECT_TRUE(window_.status_text().endsWith(
        QStringLiteral("written calibrated: its own calibration kept")));
}

TEST_F(ReviewWindowTest, NotesAreKeptBesideTheLogAndGoAlongWithAPart) {
    write_file(folder_ / "run.csv", csv_log(60));
    ASSERT_TRUE(window_.open(path("run.csv")));
    window_.chart()->point_at(20);
    note_text_.answer = QStringLiteral("door \"open\", Jürgen");
    window_.add_note();
    ASSERT_TRUE(boxes_.shown.empty()) << boxes_.shown[0].detail.toStdString();
    EXPECT_EQ(note_text_.asked_at.back(), QStringLiteral("2027-01-02 10:00:20.000"));
    ASSERT_TRUE(std::filesystem::exists(folder_ / "run.notes.csv"));
    EXPECT_EQ(file_text(folder_ / "run.csv"), csv_log(60));  // the log's own bytes unchanged
    window_.chart()->point_at(50);
    note_text_.answer = QStringLiteral("closed");
    window_.add_note();
    note_text_.answer = QStringLiteral("   ");  // nothing said: no note
    window_.add_note();
    EXPECT_TRUE(window_.status_text().endsWith(QStringLiteral(" · 2 notes")))
        << window_.status_text().toStdString();

    ASSERT_TRUE(window_.open(path("run.csv")));
    ASSERT_EQ(window_.notes().size(), 2u);
    EXPECT_EQ(window_.notes()[0].text, "door \"open\", Jürgen");
    EXPECT_EQ(window_.notes()[0].instant_ms, window_.entries()->instant_ms(20));

    // The part from entry 10 to 30 takes the first note only.
    window_.chart()->point_at(10);
    QTest::keyClick(window_.chart(), Qt::Key_A);
    window_.chart()->point_at(30);
    QTest::keyClick(window_.chart(), Qt::Key_B);
    dialog_.answer = path("part.csv");
    window_.export_shown();
    ASSERT_TRUE(boxes_.shown.empty()) << boxes_.shown[0].detail.toStdString();
    const ReadNotes carried = load_notes(folder_ / "part.notes.csv");
    ASSERT_EQ(carried.notes.size(), 1u);
    EXPECT_EQ(carried.notes[0].text, "door \"open\", Jürgen");

    write_file(folder_ / "run.notes.csv", "time_utc,time_local,note\r\nbroken\r\n");
    ASSERT_TRUE(window_.open(path("run.csv")));
    EXPECT_EQ(window_.entries()->size(), 60u);
    EXPECT_TRUE(window_.status_text().contains(
        QStringLiteral("the notes: run.notes.csv: line 2 is not a note: broken")))
        << window_.status_text().toStdString();
}

// Looking into a stretch: its histogram, a moving average as a line of its own, the scale held
// while the view moves, the time axis in UTC or since the start.
TEST_F(ReviewWindowTest, AStretchIsLookedIntoByItsHistogramAverageScaleAndTimes) {
    write_file(folder_ / "log.csv", csv_log(60));  // 20 °C climbing 1/8 a second
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    ASSERT_TRUE(window_.open(path("log.csv")));
    window_.show_histogram(true);
    EXPECT_TRUE(window_.histogram()->isVisible());
    EXPECT_EQ(window_.histogram()->histogram().entries, 60u);
    window_.chart()->point_at(10);
    QTest::keyClick(window_.chart(), Qt::Key_A);
    window_.chart()->point_at(13);
    QTest::keyClick(window_.chart(), Qt::Key_B);
    EXPECT_EQ(window_.histogram()->histogram().entries, 4u);  // between A and B

    window_.show_average(4);
    ASSERT_NE(window_.average(), nullptr);
    // 7..10 s, kept in thousandths as every entry is
    EXPECT_NEAR(window_.average()->temperature(10), 20.0 + 8.5 * 0.125, 0.0005);
    EXPECT_EQ(window_.panel()->compared_value_of(0, QStringLiteral("Entries")),
              QStringLiteral("4"));
    window_.show_average(0);
    EXPECT_EQ(window_.average(), nullptr);

    window_.hold_values(true);
    window_.chart()->grab();
    const double row = window_.chart()->row_of(22.0);
    window_.review()->show({window_.entries()->instant_ms(0), window_.entries()->instant_ms(5)});
    window_.chart()->grab();
    EXPECT_DOUBLE_EQ(window_.chart()->row_of(22.0), row);
    window_.hold_values(false);
    window_.chart()->grab();
    EXPECT_NE(window_.chart()->row_of(22.0), row);

    QTest::keyClick(window_.chart(), Qt::Key_Home);
    window_.set_time_axis(LogChart::TimeAxis::utc);
    std::vector<LogChart::TimeLabel> labels = window_.chart()->time_labels();
    ASSERT_FALSE(labels.empty());
    EXPECT_TRUE(labels[0].time.starts_with("09:00:")) << labels[0].time;  // UTC, not 10:00
    window_.set_time_axis(LogChart::TimeAxis::since_start);
    labels = window_.chart()->time_labels();
    ASSERT_FALSE(labels.empty());
    EXPECT_TRUE(labels[0].time.starts_with("0:00:")) << labels[0].time;
    EXPECT_TRUE(labels[0].date.empty());
}

}  // namespace

}  // namespace ombrax
