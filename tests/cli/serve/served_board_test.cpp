/*
 * Runs ServedBoard one step at a time and checks what a user of the service would see: the
 * Prometheus samples, the told lines and the log file. A step makes one attempt at the board and
 * returns the time of the next slot; most tests put that time into a fake clock, so minutes of
 * service pass at once. Readings come from a scripted simulated board or from a USB board on a
 * fake transport. The last tests take the throttle, the read-time series, the retry interval and
 * the log path by themselves.
 */
#include "cli/serve/boards/served_board.h"
#include "cli/serve/boards/throttled_telling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "board/board_fault.h"
#include "board/simulated_board.h"
#include "board/usb_board.h"
#include "cli/serve/prometheus/board_metrics.h"
#include "cli/serve/serving.h"
#include "logging/posix_log_file_slot.h"
#include "tests/cli/fake_run_control.h"
#include "tests/support/fake_usb_transport.h"
#include "tests/support/test_files.h"

namespace ombrax {

namespace {

using namespace std::chrono_literals;

// The board's series as its one listener.
std::vector<std::unique_ptr<BoardListener>> series_of(BoardMetrics& metrics,
                                                      const std::string& board) {
    std::vector<std::unique_ptr<BoardListener>> listeners;
    listeners.push_back(metrics.board(board));
    return listeners;
}

// The samples of a scrape by series ("ombrax_board_up{board=\"sim\"}"), without the comments.
std::map<std::string, std::string> samples_of(const BoardMetrics& metrics) {
    // Indexing the result with a series that is not there gives an empty string, which fails a
    // comparison with a number; tests that want a series to be missing use contains().
    std::map<std::string, std::string> samples;
    std::istringstream text(metrics.text());
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.front() != '#') {
            // The last space divides series from value, since a label can hold spaces itself, as
            // in alarm="silent for 2s".
            const std::size_t space = line.rfind(' ');
            samples[line.substr(0, space)] = line.substr(space + 1);
        }
    }
    return samples;
}

// googletest makes a new fixture for each test, so clock, told lines and counters start afresh.
// told_ must stay declared before lines_, which is built from it.
class ServedBoardTest : public ::testing::Test {
  protected:
    // The script has one entry for a read: a register word for a good one, fail for a failed one.
    // Tests that need a steady board give a single word, which serves for the later reads too.
    ServedBoardSetup sim_setup(const std::string& script) {
        const std::filesystem::path path = folder_ / "script.txt";
        std::ofstream(path) << script;
        ServedBoardSetup setup;
        setup.name = "sim";
        setup.firmware = OMBRAX_FIRMWARE_FILE;
        // The path is captured by value because the board is made after this function has
        // returned.
        setup.make_board = [path](std::ostream& diagnostics) {
            SimulatedBoardOptions options;
            options.script_path = path;
            options.diagnostics = &diagnostics;
            return std::make_unique<SimulatedBoard>(std::move(options));
        };
        return setup;
    }

    // Removing the folder first keeps a log left by an earlier run from being appended to.
    std::filesystem::path folder_ = [] {
        const std::filesystem::path folder = test_file_path("served_board_test");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }();
    FakeRunControl clock_;
    std::ostringstream told_;
    SharedLines lines_{told_};
    BoardMetrics metrics_{"9.9.9"};
};

TEST_F(ServedBoardTest, AFailedReadTakesTheTemperatureAwayUntilTheBoardAnswersAgain) {
    ServedBoard board(sim_setup("0x0322 fail fail 0x3FFF"), series_of(metrics_, "sim"), clock_,
                      lines_);
    // begin() takes no reading: the count of reads is 1 after the first step.
    ASSERT_TRUE(board.begin());
    const std::string temperature = "ombrax_temperature_celsius{board=\"sim\"}";
    const std::string up = "ombrax_board_up{board=\"sim\"}";
    const std::string errors = "ombrax_read_errors_total{board=\"sim\",reason=\"scripted\"}";
    const auto state = [](const char* name) {
        return "ombrax_board_state{board=\"sim\",state=\"" + std::string(name) + "\"}";
    };
    // Every cause of every board from its start, so that the first error is an increase.
    auto samples = samples_of(metrics_);
    for (const BoardFault fault : kBoardFaults) {
        EXPECT_EQ(samples["ombrax_read_errors_total{board=\"sim\",reason=\"" +
                          std::string(fault_name(fault)) + "\"}"],
                  "0");
    }

    EXPECT_EQ(board.step(), clock_.now + 1s);
    samples = samples_of(metrics_);
    EXPECT_EQ(samples[temperature], "25.0625");  // exact, not the display's 25.062
    EXPECT_EQ(samples[up], "1");
    EXPECT_EQ(samples["ombrax_reads_total{board=\"sim\"}"], "1");
    EXPECT_EQ(samples[state("running")], "1");
    EXPECT_EQ(samples[state("failing")], "0");
    EXPECT_EQ(samples["ombrax_board_info{board=\"sim\",port=\"\",product_id=\"\",vendor_id=\"\"}"],
              "1");
    EXPECT_EQ(samples["ombrax_build_info{version=\"9.9.9\"}"], "1");
    EXPECT_EQ(samples[errors], "0");

    for (int failed = 1; failed <= 2; ++failed) {
        clock_.now = board.step() - 1s;  // the next slot is one interval on
        samples = samples_of(metrics_);
        // The series is taken out rather than left at 25.0625, so a scrape does not pass off an
        // old value as current.
        EXPECT_FALSE(samples.contains(temperature));
        EXPECT_EQ(samples[up], "0");
        EXPECT_EQ(samples[errors], std::to_string(failed));
        EXPECT_EQ(samples["ombrax_reads_total{board=\"sim\"}"], "1");
        EXPECT_EQ(samples[state("failing")], "1");
        EXPECT_EQ(samples[state("running")], "0");
    }

    // The recovery brings the temperature back with the new value, -1/32 °C, while the error count
    // stays at 2.
    board.step();
    samples = samples_of(metrics_);
    EXPECT_EQ(samples[temperature], "-0.03125");
    EXPECT_EQ(samples[up], "1");
    EXPECT_EQ(samples[errors], "2");
    EXPECT_EQ(samples[state("running")], "1");  // the state follows the recovery
    EXPECT_EQ(samples[state("failing")], "0");
    EXPECT_EQ(told_.str(),
              "ombrax-cli: board sim is up\n"
              "ombrax-cli: board sim is down (scripted): Communication failure - Check USB "
              "connections\n"
              "ombrax-cli: board sim is up\n");  // the second failure is counted, not told
}

// A board gone silent: its alarm's series are there at 0 from the start, trip when no good
// reading has come for the alarm's time, and the trip and clear are told among the board's lines.
TEST_F(ServedBoardTest, ASilentBoardsAlarmTripsInItsSeriesAndIsTold) {
    ServedBoardSetup setup = sim_setup("0x0322 fail fail fail 0x0322");
    std::string error;
    setup.alarms.rules = {*AlarmRule::parse("silent for 2s", error)};
    ServedBoard board(std::move(setup), series_of(metrics_, "sim"), clock_, lines_);
    ASSERT_TRUE(board.begin());
    const std::string active = "ombrax_alarm_active{alarm=\"silent for 2s\",board=\"sim\"}";
    const std::string trips = "ombrax_alarm_trips_total{alarm=\"silent for 2s\",board=\"sim\"}";
    EXPECT_EQ(samples_of(metrics_)[active], "0");
    EXPECT_EQ(samples_of(metrics_)[trips], "0");
    std::vector<std::string> seen;
    // The reads fall at 0 to 4 s: good at 0, failed at 1, 2 and 3, good at 4. At 2 s the last good
    // reading is 2 s old and the alarm trips; at 4 s it is still active, since clearing takes the
    // rule's time as well.
    for (int step = 0; step < 5; ++step) {
        clock_.now = board.step();
        seen.push_back(samples_of(metrics_)[active]);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "0", "1", "1", "1"}));  // cleared 2 s later
    EXPECT_EQ(samples_of(metrics_)[trips], "1");
    // Reads at 5 and 6 s: by then 2 s have gone by since the board answered again, and the alarm
    // clears. The trip counter keeps its 1.
    for (int step = 0; step < 2; ++step) {
        clock_.now = board.step();
    }
    EXPECT_EQ(samples_of(metrics_)[active], "0");
    EXPECT_EQ(samples_of(metrics_)[trips], "1");
    const std::string told = told_.str();
    EXPECT_NE(told.find("ombrax-cli: alarm 'silent for 2s' tripped at "), std::string::npos)
        << told;
    EXPECT_NE(told.find("ombrax-cli: alarm 'silent for 2s' cleared at "), std::string::npos)
        << told;
}

TEST_F(ServedBoardTest, ReadsKeepToTheirGridAndSkipSlotsASlowReadPassedOver) {
    ServedBoardSetup setup = sim_setup("0x0322");
    setup.interval = 100ms;
    ServedBoard board(std::move(setup), series_of(metrics_, "sim"), clock_, lines_);
    const RunControl::TimePoint start = clock_.now;
    EXPECT_EQ(board.step(), start + 100ms);
    clock_.now = start + 100ms;
    clock_.on_wait = nullptr;
    // The clock now stands at 450 ms. Slots are counted from the start, so the next is 500 ms, not
    // 550, and the slots missed in between are not made up.
    clock_.advance(350ms);  // the read took that long
    EXPECT_EQ(board.step(), start + 500ms);
}

TEST_F(ServedBoardTest, AnUnpluggedBoardIsAbsentAndTakenUpAgainWhenItIsBack) {
    auto transport = std::make_unique<FakeUsbTransport>();
    // The board will own the transport; this reference lets the test change the bus and the
    // answers afterwards.
    FakeUsbTransport& usb = *transport;
    const FakeUsbTransport::Device running{FakeUsbTransport::device(0x04B4, 0x1004, 7, {2})};
    usb.bus.push_back(running);
    ServedBoardSetup setup;
    setup.name = setup.port = "1-2";
    setup.firmware = OMBRAX_FIRMWARE_FILE;
    // The transport is moved out on the first call, so this factory can make one working board.
    // The later return of the device is therefore handled by the same UsbBoard.
    setup.make_board = [&transport](std::ostream& diagnostics) {
        UsbBoardOptions options;
        options.port = "1-2";
        options.diagnostics = &diagnostics;
        return std::make_unique<UsbBoard>(std::move(transport), std::move(options));
    };
    ServedBoard board(std::move(setup), series_of(metrics_, "1-2"), clock_, lines_);
    const std::string up = "ombrax_board_up{board=\"1-2\"}";
    const std::string info =
        "ombrax_board_info{board=\"1-2\",port=\"1-2\",product_id=\"1004\",vendor_id=\"04b4\"}";
    const auto state = [](const char* name) {
        return "ombrax_board_state{board=\"1-2\",state=\"" + std::string(name) + "\"}";
    };
    const auto errors = [](const char* reason) {
        return "ombrax_read_errors_total{board=\"1-2\",reason=\"" + std::string(reason) + "\"}";
    };

    // Without begin(), the first step both takes the board up and reads it.
    board.step();
    auto samples = samples_of(metrics_);
    EXPECT_EQ(samples[up], "1");
    EXPECT_EQ(samples[info], "1");
    EXPECT_EQ(samples[state("running")], "1");

    // Timed out: still there, read again at the next slot; then unplugged.
    usb.answer = [](const FakeUsbTransport::Transfer&, std::span<std::uint8_t>) {
        return UsbTransferResult{UsbStatus::timeout, 0};
    };
    board.step();
    usb.answer = [](const FakeUsbTransport::Transfer&, std::span<std::uint8_t>) {
        return UsbTransferResult{UsbStatus::no_device, 0};
    };
    // The next read fails as disconnected on the no_device answer; the step after it searches the
    // empty bus and counts absent, so the two causes are told apart.
    usb.bus.clear();
    board.step();
    board.step();  // looked for at its port, not there
    samples = samples_of(metrics_);
    EXPECT_EQ(samples[up], "0");
    EXPECT_EQ(samples[errors("timeout")], "1");
    EXPECT_EQ(samples[errors("disconnected")], "1");
    EXPECT_EQ(samples[errors("absent")], "1");
    EXPECT_EQ(samples[state("absent")], "1");
    EXPECT_EQ(samples[info], "1");  // the ids it was last seen with: no churn of series
    EXPECT_FALSE(samples.contains("ombrax_temperature_celsius{board=\"1-2\"}"));

    // Without an answer function the fake gives its own reply, which reads as 25.0625.
    usb.answer = nullptr;
    usb.bus.push_back(running);
    board.step();
    samples = samples_of(metrics_);
    EXPECT_EQ(samples[up], "1");
    EXPECT_EQ(samples["ombrax_temperature_celsius{board=\"1-2\"}"], "25.0625");
    EXPECT_EQ(samples["ombrax_reads_total{board=\"1-2\"}"], "2");
    EXPECT_EQ(samples[info], "1");
    EXPECT_EQ(samples[state("running")], "1");
    EXPECT_EQ(samples[state("absent")], "0");
    EXPECT_NE(told_.str().find("ombrax-cli: board 1-2 is down (timeout): usb board: request 223 "
                               "timed out"),
              std::string::npos)
        << told_.str();
}

TEST_F(ServedBoardTest, EveryReadingIsALogEntryAndAFailedReadNone) {
    ServedBoardSetup setup = sim_setup("0x0322 fail 0x0330");
    setup.log_path = folder_ / "lab.csv";
    setup.log_format = LogFormat::csv;
    setup.log_file = std::make_unique<PosixLogFileSlot>();
    ServedBoard board(std::move(setup), series_of(metrics_, "sim"), clock_, lines_);
    ASSERT_TRUE(board.begin());
    // Reads fall at 0, 1 and 2 s, and the one at 1 s fails, so the rows go from 09:00:00 to
    // 09:00:02 with nothing between.
    for (int read = 0; read < 3; ++read) {
        clock_.now = board.step();
    }
    std::ifstream log(folder_ / "lab.csv", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(log)), {});
    // The log shows three decimals, 25.062 for 25.0625, and the register column keeps the exact
    // value. The run column holds the same start time in both rows.
    EXPECT_EQ(bytes,
              "time_utc,time_local,temperature_c,register,run\r\n"
              "2026-12-14T09:00:00.000,2026-12-14T10:00:00.000+01:00,25.062,0x0322,"
              "2026-12-14T09:00:00.000\r\n"
              "2026-12-14T09:00:02.000,2026-12-14T10:00:02.000+01:00,25.5,0x0330,"
              "2026-12-14T09:00:00.000\r\n");
    // A failed read has no entry to write, so it does not count as one lost.
    EXPECT_EQ(board.unwritten_entries(), 0U);
}

// The real slot, whose writes fail while `full` is set, as on a full disk.
class FillableSlot final : public LogFileSlot {
  public:
    std::optional<std::uintmax_t> file_length(const std::filesystem::path& path) const override {
        return real_->file_length(path);
    }
    std::optional<std::uintmax_t> open_file_length() const override {
        return real_->open_file_length();
    }
    bool open_for_append(const std::filesystem::path& path) override {
        return real_->open_for_append(path);
    }
    // While full is set the real slot is not called, so no part of a record reaches the file.
    bool write_record(std::string_view record) override {
        return !full && real_->write_record(record);
    }
    bool close() override { return real_->close(); }
    bool is_open() const override { return real_->is_open(); }
    // The error must agree with the failed write, because its text ends up in the told line.
    std::error_code last_error() const override {
        return full ? std::make_error_code(std::errc::no_space_on_device) : real_->last_error();
    }

    bool full = false;

  private:
    std::unique_ptr<LogFileSlot> real_ = make_log_file_slot();
};

TEST_F(ServedBoardTest, AFullDiskCostsLogEntriesButNotTheBoardsSeries) {
    ServedBoardSetup setup = sim_setup("0x0322");
    setup.log_path = folder_ / "lab.csv";
    setup.log_format = LogFormat::csv;
    auto slot = std::make_unique<FillableSlot>();
    // Taken before the slot moves into the setup, so the test can fill and free the disk while the
    // board owns it.
    FillableSlot& disk = *slot;
    setup.log_file = std::move(slot);
    ServedBoard board(std::move(setup), series_of(metrics_, "sim"), clock_, lines_);
    ASSERT_TRUE(board.begin());
    const std::string writable = "ombrax_log_writable{board=\"sim\"}";
    const std::string unwritten = "ombrax_log_unwritten_entries_total{board=\"sim\"}";
    EXPECT_EQ(samples_of(metrics_)[writable], "1");
    EXPECT_EQ(samples_of(metrics_)[unwritten], "0");

    clock_.now = board.step();
    disk.full = true;
    // The entries of 1, 2 and 3 s are lost; the one at 4 s, after the disk is freed, is written
    // and ends the gap.
    for (int read = 0; read < 3; ++read) {
        clock_.now = board.step();
    }
    auto samples = samples_of(metrics_);
    EXPECT_EQ(samples["ombrax_reads_total{board=\"sim\"}"], "4");  // still read and served
    EXPECT_EQ(samples["ombrax_board_up{board=\"sim\"}"], "1");
    EXPECT_EQ(samples[writable], "0");
    EXPECT_EQ(samples[unwritten], "3");
    disk.full = false;
    clock_.now = board.step();
    EXPECT_EQ(samples_of(metrics_)[writable], "1");
    EXPECT_EQ(board.unwritten_entries(), 3U);

    const std::string path = (folder_ / "lab.csv").string();
    EXPECT_EQ(told_.str(),
              "ombrax-cli: board sim is up\n"
              "ombrax-cli: cannot write the log file " +
                  path +
                  ": No space left on device; the board is still served, and its "
                  "entries are counted until the log can be written again\n"
                  "ombrax-cli: the log file " +
                  path + " is written again; 3 entries were not written\n");
    // A disk that fills again: the second recovery counts the second gap's entries only.
    disk.full = true;
    for (int read = 0; read < 2; ++read) {
        clock_.now = board.step();
    }
    disk.full = false;
    clock_.now = board.step();
    EXPECT_TRUE(told_.str().ends_with(" is written again; 2 entries were not written\n"))
        << told_.str();
    // The total over both gaps, 3 + 2, where the told line gave 2 for the second alone.
    EXPECT_EQ(board.unwritten_entries(), 5U);
    // The rows' times show the gap: 10:00:00, then 10:00:04.
    std::ifstream log(folder_ / "lab.csv", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(bytes.find("10:00:00.000+01:00"), std::string::npos);
    EXPECT_NE(bytes.find("10:00:04.000+01:00"), std::string::npos);
    // Lost entries are not written later: the time in the middle of the gap is missing.
    EXPECT_EQ(bytes.find("10:00:02.000+01:00"), std::string::npos);
}

// A board failing every other read for a minute at 50 ms: the first changes told, then one line
// with the count, not 1,200 lines; the minute after, one line again.
TEST_F(ServedBoardTest, AFlappingBoardIsToldOnceAMinuteWithItsCount) {
    std::string script;
    // 2,600 reads at 50 ms make 130 s, more than the 121 s served below, so the script does not
    // run out.
    for (int i = 0; i < 1300; ++i) {
        script += "0x0322 fail ";
    }
    ServedBoardSetup setup = sim_setup(script);
    setup.interval = 50ms;
    ServedBoard board(std::move(setup), series_of(metrics_, "sim"), clock_, lines_);
    ASSERT_TRUE(board.begin());
    const RunControl::TimePoint start = clock_.now;
    while (clock_.now - start < 121s) {
        clock_.now = board.step();
    }
    const std::string told = told_.str();
    // Three single lines and two counts. A minute at 50 ms has 1,200 reads, each a change of
    // state; three were told singly, which leaves 1,197 for the first count, and the next minute
    // gives the full 1,200.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 5) << told;
    EXPECT_TRUE(
        told.starts_with("ombrax-cli: board sim is up\n"
                         "ombrax-cli: board sim is down (scripted): Communication failure "
                         "- Check USB connections\n"
                         "ombrax-cli: board sim is up\n"
                         "ombrax-cli: board sim changed state 1197 times since the last "
                         "line; it is"))
        << told;
    EXPECT_NE(told.find("board sim changed state 1200 times since the last line"),
              std::string::npos)
        << told;
}

TEST_F(ServedBoardTest, SlotsAStallPassedOverAreToldAsALogTellsThem) {
    ServedBoardSetup setup = sim_setup("0x0322");
    setup.interval = 100ms;
    ServedBoard board(std::move(setup), series_of(metrics_, "sim"), clock_, lines_);
    clock_.now = board.step();
    // The next slot was at 100 ms and the clock is now at 2,100 ms: the slots from 100 to 2,000 ms
    // are the 20 skipped, and the read takes the one at 2,100 ms.
    clock_.advance(2s);  // stopped (SIGSTOP, a suspend) while waiting for the next slot
    clock_.now = board.step();
    EXPECT_NE(told_.str().find("ombrax-cli: board sim: 20 reads skipped: the machine slept or "
                               "the board answered too slowly\n"),
              std::string::npos)
        << told_.str();
}

// A count still untold keeps its window: once the count line is told, the next time waits a
// whole gap rather than opening a burst of its own.
TEST(ThrottledTelling, ACountLineIsFollowedByAWholeGapNotANewBurst) {
    using Clock = ThrottledTelling::TimePoint;
    const Clock start{};
    ThrottledTelling telling(10s, 2);
    // When happened() or due() says true the caller tells a line and calls taken(), which hands
    // back the count since the last line and clears it.
    EXPECT_TRUE(telling.happened(start));  // the burst, told as it happens
    telling.taken(start);
    EXPECT_TRUE(telling.happened(start + 1s));
    telling.taken(start + 1s);
    EXPECT_FALSE(telling.happened(start + 2s));  // counted
    EXPECT_FALSE(telling.due(start + 9s));
    EXPECT_TRUE(telling.happened(start + 11s));  // the gap has passed: the count line
    // The two are the events at 2 s and 11 s.
    EXPECT_EQ(telling.taken(start + 11s), 2);
    EXPECT_FALSE(telling.happened(start + 12s)) << "a new burst opened while a count was untold";
    EXPECT_FALSE(telling.due(start + 20s));
    // This is 10 s after the count line at 11 s. due() asks without a new event, so a count can be
    // told even if nothing more happens.
    EXPECT_TRUE(telling.due(start + 21s));
    EXPECT_EQ(telling.taken(start + 21s), 1);
}

TEST(BoardSeries, TheLastReadTimeIsTheReadingsOwnInSeconds) {
    BoardMetrics metrics("9.9.9");
    const std::unique_ptr<BoardSeries> series = metrics.board("sim");
    // 2026-12-14 09:00:00.250 UTC
    series->read({0x0322, 25.062f, std::chrono::system_clock::time_point(1797238800250ms)});
    EXPECT_EQ(samples_of(metrics)["ombrax_last_read_timestamp_seconds{board=\"sim\"}"],
              "1797238800.25");
}

// A shorter interval, 0 included, is raised to 1 s; a longer one is kept.
TEST(RetryInterval, AnAbsentBoardIsLookedForEveryIntervalButNotMoreOftenThanOnceASecond) {
    EXPECT_EQ(retry_interval(50ms), 1s);
    EXPECT_EQ(retry_interval(0ms), 1s);
    EXPECT_EQ(retry_interval(5s), 5s);
}

// The port goes in before the extension of the file name alone: the dot in run.2 does not count,
// .XLS keeps its case, and a name without extension gets the port at its end. With true the path
// is returned unchanged.
TEST(ServedLogPath, OneNamedBoardKeepsTheNameOthersAddTheirPort) {
    EXPECT_EQ(served_log_path("lab.csv", "sim", true), "lab.csv");
    EXPECT_EQ(served_log_path("lab.csv", "1-2.4", false), "lab-1-2.4.csv");
    EXPECT_EQ(served_log_path("/data/run.2/lab.XLS", "3-1", false), "/data/run.2/lab-3-1.XLS");
    EXPECT_EQ(served_log_path("logs/lab", "3-1", false), "logs/lab-3-1");
}

}  // namespace

}  // namespace ombrax
