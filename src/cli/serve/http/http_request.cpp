/*
 * Turns the raw bytes received on a connection into one parsed request head, or tells why there is
 * none. read_request_head first finds the blank line that ends the head, then checks the request
 * line, then walks the header lines; the first fault ends the reading with its outcome. The
 * helpers work on views into the caller's bytes, and only the method and path are copied out. No
 * state is kept between calls, so a head that arrives in pieces is read again from its start.
 */
#include "cli/serve/http/http_request.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace ombrax {

namespace {

// Sizes are compared first because std::equal reads as many characters of `b` as `a` has. The
// casts keep bytes above 0x7F from reaching std::tolower as negative values, which is undefined.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    // Empty or all blanks: without this return, substr would be given npos and throw.
    if (begin == std::string_view::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// True when the comma-separated list holds `token` (Connection: keep-alive, Upgrade).
bool lists(std::string_view list, std::string_view token) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        if (same_ignoring_case(trimmed(list.substr(0, comma)), token)) {
            return true;
        }
        // After the last item the whole rest is dropped: npos + 1 would wrap to 0 and the loop
        // would never end.
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
    return false;
}

// A method is a token: letters, digits and a few marks.
bool token(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

// The path of an origin-form or absolute-form target, without its query; empty when it is
// neither.
std::string_view target_path(std::string_view target) {
    if (target.size() > 7 && (same_ignoring_case(target.substr(0, 7), "http://") ||
                              same_ignoring_case(target.substr(0, 8), "https://"))) {
        const std::size_t authority = target.find("//") + 2;
        const std::size_t slash = target.find('/', authority);
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    if (!target.starts_with('/')) {
        return {};
    }
    return target.substr(0, target.find_first_of("?#"));
}

// The next line of `head` (without its CR LF or LF), `head` moved past it.
std::string_view next_line(std::string_view& head) {
    const std::size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace

HttpRequestHead read_request_head(std::string_view received) {
    HttpRequestHead found;
    // Empty lines before a request are allowed (a client's stray CR LF after a body).
    const std::size_t skipped = std::min(received.find_first_not_of("\r\n"), received.size());
    // When only line ends have come, the search gives npos, the minimum makes it the full size,
    // and `rest` is empty.
    std::string_view rest = received.substr(skipped);
    std::size_t end = std::string_view::npos;
    std::size_t end_length = 0;
    // A line end directly followed by another ends the head. In "GET / HTTP/1.1\r\n\r\n" the first
    // LF is at 15, so `end` is 16 and `end_length` 2: the head keeps its last line's own end, and
    // 18 bytes are consumed.
    for (std::size_t at = rest.find('\n'); at != std::string_view::npos;
         at = rest.find('\n', at + 1)) {
        if (at + 1 < rest.size() && rest[at + 1] == '\n') {
            end = at + 1;
            end_length = 1;
            break;
        }
        if (at + 2 < rest.size() && rest[at + 1] == '\r' && rest[at + 2] == '\n') {
            end = at + 1;
            end_length = 2;
            break;
        }
    }
    if (end == std::string_view::npos) {
        found.outcome = skipped + rest.size() > kLongestHead ? HttpRequestHead::Outcome::too_large
                                                             : HttpRequestHead::Outcome::incomplete;
        return found;
    }
    // A complete head can arrive in one piece and still be over the limit, so the size is checked
    // here too.
    if (skipped + end + end_length > kLongestHead) {
        found.outcome = HttpRequestHead::Outcome::too_large;
        return found;
    }
    found.length = skipped + end + end_length;
    std::string_view head = rest.substr(0, end);

    // GET /metrics HTTP/1.1
    const std::string_view request_line = next_line(head);
    const std::size_t first_space = request_line.find(' ');
    const std::size_t last_space = request_line.rfind(' ');
    // No space at all, or a single one: one of the three parts is missing.
    if (first_space == std::string_view::npos || first_space == last_space) {
        found.outcome = HttpRequestHead::Outcome::bad;
        return found;
    }
    const std::string_view method = request_line.substr(0, first_space);
    const std::string_view target =
        request_line.substr(first_space + 1, last_space - first_space - 1);
    const std::string_view version = request_line.substr(last_space + 1);
    // The target lies between the first and the last space, so a space inside it means the line
    // had more than three parts.
    if (!token(method) || target.empty() || target.find(' ') != std::string_view::npos ||
        !version.starts_with("HTTP/")) {
        found.outcome = HttpRequestHead::Outcome::bad;
        return found;
    }
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        found.outcome = HttpRequestHead::Outcome::bad_version;
        return found;
    }
    HttpRequest& request = found.request;
    request.method = std::string(method);
    request.http_1_0 = version == "HTTP/1.0";
    request.keep_alive = !request.http_1_0;
    // Only OPTIONS may ask for "*"; with another method target_path gives an empty path and the
    // request is bad.
    if (target == "*" && method == "OPTIONS") {
        request.path.assign(1, '*');
    } else {
        request.path = std::string(target_path(target));
        if (request.path.empty()) {
            found.outcome = HttpRequestHead::Outcome::bad;
            return found;
        }
    }

    while (!head.empty()) {
        const std::string_view line = next_line(head);
        const std::size_t colon = line.find(':');
        // The npos test must stay ahead of front(), which is undefined on an empty line. The token
        // check also refuses a blank between name and colon.
        if (colon == 0 || colon == std::string_view::npos || line.front() == ' ' ||
            line.front() == '\t' || !token(line.substr(0, colon))) {
            found.outcome = HttpRequestHead::Outcome::bad;  // no folded or nameless lines
            return found;
        }
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimmed(line.substr(colon + 1));
        // A field value is visible characters, blanks and tabs: a NUL or another control
        // character would read differently to whatever reads the value after us.
        if (std::any_of(value.begin(), value.end(), [](char c) {
                const auto byte = static_cast<unsigned char>(c);
                return (byte < 0x20 && byte != '\t') || byte == 0x7F;
            })) {
            found.outcome = HttpRequestHead::Outcome::bad;
            return found;
        }
        if (same_ignoring_case(name, "Connection")) {
            // "close" is looked for first, so it wins over "keep-alive" in the same list.
            if (lists(value, "close")) {
                request.keep_alive = false;
            } else if (lists(value, "keep-alive")) {
                request.keep_alive = true;
            }
        } else if (same_ignoring_case(name, "Content-Length")) {
            std::size_t length = 0;
            const auto [at, error] =
                std::from_chars(value.data(), value.data() + value.size(), length);
            // The number must fill the whole value: "12x", "-1", an empty value and one too large
            // for size_t are all bad.
            if (error != std::errc() || at != value.data() + value.size()) {
                found.outcome = HttpRequestHead::Outcome::bad;
                return found;
            }
            // Once set it stays, so a later length of 0 does not hide a body announced earlier.
            request.has_body = request.has_body || length > 0;
        } else if (same_ignoring_case(name, "Transfer-Encoding")) {
            request.has_body = true;
        }
    }
    // Done after all headers, so that it overrides "keep-alive" wherever that stood: the unread
    // body's bytes would otherwise be taken for the next request.
    if (request.has_body) {
        request.keep_alive = false;
    }
    found.outcome = HttpRequestHead::Outcome::request;
    return found;
}

}  // namespace ombrax
