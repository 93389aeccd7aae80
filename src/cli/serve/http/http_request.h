#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ombrax {

// The head of one HTTP/1.x request, as much of it as the metrics endpoint needs.
struct HttpRequest {
    std::string method;  // "GET", as sent (methods are case-sensitive)
    std::string path;    // "/metrics": the target's path, without its query; "*" for OPTIONS *
    bool http_1_0 = false;
    bool keep_alive = true;  // HTTP/1.1 unless "Connection: close"; 1.0 only with "keep-alive"
    // The request has a body (Content-Length above 0, or any Transfer-Encoding): the endpoint
    // reads none, so the connection ends after the answer.
    bool has_body = false;
};

// What reading a request's head out of the bytes received gives.
struct HttpRequestHead {
    enum class Outcome {
        incomplete,   // no end of the head yet: wait for more
        request,      // `request` holds it; `length` bytes of the input were its head
        bad,          // not HTTP/1.x: answer 400 and close
        too_large,    // the head passed kLongestHead without ending: answer 431 and close
        bad_version,  // HTTP/2 or another version: answer 505 and close
    };

    Outcome outcome = Outcome::incomplete;
    HttpRequest request;
    std::size_t length = 0;
};

// Longest request head taken, line ends included; real clients send under 1 KiB.
inline constexpr std::size_t kLongestHead = std::size_t{16} * 1024;

// Reads the first request head from `received`: origin-form ("/metrics?x") and absolute-form
// ("http://host:8613/metrics") targets alike, header names in any case, CRLF or bare LF line
// ends, empty lines before the request line skipped.
HttpRequestHead read_request_head(std::string_view received);

}  // namespace ombrax
