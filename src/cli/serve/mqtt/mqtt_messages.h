#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/board_fault.h"
#include "board/reading.h"
#include "cli/serve/boards/board_listener.h"
#include "common/temperature_scale.h"

namespace ombrax::mqtt_messages {

// The topics of one machine ("host") and its boards, named by their port paths ("1-2.4", "sim"):
//   ombrax/<host>/status              "online" / "offline", retained
//   ombrax/<host>/<board>/status      {"state":"up"} / {"state":"down","fault":"timeout"}, retained
//   ombrax/<host>/<board>/reading     one message per reading, not retained
//   ombrax/<host>/<board>/alarm/<alarm>  {"alarm":"above 30 for 10s","state":"on"} / "off",
//   retained <prefix>/sensor/<id>/config       Home Assistant's discovery, retained (prefix:
//   homeassistant) <prefix>/binary_sensor/<id>_alarm_<alarm>/config   an alarm's, on the board's
//   device
std::string host_status_topic(std::string_view host);
std::string board_status_topic(std::string_view host, std::string_view board);
std::string reading_topic(std::string_view host, std::string_view board);
std::string discovery_topic(std::string_view prefix, std::string_view host, std::string_view board);
// Where 1.0.1 put a board's discovery config, whose id two host ids could share; a config
// there is removed when the board is announced under its own id.
std::string former_discovery_topic(std::string_view prefix, std::string_view host,
                                   std::string_view board);

// Home Assistant's id of one board's sensor, the same for the same host id and board only:
// "ombrax_" host "_" board, with letters, digits and "-" kept and every other byte written as
// "_" and two hex digits ("lab.1" -> "lab_2e1", "lab_1" -> "lab_5f1").
std::string discovery_id(std::string_view host, std::string_view board);

inline constexpr std::string_view kOnline = "online";
inline constexpr std::string_view kOffline = "offline";
// Home Assistant's own discovery prefix, unless one is given.
inline constexpr std::string_view kDefaultDiscoveryPrefix = "homeassistant";

// True for a name that can stand as one topic level: not empty, no "/", "+", "#" or control
// characters.
bool topic_level(std::string_view name);

// {"time":"2026-12-14T09:00:00.250Z","temperature_c":25.0625,"register":"0x0322",
//  "board":"1-2.4","seq":1}: the time in UTC with milliseconds, the temperature exact.
// In another unit "temperature_f" (or _k) holds the exact value in it; with a calibration the
// corrected one.
std::string reading_json(const Reading& reading, std::string_view board, std::uint64_t seq,
                         const TemperatureScale& scale = {});

// {"state":"up"}, or {"state":"down","fault":"timeout"}.
std::string board_status_json(std::optional<BoardFault> fault);
// What a board's status says once serve has ended cleanly.
inline constexpr std::string_view kBoardStopped = R"({"state":"down","fault":"stopped"})";
// True for a board's status topic (ombrax/<host>/<board>/status).
bool board_status_topic_of(std::string_view topic, std::string_view host);

// An alarm's topic level, from its rule's text: letters and digits kept, a blank written "_",
// "-" "m", "." "p", any other byte "_" and two hex digits ("outside -5..30 for 10s" ->
// "outside_m5pp30_for_10s").
std::string alarm_level(std::string_view rule);
std::string alarm_topic(std::string_view host, std::string_view board, std::string_view rule);
std::string alarm_json(std::string_view rule, bool active);
std::string alarm_discovery_topic(std::string_view prefix, std::string_view host,
                                  std::string_view board, std::string_view rule);
// Home Assistant's binary sensor of one alarm (device class "problem"), on the board's device.
std::string alarm_discovery_json(std::string_view host, std::string_view board,
                                 std::string_view rule);

// Home Assistant's discovery config of one board's temperature sensor.
std::string discovery_json(std::string_view host, std::string_view board,
                           const BoardIdentity& identity, std::string_view version,
                           const TemperatureScale& scale = {});

}  // namespace ombrax::mqtt_messages
