// Logging at delay 0 (one entry per tick: clock, sensor read, record, open/write/close, count)
// against a bare POSIX open/write/close loop of the same line in the same run; and a tick with
// no entry due, which must touch neither the file nor the board.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "board/board_library.h"
#include "board/conversion_mode.h"
#include "board/usb_comms.h"
#include "common/clock.h"
#include "controls/app_timer.h"
#include "controls/graphical_check_box.h"
#include "controls/paced_label.h"
#include "controls/timer_group.h"
#include "logging/data_logging.h"
#include "logging/log_records.h"

using namespace ombrax;

namespace {

// Measures what one log entry costs by running the logging code against a real file in a temporary
// folder, with a board that answers at once. LoggingRig wires panel, clock, board and logging
// together, and each call of its tick drives one logging step without waiting for a timer.
// bare_append writes this fixed 18-byte line by plain system calls and is the yardstick. The
// benchmarks time the two apart, then in turn within one loop for a ratio, and last check that a
// tick with nothing due leaves request count and file length alone.
constexpr std::string_view kLine = "12:34:56\t 25.062\r\n";

// Stands in for the hardware: every request gets the same two bytes back without delay, so the
// timings hold no device time.
class ConstantBoard final : public BoardLibrary {
  public:
    // Counts up for the life of the board and is never reset, so a caller compares a reading from
    // before with one from after.
    long requests = 0;
    std::int16_t LoadFirmWare(const char*) override { return 0; }
    std::int16_t VendorIORequest(std::int16_t, std::int32_t, std::int32_t, std::int16_t,
                                 std::int16_t, std::uint8_t* buffer) override {
        ++requests;
        // The caller's buffer must have room for at least two bytes.
        buffer[0] = 0x03;
        buffer[1] = 0x22;
        return 0;
    }
    bool is_simulated() const override { return true; }
};

// Turns a board failure into an exception, so that a broken run cannot pass for a fast one.
class AbortOnFailure final : public BoardFailureHandler {
  public:
    [[noreturn]] void board_failed(const std::string& message) override {
        throw std::runtime_error(message);
    }
};

// A log file on the real file system, removed afterwards.
class BenchFolder {
  public:
    BenchFolder() {
        // Must be a writable string: mkdtemp replaces the six X characters in place, and the
        // result is the folder's real name.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ombrax-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        path_ = pattern;
    }
    ~BenchFolder() {
        // With an error code remove_all reports a failed removal instead of throwing, which a
        // destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::filesystem::path file(const char* name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// The panel "Log to File" with its logging, logging at delay 0 on a real file.
class LoggingRig {
  public:
    explicit LoggingRig(const std::filesystem::path& log) {
        panel_.Text1 = new QLineEdit(QStringLiteral("0"), &host_);
        panel_.Check3 = new GraphicalCheckBox(&host_);
        panel_.Check3->set_value(GraphicalCheckBox::kGreyed);
        panel_.MakeLog_CMD = new QPushButton(&host_);
        panel_.Label8 = new QLabel(&host_);
        panel_.Label13 = new QLabel(&host_);
        panel_.Label14 = new PacedLabel(QStringLiteral("0"), &host_);
        panel_.Timer1 = new AppTimer(timers_, &host_);
        const QString path = QString::fromStdString(log.string());
        // The prompts answer by themselves: the first returns the log's path, captured by value
        // because the callback outlives this constructor, and the second throws, so a failed write
        // stops the run.
        logging_ = std::make_unique<DataLogging>(
            panel_, clock_, comms_,
            LoggingPrompts{[path](const QString&) { return path; },
                           [](const QString&, const QString&, const QString&) {
                               throw std::runtime_error("log write failed");
                           },
                           [](const QString&, const QString&) {}},
            NumberFormat{}, scale_);
        logging_->creation().make_new_log();
        timers_.halt();  // the benchmark ticks by itself
    }

    void tick() { logging_->tick().tick(); }
    LoggingPanel& panel() { return panel_; }
    ConstantBoard& board() { return board_; }

  private:
    // Declared first and so destroyed last. logging_ is declared last and goes first, while the
    // panel, clock, comms and scale handed to it still exist.
    QWidget host_;
    TimerGroup timers_;
    LoggingPanel panel_;
    ConstantBoard board_;
    ConversionMode mode_;
    AbortOnFailure failure_;
    // Needs board_, mode_ and failure_ already built, so it must stay below them.
    UsbComms comms_{board_, mode_, failure_, ""};
    SystemClock clock_;
    TemperatureScale scale_;
    std::unique_ptr<DataLogging> logging_;
};

// Opens and closes the file on every call, so that the yardstick pays for the same steps as an
// entry. A short write counts as a failure too.
void bare_append(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, kLine.data(), kLine.size()) != static_cast<ssize_t>(kLine.size())) {
        throw std::runtime_error("bare append failed");
    }
    ::close(fd);
}

void BM_BarePosixAppend(benchmark::State& state) {
    const BenchFolder folder;
    const auto path = folder.file("bare.xls");
    for (auto _ : state) {
        bare_append(path);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarePosixAppend);

void BM_LoggingTickAtDelayZero(benchmark::State& state) {
    // Declared before the rig, so the folder is removed only after the logging has been destroyed.
    const BenchFolder folder;
    LoggingRig rig(folder.file("log.xls"));
    for (auto _ : state) {
        rig.tick();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoggingTickAtDelayZero);

// CPU time of the calling thread in microseconds; 2 s and 500,000 ns give 2,000,500. Time spent
// waiting or in other threads is not counted.
double thread_cpu_us() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Both in turn in every iteration, so that disk and machine load weigh on them alike. Wall time
// counts what a user waits; CPU time of this thread is steadier on a shared machine.
void BM_EntryCostOverBareAppend(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const BenchFolder folder;
    LoggingRig rig(folder.file("log.xls"));
    const auto bare_path = folder.file("bare.xls");
    Clock::duration ours{};
    Clock::duration bare{};
    double ours_cpu = 0.0;
    double bare_cpu = 0.0;
    for (auto _ : state) {
        const double c0 = thread_cpu_us();
        const auto t0 = Clock::now();
        bare_append(bare_path);
        // One reading ends the bare append and starts the tick, so the two spans meet without a
        // gap.
        const auto t1 = Clock::now();
        const double c1 = thread_cpu_us();
        rig.tick();
        const auto t2 = Clock::now();
        const double c2 = thread_cpu_us();
        bare += t1 - t0;
        ours += t2 - t1;
        bare_cpu += c1 - c0;
        ours_cpu += c2 - c1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bare).count() / n;
    state.counters["entry_us"] = std::chrono::duration<double, std::micro>(ours).count() / n;
    // A ratio of totals, not a mean of ratios: 10 us bare and 12 us for the tick give 1.2. Both
    // counts are in the same clock unit, which cancels out.
    state.counters["ratio"] = static_cast<double>(ours.count()) / static_cast<double>(bare.count());
    state.counters["cpu_ratio"] = ours_cpu / bare_cpu;
}
BENCHMARK(BM_EntryCostOverBareAppend);

void BM_TickWithNoEntryDue(benchmark::State& state) {
    const BenchFolder folder;
    LoggingRig rig(folder.file("log.xls"));
    // Set before the first tick, so that the long delay already holds when the loop starts.
    rig.panel().Text1->setText(QStringLiteral("9999"));
    rig.tick();  // the entry that the delay counts from
    // Both baselines are taken after that first entry, whose own request and line would otherwise
    // count as a change.
    const long requests = rig.board().requests;
    const auto length = std::filesystem::file_size(folder.file("log.xls"));
    for (auto _ : state) {
        rig.tick();
    }
    // Checked once after the loop, so the file size query is not timed. The request count also
    // catches a sensor read that wrote no line.
    if (rig.board().requests != requests ||
        std::filesystem::file_size(folder.file("log.xls")) != length) {
        state.SkipWithError("a tick with nothing due touched the board or the file");
    }
}
BENCHMARK(BM_TickWithNoEntryDue);

}  // namespace
