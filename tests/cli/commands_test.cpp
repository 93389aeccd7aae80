#include "cli/commands/log_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <type_traits>
#include <variant>

#include "board/simulated_board.h"
#include "board/usb_board.h"
#include "cli/commands/read_command.h"
#include "cli/commands/watch_command.h"
#include "cli/exit_status.h"
#include "logging/alarm_events.h"
#include "logging/csv_log_records.h"
#include "logging/log_file_slot.h"
#include "logging/log_reader.h"
#include "logging/log_records.h"
#include "tests/cli/fake_run_control.h"
#include "tests/support/fake_usb_transport.h"

namespace ombrax {

namespace {

using namespace std::chrono_literals;

// The real slot, whose closing fails from the `fail_from`-th close on, as a delayed write error
// on a network file system would: the record is cut off again, as the real slot does then.
class FailingCloseSlot final : public LogFileSlot {
  public:
    explicit FailingCloseSlot(int fail_from) : fail_from_(fail_from) {}
    std::optional<std::uintmax_t> file_length(const std::filesystem::path& path) const override {
        return real_->file_length(path);
    }
    std::optional<std::uintmax_t> open_file_length() const override {
        return real_->open_file_length();
    }
    bool open_for_append(const std::filesystem::path& path) override {
        path_ = path;
        length_ = real_->file_length(path).value_or(0);
        return real_->open_for_append(path);
    }
    bool write_record(std::string_view record) override { return real_->write_record(record); }
    bool close() override {
        if (!real_->is_open()) {
            return true;
        }
        const bool closed = real_->close();
        if (++closes_ < fail_from_) {
            return closed;
        }
        std::filesystem::resize_file(path_, length_);
        return false;
    }
    bool is_open() const override { return real_->is_open(); }
    std::error_code last_error() const override {
        return std::make_error_code(std::errc::io_error);
    }

  private:
    std::unique_ptr<LogFileSlot> real_ = make_log_file_slot();
    int fail_from_;
    int closes_ = 0;
    std::filesystem::path path_;
    std::uintmax_t length_ = 0;
};

// What an alarm's command would start, and a command that is still running or cannot start.
class RecordingStarter final : public ProgramStarter {
  public:
    std::string start(const std::vector<std::string>& words, const Environment& added) override {
        started.push_back({words, added});
        return failure;
    }
    int still_running() override { return running; }

    std::vector<std::pair<std::vector<std::string>, Environment>> started;
    std::string failure;
    int running = 0;
};

AlarmRule rule_of(const std::string& text) {
    std::string error;
    return *AlarmRule::parse(text, error);
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The commands on the scripted simulated board, with the time in the test's hand and the log
// written through the real file slot into a folder of the test's own.
class CliCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() /
                  ("ombrax_cli_test_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        log_path = folder_ / "log.xls";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // `read`, with no options of its own.
    struct ReadOnce {};
    using Options = std::variant<ReadOnce, WatchOptions, LogOptions>;

    // Runs one command; the board answers from `script`, the clock starts at `start_of_day`.
    int run(const Options& options, const std::string& script, double start_of_day = 36000.0) {
        const auto script_path = folder_ / "script.txt";
        std::ofstream(script_path) << script;
        std::ostringstream board_says;
        LineCountingStream diagnostics(board_says);
        SimulatedBoardOptions sim;
        sim.script_path = script_path;
        sim.diagnostics = &diagnostics;
        SimulatedBoard board(sim);
        BoardSession session(board, diagnostics, false, folder_.string(), OMBRAX_FIRMWARE_FILE);
        FakeRunControl clock(start_of_day);
        clock.on_wait = on_wait;
        std::ostringstream out_stream;
        if (broken_output) {
            out_stream.setstate(std::ios::badbit);
        }
        const int status = std::visit(
            [&](const auto& chosen) {
                using Chosen = std::decay_t<decltype(chosen)>;
                if constexpr (std::is_same_v<Chosen, WatchOptions>) {
                    return watch_readings(chosen, session, clock, out_stream, diagnostics, programs,
                                          "sim");
                } else if constexpr (std::is_same_v<Chosen, LogOptions>) {
                    return log_entries(chosen, session, clock, *active_slot, diagnostics, programs,
                                       "sim");
                } else {
                    return read_once(session, clock, out_stream);
                }
            },
            options);
        out = out_stream.str();
        err = board_says.str();
        return status;
    }

    LogOptions log_options(std::optional<std::int64_t> lines, double delay = 1.0) {
        LogOptions options;
        options.file = log_path.string();
        options.delay = delay;
        options.count = lines;
        return options;
    }

    std::filesystem::path folder_;
    std::filesystem::path log_path;
    std::unique_ptr<LogFileSlot> slot = make_log_file_slot();
    LogFileSlot* active_slot = slot.get();
    std::function<void(FakeRunControl&)> on_wait;
    bool broken_output = false;  // standard output that takes nothing, as on a full disk
    ProgramStarter* programs = nullptr;
    std::string out;
    std::string err;
};

TEST_F(CliCommandsTest, XlsLogHasTheWindowProgramsBytesForTheSameReadingsAndTimes) {
    EXPECT_EQ(run(log_options(2), "0x0322 0"), kExitOk);  // 10:00:00, 10:00:01
    EXPECT_EQ(file_bytes(log_path), file_bytes(OMBRAX_LOG_FIXTURES "/new_log.xls"));
    EXPECT_EQ(run(log_options(0), "0x0322"), kExitOk);  // a run with no entry
    EXPECT_EQ(run(log_options(1), "0x3FF0", 11 * 3600.0), kExitOk);
    EXPECT_EQ(file_bytes(log_path), file_bytes(OMBRAX_LOG_FIXTURES "/restarted_log.xls"));
    EXPECT_EQ(out + err, "");
}

TEST_F(CliCommandsTest, CsvLogHasAHeaderOnceUtcAndLocalTimesAndItsRun) {
    log_path = folder_ / "log.csv";
    LogOptions options = log_options(2, 0.25);
    options.format = LogFormat::csv;
    // Across midnight: the entries follow the monotonic clock, the stamps the date.
    EXPECT_EQ(run(options, "0x0322 0x3FF0", 86399.75), kExitOk);
    EXPECT_EQ(run(options, "0x1FFF"), kExitOk);
    EXPECT_EQ(file_bytes(log_path),
              "time_utc,time_local,temperature_c,register,run\r\n"
              "2026-12-14T22:59:59.750,2026-12-14T23:59:59.750+01:00,25.062,0x0322,"
              "2026-12-14T22:59:59.750\r\n"
              "2026-12-14T23:00:00.000,2026-12-15T00:00:00.000+01:00,-0.5,0x3FF0,"
              "2026-12-14T22:59:59.750\r\n"
              "2026-12-14T09:00:00.000,2026-12-14T10:00:00.000+01:00,255.969,0x1FFF,"
              "2026-12-14T09:00:00.000\r\n"
              "2026-12-14T09:00:00.250,2026-12-14T10:00:00.250+01:00,255.969,0x1FFF,"
              "2026-12-14T09:00:00.000\r\n");
    EXPECT_EQ(err, "");
}

TEST_F(CliCommandsTest, AFileTakesEntriesOnlyOfItsOwnFormat) {
    using namespace std::string_literals;
    const std::string csv_header(csv_log_records::kHeaderLine);
    const std::string xls_log = std::string(log_records::kHeaderLine) + "09:00:00\t 25\r\n";
    const std::string csv_entry =
        "2026-12-14T09:00:00.000,2026-12-14T10:00:00.000+01:00,25.062,0x0322,"
        "2026-12-14T09:00:00.000\r\n";
    struct Case {
        const char* what;
        std::string before;
        LogFormat format;
        int status;
        std::string after;  // the whole file afterwards; empty: unchanged
        const char* message;
    };
    const Case cases[] = {
        {"an xls run on a CSV log", csv_header, LogFormat::xls, kExitFileNotWritable, "",
         " is a CSV log: add to it with --format csv, or choose a new name"},
        {"a CSV run on an xls log", xls_log, LogFormat::csv, kExitFileNotWritable, "",
         " is a tab-separated log of the window program: add to it with --format xls, or "
         "choose a new name"},
        {"a CSV run on other text", "hello world\n", LogFormat::csv, kExitFileNotWritable, "",
         " holds other text, not a log of this program; choose a new name"},
        {"an xls run on other text", "hello world\n", LogFormat::xls, kExitFileNotWritable, "",
         " holds other text, not a log of this program; choose a new name"},
        {"a NUL in the first bytes", "\0\x01binary"s, LogFormat::csv, kExitFileNotWritable, "",
         " holds binary data, not a log file; choose a new name"},
        {"an empty file", "", LogFormat::csv, kExitOk, csv_header + csv_entry, nullptr},
        {"a CSV log whose last line has no end", csv_header + "2026-12-14T08", LogFormat::csv,
         kExitOk, csv_header + "2026-12-14T08\r\n" + csv_entry, nullptr},
        {"an xls log", xls_log, LogFormat::xls, kExitOk,
         xls_log + std::string(log_records::kRestartMarker) + "10:00:00\t 25.062\r\n", nullptr},
    };
    for (const Case& c : cases) {
        log_path = folder_ / (c.format == LogFormat::csv ? "log.csv" : "log.xls");
        std::filesystem::remove(log_path);
        std::ofstream(log_path, std::ios::binary) << c.before;
        LogOptions options = log_options(1);
        options.format = c.format;
        EXPECT_EQ(run(options, "0x0322"), c.status) << c.what;
        EXPECT_EQ(file_bytes(log_path), c.after.empty() ? c.before : c.after) << c.what;
        EXPECT_EQ(err, c.message ? "ombrax-cli: " + log_path.string() + c.message + "\n" : "")
            << c.what;
    }
}

TEST_F(CliCommandsTest, ALogThatGoesDuringTheRunIsBegunAgainWithItsHeader) {
    for (const LogFormat format : {LogFormat::xls, LogFormat::csv}) {
        log_path = folder_ / (format == LogFormat::csv ? "gone.csv" : "gone.xls");
        LogOptions options = log_options(3);
        options.format = format;
        // Rotated away before the second entry (logrotate without copytruncate), emptied
        // before the third (with it).
        on_wait = [this](FakeRunControl& clock) {
            if (clock.waits.size() == 2) {
                std::filesystem::rename(log_path, folder_ / "rotated");
            } else if (clock.waits.size() == 3) {
                std::filesystem::resize_file(log_path, 0);
            }
        };
        EXPECT_EQ(run(options, "0x0322"), kExitOk);
        const std::string header(format == LogFormat::csv ? csv_log_records::kHeaderLine
                                                          : log_records::kHeaderLine);
        const std::string file = file_bytes(log_path);
        EXPECT_EQ(file.rfind(header, 0), 0u) << file;
        EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2) << "the header and one entry";
        const std::string notice = "ombrax-cli: the log file " + log_path.string() +
                                   " had gone or been emptied; it was started again with its "
                                   "header\n";
        EXPECT_EQ(err, notice + notice);
    }
}

TEST_F(CliCommandsTest, EntriesNeverShareAStampAndSlotsPassedOverAreToldOnce) {
    log_path = folder_ / "fast.csv";
    LogOptions fast = log_options(3, 0.0);
    fast.format = LogFormat::csv;
    EXPECT_EQ(run(fast, "0x0322"), kExitOk);  // the fake clock stands still while the board reads
    std::istringstream lines(file_bytes(log_path));
    std::string line;
    std::set<std::string> stamps;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        EXPECT_TRUE(stamps.insert(line.substr(0, line.find(','))).second) << line;
    }
    EXPECT_EQ(stamps.size(), 3u);

    // The machine sleeps an hour after the first entry, and a duration ends within it.
    on_wait = [](FakeRunControl& clock) {
        if (clock.waits.size() == 2) {
            clock.advance(3600s);
        }
        clock.stop = clock.waits.size() == 4;
    };
    log_path = folder_ / "slept.xls";
    LogOptions slept = log_options(std::nullopt, 1.0);
    EXPECT_EQ(run(slept, "0x0322"), kExitOk);
    // After the sleep, the next entry on the grid, 11:00:01: never two close together.
    EXPECT_EQ(err,
              "ombrax-cli: 3600 entries skipped: the machine slept or the board answered "
              "too slowly\n");
    EXPECT_EQ(file_bytes(log_path),
              std::string(log_records::kHeaderLine) + "10:00:00\t 25.062\r\n11:00:01\t 25.062\r\n");
    // A board slower than the delay skips a slot at every entry: told at once, then summed.
    on_wait = [](FakeRunControl& clock) {
        clock.now = std::max(clock.now, clock.waits.back()) + 1500us;
    };
    log_path = folder_ / "slow.xls";
    EXPECT_EQ(run(log_options(200, 0.001), "0x0322"), kExitOk);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;

    on_wait = [](FakeRunControl& clock) {
        if (clock.waits.size() == 2) {
            clock.advance(3600s);
        }
    };
    slept.duration = 60.0;
    log_path = folder_ / "short.xls";
    slept.file = log_path.string();
    EXPECT_EQ(run(slept, "0x0322"), kExitOk);
    EXPECT_EQ(file_bytes(log_path), std::string(log_records::kHeaderLine) + "10:00:00\t 25.062\r\n")
        << "no entry after the end of the duration";
}

TEST_F(CliCommandsTest, AWordAboveFourteenBitsIsShownAsReadWithOneWarning) {
    WatchOptions watch;
    watch.count = 3;
    EXPECT_EQ(run(watch, "0x4000 0xFFFF 0x0322"), kExitOk);
    EXPECT_NE(out.find("4000 hex, 16384 dec: 512 \u00B0C"), std::string::npos) << out;
    EXPECT_EQ(err,
              "ombrax-cli: warning: the register word 4000 has bits set above the sensor's 14; "
              "its temperature is shown as read\n");
}

TEST_F(CliCommandsTest, ReadAndWatchPrintWhatTheWindowShows) {
    const ReadOnce read;
    EXPECT_EQ(run(read, "0x0322"), kExitOk);
    EXPECT_EQ(out, "322 hex, 802 dec: 25.062 \u00B0C\n");

    WatchOptions watch;
    watch.count = 2;
    watch.interval = 0.5;
    struct Case {
        WatchFormat format;
        const char* expected;
    };
    for (const Case& c : {
             Case{WatchFormat::text,
                  "2026-12-14 10:00:00  10 hex, 16 dec: .5 \u00B0C\n"
                  "2026-12-14 10:00:00  3FF0 hex, 16368 dec: -.5 \u00B0C\n"},
             Case{WatchFormat::tsv,
                  "time\ttemperature_c\tregister\n"
                  "2026-12-14T10:00:00.000+01:00\t0.5\t0x0010\n"
                  "2026-12-14T10:00:00.500+01:00\t-0.5\t0x3FF0\n"},
             Case{WatchFormat::csv,
                  "time_utc,time_local,temperature_c,register,run\r\n"
                  "2026-12-14T09:00:00.000,2026-12-14T10:00:00.000+01:00,0.5,0x0010,"
                  "2026-12-14T09:00:00.000\r\n"
                  "2026-12-14T09:00:00.500,2026-12-14T10:00:00.500+01:00,-0.5,0x3FF0,"
                  "2026-12-14T09:00:00.000\r\n"},
             Case{WatchFormat::jsonl,
                  "{\"time\":\"2026-12-14T10:00:00.000+01:00\",\"temperature_c\":0.5,"
                  "\"register\":\"0x0010\"}\n"
                  "{\"time\":\"2026-12-14T10:00:00.500+01:00\",\"temperature_c\":-0.5,"
                  "\"register\":\"0x3FF0\"}\n"},
         }) {
        watch.format = c.format;
        EXPECT_EQ(run(watch, "0x0010 0x3FF0"), kExitOk);
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(CliCommandsTest, BoardFailuresGiveStatus1AndOneLine) {
    LogOptions stopping = log_options(3);
    stopping.stop_on_error = true;
    EXPECT_EQ(run(stopping, "0x0322 fail"), kExitBoardFailure);
    EXPECT_EQ(err, "ombrax-cli: Communication failure - Check USB connections\n");
    // The entry under way when the read failed is not in the file, and the file is closed.
    EXPECT_EQ(file_bytes(log_path),
              std::string(log_records::kHeaderLine) + "10:00:00\t 25.062\r\n");
    EXPECT_FALSE(slot->is_open());

    const ReadOnce read;
    EXPECT_EQ(run(read, "firmware:fail 0x0322"), kExitBoardFailure);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(out, "");

    // A script the board cannot parse: the board itself names the cause, once.
    EXPECT_EQ(run(read, "0xZZZZ"), kExitBoardFailure);
    EXPECT_EQ(err.rfind("simulated board: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// A log and a watch go on through failed reads: the slots of the outage have no entry, the
// outage is told when it begins and when it ends, and the status says entries were lost.
TEST_F(CliCommandsTest, RunsRideThroughFailedReadsAndTellEachOutageTwice) {
    const std::string outage =
        "ombrax-cli: Communication failure - Check USB connections\n"
        "ombrax-cli: the board is down (scripted); the run goes on, its %s taken up again when "
        "the board answers (--stop-on-error ends it instead)\n"
        "ombrax-cli: the board answers again after 2.0 s; 2 %s were lost while it was down\n";
    const auto told = [&](const char* what) {
        std::string text = outage;
        text.replace(text.find("%s"), 2, what);
        text.replace(text.find("%s"), 2, what);
        return text;
    };
    EXPECT_EQ(run(log_options(5), "0x0322 fail fail 0x0330"), kExitBoardFailure);
    EXPECT_EQ(err, told("entries"));
    EXPECT_EQ(file_bytes(log_path), std::string(log_records::kHeaderLine) +
                                        "10:00:00\t 25.062\r\n10:00:03\t 25.5\r\n"
                                        "10:00:04\t 25.5\r\n");  // the gap shows
    WatchOptions watch;
    watch.count = 4;
    watch.format = WatchFormat::tsv;
    EXPECT_EQ(run(watch, "0x0322 fail fail 0x0330"), kExitBoardFailure);
    EXPECT_EQ(err, told("readings"));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;  // the header and two

    // Still down at the end: told so, with the count.
    EXPECT_EQ(run(log_options(3), "0x0322 fail"), kExitBoardFailure);
    EXPECT_NE(err.find("the board was still down at the end, after 1.0 s; 2 entries were lost"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;

    // Each outage counts its own entries.
    EXPECT_EQ(run(log_options(6), "0x0322 fail 0x0322 fail fail 0x0322"), kExitBoardFailure);
    EXPECT_NE(err.find("after 2.0 s; 2 entries were lost"), std::string::npos) << err;
    // An outage within a sampled entry's interval costs readings, not entries.
    LogOptions sampled = log_options(1);
    sampled.sample = 0.25;
    EXPECT_EQ(run(sampled, "0x0320 fail 0x0320 0x0320"), kExitOk);
    EXPECT_NE(err.find("0 entries were lost"), std::string::npos) << err;
}

// A board unplugged during a log: looked for at its port once a second, loaded again when it is
// back, and the log goes on.
TEST_F(CliCommandsTest, ABoardUnpluggedDuringALogIsLoadedAgainWhenItIsBack) {
    auto transport = std::make_unique<FakeUsbTransport>();
    FakeUsbTransport& usb = *transport;
    const FakeUsbTransport::Device running{FakeUsbTransport::device(0x04B4, 0x1004, 7, {2})};
    usb.bus.push_back(running);
    std::ostringstream board_says;
    LineCountingStream diagnostics(board_says);
    UsbBoardOptions options;
    options.port = "1-2";
    options.diagnostics = &diagnostics;
    UsbBoard board(std::move(transport), std::move(options));
    BoardSession session(board, diagnostics, false, folder_.string(), OMBRAX_FIRMWARE_FILE);
    FakeRunControl clock;
    int listed_while_away = 0;
    clock.on_wait = [&](FakeRunControl& run_clock) {
        if (run_clock.waits.size() == 2) {  // unplugged after the first entry
            usb.answer = [](const FakeUsbTransport::Transfer&, std::span<std::uint8_t>) {
                return UsbTransferResult{UsbStatus::no_device, 0};
            };
            usb.bus.clear();
            listed_while_away = -usb.listings;
        } else if (run_clock.waits.size() == 4) {  // and back
            listed_while_away += usb.listings;
            usb.answer = nullptr;
            usb.bus.push_back(running);
        }
    };
    EXPECT_EQ(log_entries(log_options(5), session, clock, *slot, diagnostics), kExitBoardFailure);
    const std::string told = board_says.str();
    EXPECT_NE(told.find("the board is down (disconnected)"), std::string::npos) << told;
    EXPECT_NE(told.find("the board answers again after 2.0 s; 2 entries were lost"),
              std::string::npos)
        << told;
    EXPECT_EQ(file_bytes(log_path), std::string(log_records::kHeaderLine) +
                                        "10:00:00\t 25.062\r\n10:00:03\t 25.062\r\n"
                                        "10:00:04\t 25.062\r\n");
    EXPECT_LE(listed_while_away, 2);

    // Entries four times a second: the bus is still listed once a second at most.
    usb.bus = {running};
    usb.answer = nullptr;
    usb.listings = 0;
    FakeRunControl quick;
    quick.on_wait = [&](FakeRunControl& run_clock) {
        if (run_clock.waits.size() == 2) {
            usb.answer = [](const FakeUsbTransport::Transfer&, std::span<std::uint8_t>) {
                return UsbTransferResult{UsbStatus::no_device, 0};
            };
            usb.bus.clear();
            listed_while_away = -usb.listings;
        } else if (run_clock.waits.size() == 10) {  // 2 s later
            listed_while_away += usb.listings;
            usb.answer = nullptr;
            usb.bus.push_back(running);
        }
    };
    EXPECT_EQ(log_entries(log_options(12, 0.25), session, quick, *slot, diagnostics),
              kExitBoardFailure);
    EXPECT_GE(listed_while_away, 1);
    EXPECT_LE(listed_while_away, 3);
}

// Slots that a stop carried past the end of --duration are counted like others skipped.
TEST_F(CliCommandsTest, SlotsAStopCarriedPastTheEndOfTheDurationAreTold) {
    on_wait = [](FakeRunControl& clock) {
        if (clock.waits.size() == 16) {  // stopped 0.5 s before the end, continued after it
            clock.advance(1s);
        }
    };
    LogOptions options = log_options(std::nullopt, 0.1);
    options.duration = 2.0;
    EXPECT_EQ(run(options, "0x0322"), kExitOk);
    EXPECT_EQ(err,
              "ombrax-cli: 5 entries skipped: the machine slept or the board answered too "
              "slowly\n");
    std::string bytes = file_bytes(log_path);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1 + 15);

    // Only the slots the count still wanted were skipped.
    options.count = 17;
    EXPECT_EQ(run(options, "0x0322"), kExitOk);
    EXPECT_EQ(err,
              "ombrax-cli: 2 entries skipped: the machine slept or the board answered too "
              "slowly\n");
}

// An entry a second, the board read every 250 ms: each entry sums up its interval's four
// readings; a failed read costs its reading, a whole interval of them the entry.
TEST_F(CliCommandsTest, SampledEntriesSumUpTheirIntervals) {
    log_path = folder_ / "sampled.csv";
    LogOptions options = log_options(3);
    options.format = LogFormat::csv;
    options.sample = 0.25;
    // 25.0, 25.5, 25.0, 25.5 | 25.0, fail, 26.0, 25.0 | fail x4
    EXPECT_EQ(run(options,
                  "0x0320 0x0330 0x0320 0x0330 0x0320 fail 0x0340 0x0320 fail fail fail "
                  "fail"),
              kExitBoardFailure);
    const std::string bytes = file_bytes(log_path);
    EXPECT_TRUE(bytes.starts_with(csv_log_records::kSummaryHeaderLine)) << bytes;
    EXPECT_NE(bytes.find("+01:00,25.25,0x0330,2026-12-14T09:00:00.000,25,25.5,4,0.289\r\n"),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find("+01:00,25.333,0x0320,2026-12-14T09:00:00.000,25,26,3,0.577\r\n"),
              std::string::npos)
        << bytes;
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3) << bytes;  // the third: none
    // The entry is stamped when its interval's last reading is taken.
    EXPECT_NE(bytes.find("2026-12-14T09:00:00.750,"), std::string::npos) << bytes;

    // A tab log keeps the window's two columns, with the mean.
    log_path = folder_ / "sampled.xls";
    options = log_options(1);
    options.sample = 0.25;
    EXPECT_EQ(run(options, "0x0320 0x0330 0x0320 0x0330"), kExitOk);
    EXPECT_EQ(file_bytes(log_path), std::string(log_records::kHeaderLine) + "10:00:00\t 25.25\r\n");

    // Summaries and single readings do not mix in one file.
    LogOptions single = log_options(1);
    single.file = (folder_ / "sampled.csv").string();
    single.format = LogFormat::csv;
    EXPECT_EQ(run(single, "0x0320"), kExitFileNotWritable);
    EXPECT_NE(err.find("holds interval summaries (log --sample)"), std::string::npos) << err;
}

TEST_F(CliCommandsTest, AFileThatCannotBeWrittenGivesStatus3AndOneLineBeforeAnyEntry) {
    // The system's own words for a folder in the file's place and for a missing folder.
#ifdef _WIN32
    const std::error_code folder_in_place(5, std::system_category());  // ERROR_ACCESS_DENIED
    const std::error_code no_folder(3, std::system_category());        // ERROR_PATH_NOT_FOUND
#else
    const std::error_code folder_in_place = std::make_error_code(std::errc::is_a_directory);
    const std::error_code no_folder = std::make_error_code(std::errc::no_such_file_or_directory);
#endif
    std::filesystem::create_directory(log_path);  // a folder in the file's place
    EXPECT_EQ(run(log_options(2), "0x0322"), kExitFileNotWritable);
    EXPECT_EQ(err, "ombrax-cli: cannot write the log file " + log_path.string() + ": " +
                       folder_in_place.message() + "\n");

    log_path = folder_ / "missing-folder" / "log.csv";
    LogOptions csv = log_options(2);
    csv.format = LogFormat::csv;
    EXPECT_EQ(run(csv, "0x0322"), kExitFileNotWritable);
    EXPECT_NE(err.find(no_folder.message()), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(CliCommandsTest, AFailedCloseEndsTheRunWithStatus3AndLeavesTheEntryOut) {
    FailingCloseSlot failing(3);  // the header's close and the first entry's succeed
    active_slot = &failing;
    EXPECT_EQ(run(log_options(5), "0x0322"), kExitFileNotWritable);
    EXPECT_EQ(file_bytes(log_path),
              std::string(log_records::kHeaderLine) + "10:00:00\t 25.062\r\n");
    EXPECT_EQ(err, "ombrax-cli: cannot write the log file " + log_path.string() +
                       ": Input/output error\n");
}

// The run's first mark (a restart record on a log that has entries) cannot be written: status 3,
// one line, the file as it was, and the board never read.
TEST_F(CliCommandsTest, AFailedWriteOfTheRunsFirstMarkLeavesTheFileAsItWas) {
    const std::string before = std::string(log_records::kHeaderLine) + "09:00:00\t 25.062\r\n";
    std::ofstream(log_path, std::ios::binary) << before;
    FailingCloseSlot failing(1);
    active_slot = &failing;
    EXPECT_EQ(run(log_options(5), "0x0322"), kExitFileNotWritable);
    EXPECT_EQ(file_bytes(log_path), before);
    EXPECT_EQ(err, "ombrax-cli: cannot write the log file " + log_path.string() +
                       ": Input/output error\n");
}

TEST_F(CliCommandsTest, AWorkbookUnderTheNameIsRefusedWithStatus3AndLeftUnchanged) {
    using namespace std::string_literals;
    const std::string workbook = "PK\x03\x04\x14\x00 an .xlsx saved as .xls"s;
    std::ofstream(log_path, std::ios::binary) << workbook;
    EXPECT_EQ(run(log_options(2), "0x0322"), kExitFileNotWritable);
    EXPECT_EQ(err, "ombrax-cli: " + log_path.string() +
                       " is a spreadsheet workbook, not a log file; choose a new name\n");
    EXPECT_EQ(file_bytes(log_path), workbook);
}

TEST_F(CliCommandsTest, AWatchWhoseOutputCannotBeWrittenStopsWithStatus3) {
    WatchOptions watch;
    broken_output = true;
    EXPECT_EQ(run(watch, "0x0322"), kExitFileNotWritable);  // not an endless watch into nothing
    EXPECT_EQ(err.rfind("ombrax-cli: cannot write to standard output: ", 0), 0u) << err;
}

TEST_F(CliCommandsTest, AStopDuringTheRunEndsItAfterTheEntryWithStatus0) {
    on_wait = [](FakeRunControl& clock) { clock.stop = clock.waits.size() == 3; };
    EXPECT_EQ(run(log_options(std::nullopt), "0x0322"), kExitOk);
    EXPECT_EQ(file_bytes(log_path),
              std::string(log_records::kHeaderLine) + "10:00:00\t 25.062\r\n10:00:01\t 25.062\r\n");
}

}  // namespace

}  // namespace ombrax

namespace ombrax {

namespace {

// 25.062 then 25.5 for three seconds, back for three: an alarm above 25.2 for 2 s trips when it
// has held 2 s and clears 2 s after it stopped; one for 5 s never trips.
constexpr const char* kWarmSpell = "0x0322 0x0330 0x0330 0x0330 0x0322 0x0322 0x0322 0x0322";

TEST_F(CliCommandsTest, AlarmsTripAndClearOnTheirTimesAndAreToldOnALineEach) {
    WatchOptions watch;
    watch.count = 8;
    watch.format = WatchFormat::tsv;
    watch.alarms.rules = {rule_of("above 25.2 for 2s"), rule_of("above 25.2 for 5s")};
    EXPECT_EQ(run(watch, kWarmSpell), kExitOk);
    EXPECT_EQ(err,
              "ombrax-cli: alarm 'above 25.2 for 2s' tripped at 2026-12-14T10:00:03.000+01:00: "
              "25.5 \u00B0C\n"
              "ombrax-cli: alarm 'above 25.2 for 2s' cleared at 2026-12-14T10:00:06.000+01:00: "
              "25.062 \u00B0C\n");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1 + 8);  // the readings as ever

    // A silent board: told while the outage's repeated lines are held back.
    watch.alarms.rules = {rule_of("silent for 2s")};
    EXPECT_EQ(run(watch, "0x0322 fail fail fail 0x0322"), kExitBoardFailure);
    EXPECT_NE(err.find("ombrax-cli: alarm 'silent for 2s' tripped at "
                       "2026-12-14T10:00:02.000+01:00: no reading\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("alarm 'silent for 2s' cleared at 2026-12-14T10:00:06.000+01:00: 25.062"),
              std::string::npos)
        << err;
}

TEST_F(CliCommandsTest, ALogsAlarmsGoToItsEventsFileAndTheLogIsAsWithout) {
    log_path = folder_ / "run one.csv";
    LogOptions options = log_options(8);
    options.format = LogFormat::csv;
    EXPECT_EQ(run(options, kWarmSpell), kExitOk);
    const std::string plain = file_bytes(log_path);
    std::filesystem::remove(log_path);
    options.alarms.rules = {rule_of("above 25.2 for 2s")};
    EXPECT_EQ(run(options, kWarmSpell), kExitOk);
    EXPECT_EQ(file_bytes(log_path), plain);
    const std::filesystem::path events = folder_ / "run one.events.csv";
    EXPECT_EQ(file_bytes(events),
              "time_utc,time_local,alarm,event,temperature_c\r\n"
              "2026-12-14T09:00:03.000,2026-12-14T10:00:03.000+01:00,above 25.2 for 2s,tripped,"
              "25.5\r\n"
              "2026-12-14T09:00:06.000,2026-12-14T10:00:06.000+01:00,above 25.2 for 2s,cleared,"
              "25.062\r\n");
    const ReadEvents read = load_events(events);
    EXPECT_EQ(read.error, "");
    ASSERT_EQ(read.events.size(), 2U);
    EXPECT_EQ(read.events[0].celsius, 25.5);

    // Sampled: each reading of an interval is followed.
    log_path = folder_ / "sampled.csv";
    options.file = log_path.string();
    options.sample = 0.25;
    options.count = 2;
    options.alarms.rules = {rule_of("above 25.2")};
    EXPECT_EQ(run(options, "0x0322 0x0330 0x0322 0x0322 0x0322"), kExitOk);
    const std::string sampled = file_bytes(folder_ / "sampled.events.csv");
    EXPECT_NE(sampled.find("10:00:00.250+01:00,above 25.2,tripped,25.5\r\n"), std::string::npos)
        << sampled;
    EXPECT_NE(sampled.find("10:00:00.500+01:00,above 25.2,cleared,25.062\r\n"), std::string::npos)
        << sampled;
}

// The events file cannot be written (a folder in its place): each event is told and counted,
// the log goes on whole, and the run ends with the status of a file not written.
TEST_F(CliCommandsTest, AnEventTheFileCannotTakeIsToldCountedAndTheLogGoesOn) {
    LogOptions options = log_options(8);
    options.alarms.rules = {rule_of("above 25.2 for 2s")};
    std::filesystem::create_directories(events_path_of(log_path));
    EXPECT_EQ(run(options, kWarmSpell), kExitFileNotWritable);
    EXPECT_NE(err.find("cannot write the alarm's event to"), std::string::npos) << err;
    EXPECT_NE(err.find("; 2 events are not in it"), std::string::npos) << err;
    const std::string bytes = file_bytes(log_path);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1 + 8) << bytes;
}

TEST_F(CliCommandsTest, TheAlarmsCommandGetsEachEventAndIsNeverWaitedFor) {
    RecordingStarter starter;
    programs = &starter;
    WatchOptions watch;
    watch.count = 8;
    watch.alarms.rules = {rule_of("above 25.2 for 2s")};
    watch.alarms.on_alarm = {"notify", "too warm"};
    EXPECT_EQ(run(watch, kWarmSpell), kExitOk);
    ASSERT_EQ(starter.started.size(), 2U);
    EXPECT_EQ(starter.started[0].first, (std::vector<std::string>{"notify", "too warm"}));
    EXPECT_EQ(starter.started[0].second,
              (ProgramStarter::Environment{{"OMBRAX_ALARM", "above 25.2 for 2s"},
                                           {"OMBRAX_EVENT", "tripped"},
                                           {"OMBRAX_TIME", "2026-12-14T10:00:03.000+01:00"},
                                           {"OMBRAX_TEMPERATURE_C", "25.5"},
                                           {"OMBRAX_BOARD", "sim"}}));
    EXPECT_EQ(starter.started[1].second[1].second, "cleared");
    EXPECT_EQ(err.find("still running"), std::string::npos) << err;

    // Still running at the next event: told, and the next starts all the same; one that cannot
    // start is told and the run goes on.
    starter.started.clear();
    starter.running = 1;
    starter.failure = "No such file or directory";
    EXPECT_EQ(run(watch, kWarmSpell), kExitOk);
    EXPECT_EQ(starter.started.size(), 2U);
    EXPECT_NE(err.find("the alarm's command for an earlier event is still running"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("cannot run the alarm's command 'notify': No such file or directory"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 8);
}

}  // namespace

}  // namespace ombrax

namespace ombrax {

namespace {

std::vector<ReadEntry> read_back(const std::filesystem::path& path,
                                 std::vector<std::string> dates = {}, LogScale* scale = nullptr) {
    std::ifstream in(path, std::ios::binary);
    LogReader reader(in, std::move(dates));
    std::vector<ReadEntry> entries;
    ReadEntry entry;
    while (reader.next(entry)) {
        entries.push_back(entry);
    }
    EXPECT_EQ(reader.error(), "") << path;
    if (scale != nullptr) {
        *scale = reader.scale();
    }
    return entries;
}

TemperatureScale scale_of(TemperatureUnit unit, const char* calibration = nullptr) {
    TemperatureScale scale{unit, std::nullopt};
    if (calibration != nullptr) {
        std::string error;
        scale.calibration = Calibration::parse(calibration, error);
    }
    return scale;
}

// A log in another unit, or corrected by a calibration, says so in its header; its rows hold
// the values in that unit and that correction, read back in °C (the corrected ones), and the
// register stays the sensor's own.
TEST_F(CliCommandsTest, ALogInAUnitOrWithACalibrationSaysSoAndReadsBackInCelsius) {
    log_path = folder_ / "unit.csv";
    LogOptions options = log_options(2);
    options.format = LogFormat::csv;
    options.scale = scale_of(TemperatureUnit::fahrenheit, "25=25.5");
    EXPECT_EQ(run(options, "0x0322 0x3FF0"), kExitOk);  // 25.0625 and -0.5 °C
    EXPECT_EQ(file_bytes(log_path),
              "time_utc,time_local,temperature_f,register,run,calibration\r\n"
              "2026-12-14T09:00:00.000,2026-12-14T10:00:00.000+01:00,78.012,0x0322,"
              "2026-12-14T09:00:00.000,25=25.5\r\n"
              "2026-12-14T09:00:01.000,2026-12-14T10:00:01.000+01:00,32,0x3FF0,"
              "2026-12-14T09:00:00.000,25=25.5\r\n");
    LogScale scale;
    const std::vector<ReadEntry> csv = read_back(log_path, {}, &scale);
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_NEAR(csv[0].temperature, 25.5625, 0.0006);  // 25.0625 + 0.5, from 78.012 °F
    EXPECT_EQ(csv[0].word, 0x0322);
    EXPECT_EQ(scale.unit, TemperatureUnit::fahrenheit);
    EXPECT_TRUE(scale.calibrated);

    // The tab log: the unit and the points in its header's parentheses; rows as ever.
    log_path = folder_ / "unit.xls";
    options = log_options(1);
    options.scale = scale_of(TemperatureUnit::kelvin, "20=20.5,30=30.25");
    EXPECT_EQ(run(options, "0x0322"), kExitOk);
    EXPECT_EQ(file_bytes(log_path),
              "Time\tTemp (K, calibrated 20=20.5 30=30.25)\r\n10:00:00\t 298.586\r\n");
    const std::vector<ReadEntry> tab = read_back(log_path, {"2026-12-14"}, &scale);
    ASSERT_EQ(tab.size(), 1u);
    EXPECT_NEAR(tab[0].temperature, 25.436, 1e-9);  // 0.975 x 25.0625 + 1, from 298.586 K
    ASSERT_TRUE(scale.calibration);
    EXPECT_EQ(scale.calibration->text(), "20=20.5,30=30.25");
    // The sensor's own reading, got back: 25.0625 °C.
    EXPECT_NEAR(scale.calibration->sensor_reading(tab[0].temperature), 25.0625, 0.001);

    // °C without a calibration: the bytes as they always were.
    log_path = folder_ / "plain.xls";
    options = log_options(1);
    EXPECT_EQ(run(options, "0x0322"), kExitOk);
    EXPECT_EQ(file_bytes(log_path),
              std::string(log_records::kHeaderLine) + "10:00:00\t 25.062\r\n");
}

// A run goes into a log only in the form its header says; the refusal names the difference.
TEST_F(CliCommandsTest, ARunInAnotherUnitOrCalibrationIsRefusedWithTheLogAsItWas) {
    log_path = folder_ / "kept.xls";
    LogOptions options = log_options(1);
    options.scale = scale_of(TemperatureUnit::fahrenheit, "25=25.5");
    EXPECT_EQ(run(options, "0x0322"), kExitOk);
    const std::string before = file_bytes(log_path);
    struct Case {
        TemperatureScale scale;
        const char* said;
    };
    for (const Case& c : std::vector<Case>{
             {scale_of(TemperatureUnit::celsius, "25=25.5"), "holds temperatures in \u00B0F"},
             {scale_of(TemperatureUnit::fahrenheit), "was written with another calibration"},
             {scale_of(TemperatureUnit::fahrenheit, "25=25.25"),
              "was written with another calibration"},
         }) {
        options.scale = c.scale;
        EXPECT_EQ(run(options, "0x0322"), kExitFileNotWritable) << c.said;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_EQ(file_bytes(log_path), before);
    }
    options.scale = scale_of(TemperatureUnit::fahrenheit, "25=25.5");  // the same: taken
    EXPECT_EQ(run(options, "0x0330"), kExitOk);
    EXPECT_EQ(file_bytes(log_path),
              before + std::string(log_records::kRestartMarker) + "10:00:00\t 78.8\r\n");

    log_path = folder_ / "plain.csv";
    LogOptions plain = log_options(1);
    plain.format = LogFormat::csv;
    EXPECT_EQ(run(plain, "0x0322"), kExitOk);
    plain.scale = scale_of(TemperatureUnit::celsius, "25=25.5");
    EXPECT_EQ(run(plain, "0x0322"), kExitFileNotWritable);
    EXPECT_NE(err.find("was written without a calibration"), std::string::npos) << err;
}

TEST_F(CliCommandsTest, ReadAndWatchShowTheUnitAndTheCalibration) {
    EXPECT_EQ(run(ReadOnce{}, "0x0322"), kExitOk);
    WatchOptions watch;
    watch.count = 1;
    watch.format = WatchFormat::jsonl;
    watch.scale = scale_of(TemperatureUnit::kelvin, "25=26");
    EXPECT_EQ(run(watch, "0x0322"), kExitOk);
    EXPECT_NE(out.find("\"temperature_k\":299.212,"), std::string::npos) << out;
    watch.format = WatchFormat::text;
    watch.scale = scale_of(TemperatureUnit::fahrenheit);
    EXPECT_EQ(run(watch, "0x3000"), kExitOk);  // -128 °C
    EXPECT_NE(out.find("3000 hex, 12288 dec: -198.4 \u00B0F\n"), std::string::npos) << out;

    // The alarms see the corrected reading, in °C: 25.062 + 1 is above 26.
    watch.scale = scale_of(TemperatureUnit::fahrenheit, "25=26");
    watch.alarms.rules = {rule_of("above 26")};
    EXPECT_EQ(run(watch, "0x0322"), kExitOk);
    EXPECT_NE(err.find("alarm 'above 26' tripped at 2026-12-14T10:00:00.000+01:00: 26.062 \u00B0C"),
              std::string::npos)
        << err;
}

}  // namespace

}  // namespace ombrax
