#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/serve/http/http_request.h"
#include "cli/serve/http/listen_address.h"

namespace ombrax {

// The address could not be listened on; what() is one line naming the address and the cause.
class ListenFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One answer; the server adds its length and whether the connection stays.
struct HttpAnswer {
    int status = 200;
    std::string content_type;  // none for an answer without a body
    std::string body;          // left out for HEAD, its length still told
    std::string allow;         // the Allow header of a 405 or an OPTIONS answer
};

using HttpHandler = std::function<HttpAnswer(const HttpRequest&)>;

// A small HTTP/1.1 server on one thread of its own that never gives a thread to a connection:
// idle and slow sockets cost a descriptor and nothing else, so a scrape is answered however many
// of them are held. Keep-alive and pipelined requests are answered in order; an answer after
// which the connection ends says "Connection: close". Bounded: a head must end within
// `head_timeout` and kLongestHead bytes, an idle connection ends after `idle_timeout`, and past
// `most_connections` the one idle longest is closed for the newcomer.
class HttpServer {
  public:
    struct Limits {
        std::size_t most_connections = 512;
        std::chrono::milliseconds head_timeout = std::chrono::seconds(10);
        std::chrono::milliseconds idle_timeout = std::chrono::minutes(5);
        // An answer the client does not take within this ends its connection.
        std::chrono::milliseconds send_timeout = std::chrono::seconds(30);
        // Where the server tells what keeps it from serving for a while (none: not told).
        std::function<void(const std::string&)> told;
    };

    // Listens at once, then answers on its own thread with `handler`; throws ListenFailed.
    HttpServer(const ListenAddress& address, HttpHandler handler, Limits limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // The port bound: the one the system chose when 0 was asked for.
    std::uint16_t port() const { return port_; }

  private:
    struct Connection;

    void serve();
    void accept_all();
    // Closes the connection idle longest among those taken at least `taken_at_least` ago;
    // false when there is none such.
    bool close_longest_idle(std::chrono::steady_clock::duration taken_at_least);
    void receive(Connection& connection);
    // The requests whole in what was received, answered while the answers waiting are few.
    void take_requests(Connection& connection);
    void answer(Connection& connection, const HttpRequest* request, int error_status);
    void send_pending(Connection& connection);

    HttpHandler handler_;
    Limits limits_;
    int listener_ = -1;
    int wake_read_ = -1;
    int wake_write_ = -1;
    std::uint16_t port_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;
    // Out of descriptors with nothing to give back: the listener rests until then.
    std::optional<std::chrono::steady_clock::time_point> accepting_after_;
    bool poll_failed_told_ = false;
    std::thread thread_;
};

// "OK", "Not Found": the reason phrase of the statuses the server gives.
std::string_view http_reason(int status);

}  // namespace ombrax
