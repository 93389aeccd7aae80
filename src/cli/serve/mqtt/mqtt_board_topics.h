#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/serve/boards/board_listener.h"
#include "cli/serve/mqtt/mqtt_sink.h"
#include "common/temperature_scale.h"

namespace ombrax {

// One served board on MQTT: each reading on its reading topic with its sequence number, its
// state (up, or down with the fault) retained on its status topic when it changes, and, when
// asked for, Home Assistant's discovery config while the board is there.
class MqttBoardTopics final : public BoardListener {
  public:
    struct Settings {
        std::string host;   // the machine's topic level
        std::string board;  // the board's: its port path, or "sim"
        bool discovery = false;
        std::string discovery_prefix = "homeassistant";
        std::string version;
        TemperatureScale scale;  // the readings' unit and calibration
        // A board gone from the bus for this long is taken as unplugged for good: its discovery
        // config is removed (and given again if it comes back).
        std::chrono::seconds forgotten_after = std::chrono::hours(1);
        std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now;
    };

    MqttBoardTopics(Settings settings, MqttSink& sink);

    void read(const Reading& reading) override;
    void failed(BoardFault fault) override;
    void identify(const BoardIdentity& identity) override;
    void alarms(const std::vector<std::string>& rules) override;
    void alarm(std::size_t alarm, bool active) override;

  private:
    void configure(bool present);
    void set_status(std::optional<BoardFault> fault);
    std::string config_topic() const;

    Settings settings_;
    MqttSink& sink_;
    std::uint64_t seq_ = 0;
    std::optional<std::string> status_;  // the one last published
    bool configured_ = false;            // a discovery config is out
    std::optional<std::chrono::steady_clock::time_point> absent_since_;
    std::vector<std::string> alarms_;
};

}  // namespace ombrax
