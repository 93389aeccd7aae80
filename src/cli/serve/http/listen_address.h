#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ombrax {

// Where `serve` listens: an IP address of this machine and a TCP port (0: any free one).
struct ListenAddress {
    std::string host;  // "127.0.0.1", or an IPv6 address without its brackets
    std::uint16_t port = 0;
    bool ipv6 = false;

    // "127.0.0.1:8613", "[::1]:8613". Host names are refused: the address a name resolves to
    // can change, and with it who can read the metrics.
    static std::optional<ListenAddress> parse(std::string_view text, std::string& error);

    // Only this machine can connect.
    bool loopback() const;
    // The address with `bound_port` in place of the port asked for.
    std::string text(std::uint16_t bound_port) const;
};

// The port `serve` listens on by default: fixed, so that the instance label stays the same, and
// outside 9100-9999, which Prometheus' list of exporter ports has filled.
inline constexpr std::uint16_t kDefaultServePort = 8613;
inline constexpr std::string_view kDefaultListen = "127.0.0.1:8613";

}  // namespace ombrax
