#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/serve/http/http_request.h"
#include "cli/serve/http/listen_address.h"
#include "cli/serve/prometheus/metrics_endpoint.h"

namespace ombrax {

namespace {

using Outcome = HttpRequestHead::Outcome;

TEST(HttpRequestHead, ReadsWhatRealClientsSend) {
    struct Case {
        const char* bytes;
        Outcome outcome;
        const char* path;
        bool keep_alive;
    };
    for (const Case& c : {
             Case{"GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n", Outcome::request, "/metrics", true},
             Case{"GET /metrics?x=1 HTTP/1.1\r\nconnection: Close\r\n\r\n", Outcome::request,
                  "/metrics", false},
             Case{"GET /metrics HTTP/1.0\r\n\r\n", Outcome::request, "/metrics", false},
             Case{"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", Outcome::request, "/", true},
             Case{"GET http://lab1:8613/metrics HTTP/1.1\r\n\r\n", Outcome::request, "/metrics",
                  true},
             Case{"GET http://lab1:8613 HTTP/1.1\r\n\r\n", Outcome::request, "/", true},
             Case{"OPTIONS * HTTP/1.1\r\n\r\n", Outcome::request, "*", true},
             Case{"\r\nGET / HTTP/1.1\n\n", Outcome::request, "/", true},  // bare LF, a stray CRLF
             Case{"POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody", Outcome::request, "/", false},
             Case{"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", Outcome::request, "/",
                  false},
             Case{"GET / HTTP/1.1\r\nHost: a\r\n", Outcome::incomplete, "", true},
             Case{"GET / HTTP/2.0\r\n\r\n", Outcome::bad_version, "", true},
             Case{"GET /\r\n\r\n", Outcome::bad, "", true},
             Case{"GET metrics HTTP/1.1\r\n\r\n", Outcome::bad, "", true},
             Case{"G(T / HTTP/1.1\r\n\r\n", Outcome::bad, "", true},
             Case{"GET / HTTP/1.1\r\n folded: x\r\n\r\n", Outcome::bad, "", true},
             Case{"GET / HTTP/1.1\r\nContent-Length: x\r\n\r\n", Outcome::bad, "", true},
             Case{"GET / HTTP/1.1\r\nX: a\x01b\r\n\r\n", Outcome::bad, "", true},
             Case{"GET / HTTP/1.1\r\nX: a\x7f\r\n\r\n", Outcome::bad, "", true},
             Case{"GET / HTTP/1.1\r\nX: a\tb\r\n\r\n", Outcome::request, "/", true},
         }) {
        const HttpRequestHead head = read_request_head(c.bytes);
        EXPECT_EQ(head.outcome, c.outcome) << c.bytes;
        if (c.outcome == Outcome::request) {
            EXPECT_EQ(head.request.path, c.path) << c.bytes;
            EXPECT_EQ(head.request.keep_alive, c.keep_alive) << c.bytes;
        }
    }
    // A NUL in a header value.
    const char with_nul[] = "GET / HTTP/1.1\r\nX: a\0b\r\n\r\n";
    EXPECT_EQ(read_request_head(std::string_view(with_nul, sizeof with_nul - 1)).outcome,
              Outcome::bad);
    // The first of pipelined requests, and where the next begins.
    const std::string two = "GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n";
    const HttpRequestHead first = read_request_head(two);
    ASSERT_EQ(first.outcome, Outcome::request);
    EXPECT_EQ(read_request_head(std::string_view(two).substr(first.length)).request.path, "/b");
    // At exactly the longest head's size a head is still incomplete; a byte more, too large.
    const std::string start = "GET / HTTP/1.1\r\nX: ";
    EXPECT_EQ(read_request_head(start + std::string(kLongestHead - start.size(), 'a')).outcome,
              Outcome::incomplete);
    EXPECT_EQ(read_request_head(start + std::string(kLongestHead + 1 - start.size(), 'a')).outcome,
              Outcome::too_large);
    // A head that never ends is cut off at its limit, not buffered for ever.
    EXPECT_EQ(read_request_head("GET / HTTP/1.1\r\nX: " + std::string(kLongestHead, 'a')).outcome,
              Outcome::too_large);
}

TEST(MetricsAnswer, PathsAndMethods) {
    const auto text = [] { return std::string("metric 1\n"); };
    struct Case {
        const char* method;
        const char* path;
        int status;
    };
    for (const Case& c :
         {Case{"GET", "/metrics", 200}, Case{"HEAD", "/metrics", 200}, Case{"GET", "/", 200},
          Case{"HEAD", "/", 200}, Case{"GET", "/favicon.ico", 404}, Case{"POST", "/metrics", 405},
          Case{"OPTIONS", "*", 204}, Case{"OPTIONS", "/metrics", 204}, Case{"GET", "*", 404}}) {
        HttpRequest request;
        request.method = c.method;
        request.path = c.path;
        EXPECT_EQ(metrics_answer(request, text).status, c.status) << c.method << ' ' << c.path;
    }
}

TEST(ListenAddress, TheEndsOfItsRanges) {
    std::string error;
    const std::optional<ListenAddress> top = ListenAddress::parse("0.0.0.0:65535", error);
    ASSERT_TRUE(top) << error;
    EXPECT_EQ(top->port, 65535);
    EXPECT_EQ(top->text(top->port), "0.0.0.0:65535");
    EXPECT_TRUE(ListenAddress::parse("255.255.255.255:0", error));
    for (const char* refused :
         {"0.0.0.0:65536", "256.0.0.1:1", "127.0.0.1:-1", "lab1:8613", ":1"}) {
        EXPECT_FALSE(ListenAddress::parse(refused, error)) << refused;
    }
}

std::size_t open_descriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// IPv6 too, and every descriptor given back when the endpoint goes.
TEST(MetricsEndpoint, ListensOnIpv4AndIpv6AndClosesEverythingItOpened) {
    const std::size_t before = open_descriptors();
    for (const char* asked : {"127.0.0.1:0", "[::1]:0"}) {
        std::string error;
        const std::optional<ListenAddress> address = ListenAddress::parse(asked, error);
        ASSERT_TRUE(address) << error;
        std::optional<MetricsEndpoint> endpoint;
        try {
            endpoint.emplace(*address, [] { return std::string("metric 1\n"); });
        } catch (const ListenFailed& failed) {
            if (address->ipv6) {
                GTEST_SKIP() << "no IPv6 loopback here: " << failed.what();
            }
            FAIL() << failed.what();
        }
        EXPECT_NE(endpoint->bound_address().find(address->ipv6 ? "[::1]:" : "127.0.0.1:"),
                  std::string::npos);
        EXPECT_GT(open_descriptors(), before);
        endpoint.reset();
        EXPECT_EQ(open_descriptors(), before) << asked;
    }
}

// `receive_buffer`: the client's (0: the system's), set before it connects.
int connected_to(const std::string& address, int receive_buffer = 0) {
    const std::size_t colon = address.rfind(':');
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(std::stoi(address.substr(colon + 1))));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receive_buffer > 0) {
        ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    }
    EXPECT_EQ(::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target), 0);
    return socket;
}

// Past the most connections, the one idle longest makes room: a scrape gets in however many
// idle sockets are held.
TEST(MetricsEndpoint, IdleSocketsPastTheLimitMakeRoomForAScrape) {
    std::string error;
    HttpServer::Limits limits;
    limits.most_connections = 4;
    const MetricsEndpoint endpoint(
        *ListenAddress::parse("127.0.0.1:0", error), [] { return std::string("metric 1\n"); },
        limits);
    std::vector<int> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(connected_to(endpoint.bound_address()));
    }
    const int scrape = connected_to(endpoint.bound_address());
    const std::string request = "GET /metrics HTTP/1.1\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(scrape, request.data(), request.size(), 0),
              static_cast<ssize_t>(request.size()));
    std::string answer;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::recv(scrape, buffer, sizeof buffer, 0)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer;
    EXPECT_TRUE(answer.ends_with("\r\n\r\nmetric 1\n")) << answer;
    ::close(scrape);
    for (const int socket : idle) {
        ::close(socket);
    }
}

void send_text(int socket, const std::string& text) {
    ASSERT_EQ(::send(socket, text.data(), text.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(text.size()));
}

// What arrives until the server closes the connection (or `longest` passes, or `until` has
// come), and whether it closed.
struct Received {
    std::string bytes;
    bool closed = false;
};
Received receive(int socket, std::chrono::milliseconds longest, const std::string& until = {}) {
    Received got;
    const auto deadline = std::chrono::steady_clock::now() + longest;
    char buffer[65536];
    while (until.empty() || got.bytes.find(until) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{socket, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        const ssize_t read = ::recv(socket, buffer, sizeof buffer, 0);
        if (read <= 0) {
            got.closed = true;
            break;
        }
        got.bytes.append(buffer, static_cast<std::size_t>(read));
    }
    return got;
}

const std::string kGet = "GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n";

// The head's time-out is the head's: a whole request stops it, and a connection idle between
// requests waits for the idle time-out, however long the head's time-out is.
TEST(HttpServerLimits, AHeadInPartsThenAPauseLongerThanTheHeadsTimeOutIsStillAnswered) {
    std::string error;
    HttpServer::Limits limits;
    limits.head_timeout = std::chrono::milliseconds(300);
    limits.idle_timeout = std::chrono::seconds(10);
    const MetricsEndpoint endpoint(
        *ListenAddress::parse("127.0.0.1:0", error), [] { return std::string("metric 1\n"); },
        limits);
    const int client = connected_to(endpoint.bound_address());
    send_text(client, kGet.substr(0, 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    send_text(client, kGet.substr(20));
    EXPECT_NE(receive(client, std::chrono::seconds(5), "metric 1\n").bytes.find("200 OK"),
              std::string::npos);
    // Longer than the head's time-out and than the second the server's checks may wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    send_text(client, kGet);
    const Received second = receive(client, std::chrono::seconds(5), "metric 1\n");
    EXPECT_NE(second.bytes.find("200 OK"), std::string::npos) << "closed: " << second.closed;
    ::close(client);
}

// Past the most connections the one idle longest goes: with four, a fifth closes the first;
// one just answered is no idle one.
TEST(HttpServerLimits, ThePastTheLimitEvictionClosesTheConnectionIdleLongest) {
    std::string error;
    HttpServer::Limits limits;
    limits.most_connections = 4;
    const MetricsEndpoint endpoint(
        *ListenAddress::parse("127.0.0.1:0", error), [] { return std::string("metric 1\n"); },
        limits);
    std::vector<int> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(connected_to(endpoint.bound_address()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The second is answered: now the first is idle longest, then the third.
    send_text(held[1], kGet);
    ASSERT_NE(receive(held[1], std::chrono::seconds(5), "metric 1\n").bytes.find("200 OK"),
              std::string::npos);
    held.push_back(connected_to(endpoint.bound_address()));
    EXPECT_TRUE(receive(held[0], std::chrono::seconds(5)).closed) << "the first stays";
    held.push_back(connected_to(endpoint.bound_address()));
    EXPECT_TRUE(receive(held[2], std::chrono::seconds(5)).closed) << "the third stays";
    send_text(held[1], kGet);
    EXPECT_NE(receive(held[1], std::chrono::seconds(5), "metric 1\n").bytes.find("200 OK"),
              std::string::npos)
        << "the connection just answered was closed";
    for (const int socket : held) {
        ::close(socket);
    }
}

// A client that takes nothing of an 8 MiB answer for longer than the send time-out loses its
// connection, rather than holding the answer for ever.
TEST(HttpServerLimits, ASlowReaderIsDroppedAfterTheSendTimeOut) {
    std::string error;
    HttpServer::Limits limits;
    limits.send_timeout = std::chrono::milliseconds(300);
    const std::string big(std::size_t{8} * 1024 * 1024, 'x');
    const MetricsEndpoint endpoint(
        *ListenAddress::parse("127.0.0.1:0", error), [&big] { return big; }, limits);
    const int client = connected_to(endpoint.bound_address(), 4096);
    send_text(client, kGet);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const Received got = receive(client, std::chrono::seconds(5));
    EXPECT_TRUE(got.closed) << got.bytes.size() << " bytes";
    EXPECT_LT(got.bytes.size(), big.size()) << "the whole answer was held for the slow reader";
    ::close(client);
}

// HEAD with "Connection: close": the length of the body it leaves out, that header, and the
// connection's end right after the blank line.
TEST(HttpServerLimits, AHeadRequestToCloseSaysSoAndEndsAtTheBlankLine) {
    std::string error;
    const MetricsEndpoint endpoint(*ListenAddress::parse("127.0.0.1:0", error),
                                   [] { return std::string("metric 1\n"); });
    const int client = connected_to(endpoint.bound_address());
    send_text(client, "HEAD /metrics HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    const Received got = receive(client, std::chrono::seconds(5));
    EXPECT_TRUE(got.closed);
    EXPECT_TRUE(got.bytes.starts_with("HTTP/1.1 200 OK\r\n")) << got.bytes;
    EXPECT_NE(got.bytes.find("\r\nConnection: close\r\n"), std::string::npos) << got.bytes;
    EXPECT_NE(got.bytes.find("\r\nContent-Length: 9\r\n"), std::string::npos) << got.bytes;
    EXPECT_TRUE(got.bytes.ends_with("\r\n\r\n")) << got.bytes;
    ::close(client);
}

// A text of about a scrape's size.
std::string scrape_text() {
    std::string text;
    while (text.size() < 12'000) {
        text += "ombrax_temperature_celsius{board=\"1-2\"} 23.0625\n";
    }
    return text;
}

std::size_t count_of(const std::string& bytes, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = bytes.find(what); at != std::string::npos;
         at = bytes.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

// A thousand short requests in one write, their answers past the megabyte that holds further
// requests back: every one answered, none left waiting for a byte that never comes.
TEST(HttpServerFaults, PipelinedRequestsPastAMegabyteOfAnswersAreAllAnswered) {
    std::string error;
    const std::string text = scrape_text();
    const MetricsEndpoint endpoint(*ListenAddress::parse("127.0.0.1:0", error),
                                   [&text] { return text; });
    const int client = connected_to(endpoint.bound_address());
    std::string requests;
    for (int i = 0; i < 1000; ++i) {
        requests += kGet;
    }
    std::thread writer([&] { send_text(client, requests); });
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (count_of(got, "HTTP/1.1 200 OK") < 1000 && std::chrono::steady_clock::now() < deadline) {
        got += receive(client, std::chrono::milliseconds(500), "").bytes;
    }
    writer.join();
    EXPECT_EQ(count_of(got, "HTTP/1.1 200 OK"), 1000u);
    ::close(client);
}

// A head that never ends is answered 408 before its connection closes.
TEST(HttpServerFaults, AHeadThatNeverEndsIsAnswered408) {
    std::string error;
    HttpServer::Limits limits;
    limits.head_timeout = std::chrono::milliseconds(300);
    const MetricsEndpoint endpoint(
        *ListenAddress::parse("127.0.0.1:0", error), [] { return std::string("metric 1\n"); },
        limits);
    const int client = connected_to(endpoint.bound_address());
    send_text(client, "GET /metrics HTTP/1.1\r\nHost: a\r\n");
    const Received got = receive(client, std::chrono::seconds(5));
    EXPECT_TRUE(got.closed);
    EXPECT_TRUE(got.bytes.starts_with("HTTP/1.1 408 Request Timeout\r\n")) << got.bytes;
    EXPECT_NE(got.bytes.find("\r\nConnection: close\r\n"), std::string::npos) << got.bytes;
    ::close(client);
}

// Sockets made before the descriptors run out, connected after (a connect takes none).
int unconnected_socket() {
    return ::socket(AF_INET, SOCK_STREAM, 0);
}
void connect_socket(int socket, const std::string& address) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port =
        htons(static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1))));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target), 0);
}

// Every descriptor of the process taken but `left` (the rest of the program's files, say).
class TakenDescriptors {
  public:
    explicit TakenDescriptors(std::size_t left) {
        for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0; fd = ::open("/dev/null", O_RDONLY)) {
            taken_.push_back(fd);
        }
        for (std::size_t i = 0; i < left && !taken_.empty(); ++i) {
            ::close(taken_.back());
            taken_.pop_back();
        }
    }
    ~TakenDescriptors() { give_back(); }
    void give_back() {
        for (const int fd : taken_) {
            ::close(fd);
        }
        taken_.clear();
    }

  private:
    std::vector<int> taken_;
};

double cpu_seconds() {
    rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    return static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
           static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}

// No descriptor free with a client waiting: the listener rests rather than spin on a queue it
// cannot take (a spin is a whole core); once descriptors are back, the client is answered. With
// one free, the client taken is answered, not closed to make room for the next.
TEST(HttpServerFaults, OutOfDescriptorsTheListenerRestsAndTheClientTakenIsAnswered) {
    std::string error;
    const MetricsEndpoint endpoint(*ListenAddress::parse("127.0.0.1:0", error),
                                   [] { return std::string("metric 1\n"); });
    {
        const int waiting = unconnected_socket();
        TakenDescriptors taken(0);
        connect_socket(waiting, endpoint.bound_address());
        send_text(waiting, kGet);
        const double before = cpu_seconds();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_LT(cpu_seconds() - before, 0.5) << "the server spun on its listener";
        taken.give_back();
        EXPECT_NE(receive(waiting, std::chrono::seconds(5), "metric 1\n").bytes.find("200 OK"),
                  std::string::npos);
        ::close(waiting);
    }
    {
        const int first = unconnected_socket();
        const int second = unconnected_socket();
        TakenDescriptors taken(1);
        connect_socket(first, endpoint.bound_address());
        connect_socket(second, endpoint.bound_address());  // taken: the last one, then none
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        send_text(first, kGet);
        const Received answered = receive(first, std::chrono::seconds(5), "metric 1\n");
        EXPECT_NE(answered.bytes.find("200 OK"), std::string::npos)
            << "the client just taken was closed: " << answered.closed;
        taken.give_back();
        ::close(first);
        ::close(second);
    }
}

// A poll() that fails (its table past the descriptors allowed) is told once, and the server
// serves again once it can.
TEST(HttpServerFaults, AFailedPollIsToldAndTheServerGoesOn) {
    std::string error;
    std::mutex told_mutex;
    std::vector<std::string> told;
    HttpServer::Limits limits;
    limits.told = [&](const std::string& line) {
        const std::lock_guard lock(told_mutex);
        told.push_back(line);
    };
    const MetricsEndpoint endpoint(
        *ListenAddress::parse("127.0.0.1:0", error), [] { return std::string("metric 1\n"); },
        limits);
    std::vector<int> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(connected_to(endpoint.bound_address()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    rlimit before{};
    ::getrlimit(RLIMIT_NOFILE, &before);
    rlimit low = before;
    low.rlim_cur = 4;  // fewer than the server polls: poll() fails with EINVAL
    ::setrlimit(RLIMIT_NOFILE, &low);
    const int one = 1;
    ::setsockopt(held[0], SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    send_text(held[0], kGet);  // wakes it
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::setrlimit(RLIMIT_NOFILE, &before);
    {
        const std::lock_guard lock(told_mutex);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].starts_with("the HTTP server cannot wait for its connections ("))
            << told[0];
    }
    EXPECT_NE(receive(held[0], std::chrono::seconds(5), "metric 1\n").bytes.find("200 OK"),
              std::string::npos);
    for (const int socket : held) {
        ::close(socket);
    }
}

TEST(MetricsEndpoint, APortInUseIsToldWithTheSystemsCause) {
    std::string error;
    const ListenAddress any = *ListenAddress::parse("127.0.0.1:0", error);
    const MetricsEndpoint first(any, [] { return std::string(); });
    const ListenAddress same = *ListenAddress::parse(first.bound_address(), error);
    try {
        const MetricsEndpoint second(same, [] { return std::string(); });
        FAIL() << "a port in use was listened on";
    } catch (const ListenFailed& failed) {
        EXPECT_EQ(std::string(failed.what()),
                  "cannot listen on " + first.bound_address() + ": Address already in use");
    }
}

}  // namespace

}  // namespace ombrax
