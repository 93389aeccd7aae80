/*
 * Parses the HOST:PORT text of a listening address and turns an address back into such text. parse
 * splits at the last colon, checks the port first, then holds the host to the IPv4 or the
 * bracketed IPv6 rules, filling `error` when it refuses. No name is looked up and no socket is
 * opened here.
 */
#include "cli/serve/http/listen_address.h"

#include <charconv>

namespace ombrax {

namespace {

// The cap of five characters keeps the value far from overflow, and comparing `end` refuses
// trailing characters, as in "80x". `value` may have been written even when the result is false.
bool whole_number(std::string_view text, unsigned long max, unsigned long& value) {
    if (text.empty() || text.size() > 5) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value <= max;
}

bool ipv4_address(std::string_view text) {
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.');
        const std::string_view number = part < 3 ? text.substr(0, dot) : text;
        // The first three parts need a dot after them and the last must have none, so "1.2.3" and
        // "1.2.3.4.5" both fail here.
        if ((part < 3) == (dot == std::string_view::npos)) {
            return false;
        }
        unsigned long value = 0;
        if (number.size() > 3 || !whole_number(number, 255, value)) {
            return false;
        }
        text.remove_prefix(part < 3 ? dot + 1 : text.size());
    }
    return true;
}

// Hexadecimal groups and colons (an IPv4 tail allowed); the system checks the rest when binding.
bool ipv6_address(std::string_view text) {
    return !text.empty() && text.find(':') != std::string_view::npos &&
           text.find_first_not_of("0123456789abcdefABCDEF:.") == std::string_view::npos;
}

}  // namespace

std::optional<ListenAddress> ListenAddress::parse(std::string_view text, std::string& error) {
    // The last colon, since an IPv6 host holds colons itself: "[::1]" without a port leaves "1]"
    // as the port and is refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        error = "give HOST:PORT, e.g. 127.0.0.1:8613";
        return std::nullopt;
    }
    ListenAddress address;
    std::string_view host = text.substr(0, colon);
    unsigned long port = 0;
    if (!whole_number(text.substr(colon + 1), 65535, port)) {
        error = "the port must be a number from 0 to 65535";
        return std::nullopt;
    }
    address.port = static_cast<std::uint16_t>(port);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        address.ipv6 = true;
    }
    if (address.ipv6 ? !ipv6_address(host) : !ipv4_address(host)) {
        error = "the host must be an IP address of this machine (127.0.0.1, 0.0.0.0, [::1])";
        return std::nullopt;
    }
    address.host = std::string(host);
    return address;
}

bool ListenAddress::loopback() const {
    return ipv6 ? host == "::1" : host.starts_with("127.");
}

std::string ListenAddress::text(std::uint16_t bound_port) const {
    const std::string shown = ipv6 ? "[" + host + "]" : host;
    return shown + ":" + std::to_string(bound_port);
}

}  // namespace ombrax
