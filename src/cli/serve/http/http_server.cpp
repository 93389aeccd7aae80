#include "cli/serve/http/http_server.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

namespace ombrax {

namespace {

using Clock = std::chrono::steady_clock;

// Past this much unsent, a connection's further requests wait until its client has taken it.
constexpr std::size_t kMostUnsent = std::size_t{1024} * 1024;
constexpr std::size_t kReadSize = std::size_t{16} * 1024;
constexpr int kListenBacklog = 128;
// Out of descriptors: how long the listener rests before it tries again (rather than spin on a
// listener that stays readable), and how long a connection is kept from making room once it is
// taken (so that it is not taken only to be dropped for the next).
constexpr auto kAcceptRest = std::chrono::milliseconds(100);
constexpr auto kJustTaken = std::chrono::milliseconds(500);
// A failed poll() (no memory for its table, say) is tried again after this.
constexpr auto kPollRetry = std::chrono::milliseconds(100);

std::string system_message(int error) {
    return std::system_category().message(error);
}

void close_descriptor(int& descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

}  // namespace

std::string_view http_reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 431:
            return "Request Header Fields Too Large";
        case 505:
            return "HTTP Version Not Supported";
        default:
            break;
    }
    return "Internal Server Error";
}

struct HttpServer::Connection {
    int descriptor = -1;
    std::string received;
    std::string unsent;
    Clock::time_point last_activity;              // the last byte that came or went
    Clock::time_point taken;                      // when it was accepted
    std::optional<Clock::time_point> head_begun;  // a request's first byte waits for its end
    bool ending = false;  // closed once the answers are sent; nothing more is read
};

HttpServer::HttpServer(const ListenAddress& address, HttpHandler handler, Limits limits)
    : handler_(std::move(handler)), limits_(std::move(limits)) {
    const std::string asked = address.text(address.port);
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int error = ::getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(),
                                        &hints, &found);
        error != 0) {
        throw ListenFailed("cannot listen on " + asked + ": " + ::gai_strerror(error));
    }
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, &::freeaddrinfo);
    listener_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        throw ListenFailed("cannot listen on " + asked + ": " + system_message(errno));
    }
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(listener_, found->ai_addr, found->ai_addrlen) != 0 ||
        ::listen(listener_, kListenBacklog) != 0) {
        const int error = errno;
        close_descriptor(listener_);
        throw ListenFailed("cannot listen on " + asked + ": " + system_message(error));
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ =
        ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port
                                          : reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
    int wake[2];
    if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        const int error = errno;
        close_descriptor(listener_);
        throw ListenFailed("cannot listen on " + asked + ": " + system_message(error));
    }
    wake_read_ = wake[0];
    wake_write_ = wake[1];
    thread_ = std::thread([this] { serve(); });
}

HttpServer::~HttpServer() {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = ::write(wake_write_, &stop, 1);
    thread_.join();
    for (const std::unique_ptr<Connection>& connection : connections_) {
        ::close(connection->descriptor);
    }
    close_descriptor(listener_);
    close_descriptor(wake_read_);
    close_descriptor(wake_write_);
}

void HttpServer::serve() {
    std::vector<pollfd> watched;
    for (;;) {
        watched.clear();
        watched.push_back({wake_read_, POLLIN, 0});
        const Clock::time_point before_poll = Clock::now();
        if (accepting_after_ && before_poll >= *accepting_after_) {
            accepting_after_.reset();
        }
        watched.push_back({listener_, static_cast<short>(accepting_after_ ? 0 : POLLIN), 0});
        for (const std::unique_ptr<Connection>& connection : connections_) {
            short events = 0;
            if (!connection->ending && connection->unsent.size() < kMostUnsent) {
                events |= POLLIN;
            }
            if (!connection->unsent.empty()) {
                events |= POLLOUT;
            }
            watched.push_back({connection->descriptor, events, 0});
        }
        // The timeouts are seconds long: a second's resolution is enough for them.
        const int wait_ms = accepting_after_ ? static_cast<int>(kAcceptRest.count()) : 1000;
        if (::poll(watched.data(), watched.size(), wait_ms) < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The HTTP side goes on: told once, tried again shortly.
            if (!poll_failed_told_ && limits_.told) {
                limits_.told("the HTTP server cannot wait for its connections (" +
                             system_message(errno) + "); it tries again");
            }
            poll_failed_told_ = true;
            std::this_thread::sleep_for(kPollRetry);
            continue;
        }
        poll_failed_told_ = false;
        if ((watched[0].revents & POLLIN) != 0) {
            return;
        }
        // The connections polled are the first ones; those accepted now come after them.
        const std::size_t polled = watched.size() - 2;
        for (std::size_t i = 0; i < polled; ++i) {
            Connection& connection = *connections_[i];
            const short events = watched[i + 2].revents;
            if ((events & (POLLIN | POLLHUP | POLLERR)) != 0 && !connection.ending) {
                receive(connection);
            }
            if ((events & POLLOUT) != 0 || (!connection.unsent.empty() && connection.ending)) {
                send_pending(connection);
                // Requests read while the answers waiting were many are answered now, not
                // after the next byte comes.
                take_requests(connection);
            }
            if ((events & POLLERR) != 0 && connection.unsent.empty()) {
                connection.ending = true;
            }
        }
        const Clock::time_point now = Clock::now();
        for (const std::unique_ptr<Connection>& connection : connections_) {
            const bool idle = connection->received.empty() && connection->unsent.empty();
            if (connection->head_begun && now - *connection->head_begun > limits_.head_timeout &&
                !connection->ending) {
                // A head that never ended is told so before its connection closes.
                connection->received.clear();
                connection->head_begun.reset();
                if (connection->unsent.empty()) {
                    answer(*connection, nullptr, 408);
                }
                connection->ending = true;
                connection->last_activity = now;  // the send time-out counts from here
                continue;
            }
            if ((idle && now - connection->last_activity > limits_.idle_timeout) ||
                (!connection->unsent.empty() &&
                 now - connection->last_activity > limits_.send_timeout)) {
                connection->unsent.clear();
                connection->ending = true;
            }
        }
        std::erase_if(connections_, [](const std::unique_ptr<Connection>& connection) {
            if (connection->ending && connection->unsent.empty()) {
                ::close(connection->descriptor);
                return true;
            }
            return false;
        });
        if ((watched[1].revents & POLLIN) != 0) {
            accept_all();
        }
    }
}

void HttpServer::accept_all() {
    for (;;) {
        const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0) {
            // Out of descriptors with a client waiting: the socket idle longest makes room, so
            // that the listener does not stay readable with nothing to take it.
            if (errno == EMFILE || errno == ENFILE) {
                if (close_longest_idle(kJustTaken)) {
                    continue;
                }
                // Nothing to give back (or only connections in use, or just taken): the
                // clients wait in the listener's queue rather than be taken and dropped.
                accepting_after_ = Clock::now() + kAcceptRest;
            }
            return;  // none waiting
        }
        if (connections_.size() >= limits_.most_connections) {
            // The newcomer is likelier to be a scrape than the socket idle longest.
            close_longest_idle(Clock::duration::zero());
        }
        auto connection = std::make_unique<Connection>();
        connection->descriptor = descriptor;
        connection->last_activity = Clock::now();
        connection->taken = connection->last_activity;
        connections_.push_back(std::move(connection));
    }
}

bool HttpServer::close_longest_idle(Clock::duration taken_at_least) {
    const Clock::time_point now = Clock::now();
    const auto longest_idle = std::min_element(
        connections_.begin(), connections_.end(), [&](const auto& a, const auto& b) {
            // Those taken too lately come last, as if never idle.
            const bool a_late = now - a->taken < taken_at_least;
            const bool b_late = now - b->taken < taken_at_least;
            return a_late != b_late ? b_late : a->last_activity < b->last_activity;
        });
    if (longest_idle == connections_.end() || now - (*longest_idle)->taken < taken_at_least) {
        return false;
    }
    ::close((*longest_idle)->descriptor);
    connections_.erase(longest_idle);
    return true;
}

void HttpServer::receive(Connection& connection) {
    char buffer[kReadSize];
    const ssize_t length = ::recv(connection.descriptor, buffer, sizeof buffer, 0);
    if (length < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            connection.unsent.clear();
            connection.ending = true;
        }
        return;
    }
    connection.last_activity = Clock::now();
    if (length == 0) {
        // The client has finished sending: what it asked for is still answered.
        connection.ending = true;
    } else {
        connection.received.append(buffer, static_cast<std::size_t>(length));
    }
    take_requests(connection);
}

void HttpServer::take_requests(Connection& connection) {
    while (!connection.received.empty() && connection.unsent.size() < kMostUnsent) {
        const HttpRequestHead head = read_request_head(connection.received);
        switch (head.outcome) {
            case HttpRequestHead::Outcome::incomplete:
                if (connection.ending) {
                    connection.received.clear();  // a head cut off: nothing to answer
                } else if (!connection.head_begun) {
                    connection.head_begun = connection.last_activity;
                }
                return;
            case HttpRequestHead::Outcome::request:
                connection.received.erase(0, head.length);
                connection.head_begun.reset();
                answer(connection, &head.request, 200);
                if (!head.request.keep_alive) {
                    connection.received.clear();
                    connection.ending = true;
                    return;
                }
                break;
            case HttpRequestHead::Outcome::bad:
            case HttpRequestHead::Outcome::too_large:
            case HttpRequestHead::Outcome::bad_version:
                connection.received.clear();
                connection.head_begun.reset();
                answer(connection, nullptr,
                       head.outcome == HttpRequestHead::Outcome::bad         ? 400
                       : head.outcome == HttpRequestHead::Outcome::too_large ? 431
                                                                             : 505);
                connection.ending = true;
                return;
        }
    }
    if (!connection.received.empty() && !connection.head_begun) {
        connection.head_begun = connection.last_activity;
    }
}

// The answer to `request`, or an error status for a request that could not be read.
void HttpServer::answer(Connection& connection, const HttpRequest* request, int error_status) {
    HttpAnswer answer;
    if (request != nullptr) {
        answer = handler_(*request);
    } else {
        answer.status = error_status;
        answer.content_type = "text/plain; charset=utf-8";
        answer.body = std::string(http_reason(error_status)) + "\n";
    }
    const bool stays = request != nullptr && request->keep_alive;
    std::string head =
        std::string(request != nullptr && request->http_1_0 ? "HTTP/1.0 " : "HTTP/1.1 ") +
        std::to_string(answer.status) + " " + std::string(http_reason(answer.status)) + "\r\n";
    if (!answer.content_type.empty()) {
        head += "Content-Type: " + answer.content_type + "\r\n";
    }
    if (!answer.allow.empty()) {
        head += "Allow: " + answer.allow + "\r\n";
    }
    if (answer.status != 204) {
        head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    }
    head +=
        stays ? (request->http_1_0 ? "Connection: keep-alive\r\n" : "") : "Connection: close\r\n";
    head += "\r\n";
    connection.unsent += head;
    if (request == nullptr || request->method != "HEAD") {
        connection.unsent += answer.body;
    }
}

void HttpServer::send_pending(Connection& connection) {
    while (!connection.unsent.empty()) {
        const ssize_t sent = ::send(connection.descriptor, connection.unsent.data(),
                                    connection.unsent.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                connection.unsent.clear();  // the client has gone
                connection.ending = true;
            }
            return;
        }
        connection.unsent.erase(0, static_cast<std::size_t>(sent));
        connection.last_activity = Clock::now();
    }
}

}  // namespace ombrax
