#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/serve/boards/board_listener.h"
#include "common/calibration.h"

namespace prometheus {
class Counter;
class Gauge;
class Registry;
template <typename T>
class Family;
}  // namespace prometheus

namespace ombrax {

class BoardSeries;

// The served metrics of every board, in one registry that the metrics endpoint exposes. Names
// follow the exporters' conventions: base units, _total on counters, _info for labels only.
class BoardMetrics {
  public:
    explicit BoardMetrics(std::string_view version);
    ~BoardMetrics();
    BoardMetrics(const BoardMetrics&) = delete;
    BoardMetrics& operator=(const BoardMetrics&) = delete;

    // The series of one board, named by its port path ("1-2.4", or "sim"). Each board's series
    // are written by one thread at a time; scrapes may read them meanwhile.
    // With a calibration its temperature is the corrected one (still in °C).
    std::unique_ptr<BoardSeries> board(const std::string& name,
                                       std::optional<Calibration> calibration = std::nullopt);

    // The MQTT client's figures: a reading dropped, the broker connected or not.
    std::function<void(std::uint64_t)> mqtt_dropped();
    std::function<void(bool)> mqtt_connected();

    // The exposition text, as a scrape of /metrics receives it.
    std::string text() const;

  private:
    friend class BoardSeries;

    std::shared_ptr<prometheus::Registry> registry_;
    prometheus::Family<prometheus::Gauge>& temperature_;
    prometheus::Family<prometheus::Gauge>& up_;
    prometheus::Family<prometheus::Counter>& reads_;
    prometheus::Family<prometheus::Counter>& read_errors_;
    prometheus::Family<prometheus::Gauge>& last_read_;
    prometheus::Family<prometheus::Gauge>& info_;
    prometheus::Family<prometheus::Gauge>& state_;
    prometheus::Family<prometheus::Gauge>& log_writable_;
    prometheus::Family<prometheus::Counter>& log_unwritten_;
    prometheus::Family<prometheus::Gauge>& alarm_active_;
    prometheus::Family<prometheus::Counter>& alarm_trips_;
};

// One board's series. The temperature is there only while the board answers, so that a board
// that stops answering reads as stale at once; the counters and the info stay. Every series that
// can change is there from the board's start: each cause's error counter at 0 (so that the first
// error is an increase), each state with 1 for the board's and 0 for the others.
class BoardSeries final : public BoardListener {
  public:
    BoardSeries(BoardMetrics& metrics, std::string name,
                std::optional<Calibration> calibration = std::nullopt);
    ~BoardSeries() override;
    BoardSeries(const BoardSeries&) = delete;
    BoardSeries& operator=(const BoardSeries&) = delete;

    void read(const Reading& reading) override;
    void failed(BoardFault fault) override;
    void identify(const BoardIdentity& identity) override;
    void logged(bool written) override;
    void alarms(const std::vector<std::string>& rules) override;
    void alarm(std::size_t alarm, bool active) override;

  private:
    BoardMetrics& metrics_;
    std::string name_;
    std::optional<Calibration> calibration_;
    prometheus::Gauge* temperature_ = nullptr;  // none while the board is down
    prometheus::Gauge& up_;
    prometheus::Counter& reads_;
    prometheus::Gauge& last_read_;
    prometheus::Gauge* info_ = nullptr;
    std::array<prometheus::Gauge*, kBoardStates.size()> states_{};
    std::string info_labels_;                    // port and ids of the info series out
    prometheus::Gauge* log_writable_ = nullptr;  // with a log only
    prometheus::Counter* log_unwritten_ = nullptr;
    struct AlarmSeries {
        prometheus::Gauge* active;
        prometheus::Counter* trips;
    };
    std::vector<AlarmSeries> alarms_;
};

}  // namespace ombrax
