#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/board_fault.h"
#include "board/reading.h"
#include "cli/serve/boards/board_listener.h"

namespace ombrax::mqtt_messages {

// The topics of one machine ("host") and its boards, named by their port paths ("1-2.4", "sim"):
//   ombrax/<host>/status              "online" / "offline", retained
//   ombrax/<host>/<board>/status      {"state":"up"} / {"state":"down","fault":"timeout"}, retained
//   ombrax/<host>/<board>/reading     one message per reading, not retained
//   homeassistant/sensor/<id>/config  Home Assistant's discovery, retained
std::string host_status_topic(std::string_view host);
std::string board_status_topic(std::string_view host, std::string_view board);
std::string reading_topic(std::string_view host, std::string_view board);
std::string discovery_topic(std::string_view host, std::string_view board);

inline constexpr std::string_view kOnline = "online";
inline constexpr std::string_view kOffline = "offline";
// Where Home Assistant's discovery configs live: every topic under it is one of them.
inline constexpr std::string_view kDiscoveryPrefix = "homeassistant/";

// True for a name that can stand as one topic level: not empty, no "/", "+", "#" or control
// characters.
bool topic_level(std::string_view name);

// {"time":"2026-12-14T09:00:00.250Z","temperature_c":25.0625,"register":"0x0322",
//  "board":"1-2.4","seq":1}: the time in UTC with milliseconds, the temperature exact.
std::string reading_json(const Reading& reading, std::string_view board, std::uint64_t seq);

// {"state":"up"}, or {"state":"down","fault":"timeout"}.
std::string board_status_json(std::optional<BoardFault> fault);

// Home Assistant's discovery config of one board's temperature sensor.
std::string discovery_json(std::string_view host, std::string_view board,
                           const BoardIdentity& identity, std::string_view version);

}  // namespace ombrax::mqtt_messages
