// serve's HTTP server beside GNU libmicrohttpd, on the cases that decide which serves /metrics:
// keep-alive, pipelining past a megabyte, scrapes while 64 idle sockets are held, slowloris past
// the connection limit, every descriptor taken, and wrk's rate and p99. Both answer the same
// text on loopback with the same limits (512 connections); the figures are printed side by side.
//
// Usage: http_servers_compared [cases...]   (default: every case; wrk must be on PATH for "rate")
#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/serve/http/listen_address.h"
#include "cli/serve/prometheus/metrics_endpoint.h"

using namespace ombrax;
using Clock = std::chrono::steady_clock;

namespace {

// A scrape's worth of text: 40 boards' series.
std::string metrics_text() {
    std::string text;
    for (int board = 0; text.size() < 12'000; ++board) {
        text += "ombrax_temperature_celsius{board=\"1-" + std::to_string(board) + "\"} 23.0625\n";
    }
    return text;
}

class Server {
  public:
    virtual ~Server() = default;
    virtual std::uint16_t port() const = 0;
};

class OurServer final : public Server {
  public:
    explicit OurServer(const std::string& text) {
        std::string error;
        endpoint_ = std::make_unique<MetricsEndpoint>(*ListenAddress::parse("127.0.0.1:0", error),
                                                      [text] { return text; });
        port_ = static_cast<std::uint16_t>(std::stoi(
            endpoint_->bound_address().substr(endpoint_->bound_address().rfind(':') + 1)));
    }
    std::uint16_t port() const override { return port_; }

  private:
    std::unique_ptr<MetricsEndpoint> endpoint_;
    std::uint16_t port_ = 0;
};

// libmicrohttpd as its manual has an exporter use it: one internal thread on epoll, the same
// connection limit, the idle time-out as its only one (it has no head time-out).
class MhdServer final : public Server {
  public:
    explicit MhdServer(const std::string& text) : text_(text) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        daemon_ = MHD_start_daemon(
            MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL, 0, nullptr, nullptr,
            &MhdServer::answer, this, MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),
            MHD_OPTION_CONNECTION_LIMIT, 512U, MHD_OPTION_CONNECTION_TIMEOUT, 300U, MHD_OPTION_END);
        if (daemon_ == nullptr) {
            std::fprintf(stderr, "libmicrohttpd did not start\n");
            std::exit(1);
        }
        port_ = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT)->port;
        response_ =
            MHD_create_response_from_buffer(text_.size(), text_.data(), MHD_RESPMEM_PERSISTENT);
        MHD_add_response_header(response_, "Content-Type", "text/plain; version=0.0.4");
    }
    ~MhdServer() override {
        MHD_stop_daemon(daemon_);
        MHD_destroy_response(response_);
    }
    std::uint16_t port() const override { return port_; }

  private:
    static MHD_Result answer(void* self, MHD_Connection* connection, const char* /*url*/,
                             const char* /*method*/, const char* /*version*/,
                             const char* /*upload*/, size_t* upload_size, void** state) {
        // Its manual's way: the first call sees the head only; an answer queued then, before
        // the request is wholly read, would end the connection.
        static int head_seen = 0;
        if (*state == nullptr) {
            *state = &head_seen;
            return MHD_YES;
        }
        *upload_size = 0;
        return MHD_queue_response(connection, MHD_HTTP_OK,
                                  static_cast<MhdServer*>(self)->response_);
    }

    std::string text_;
    MHD_Daemon* daemon_ = nullptr;
    MHD_Response* response_ = nullptr;
    std::uint16_t port_ = 0;
};

int connect_to(std::uint16_t port) {
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (client < 0 ||
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (client >= 0) {
            ::close(client);
        }
        return -1;
    }
    return client;
}

std::size_t whole_answers(const std::string& got, const std::string& text) {
    std::size_t whole = 0;
    for (std::size_t at = got.find(text); at != std::string::npos;
         at = got.find(text, at + text.size())) {
        ++whole;
    }
    return whole;
}

// What arrives within `longest`, until `count` answers have come or the server closes. Each
// read is searched for answers from where the last search ended, not from the start.
std::string receive(int client, std::chrono::milliseconds longest, std::size_t count,
                    const std::string& text) {
    std::string got;
    std::size_t answers = 0;
    std::size_t searched = 0;  // no answer ends before this
    const auto deadline = Clock::now() + longest;
    char buffer[65536];
    while (answers < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{client, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        const ssize_t read = ::recv(client, buffer, sizeof buffer, 0);
        if (read <= 0) {
            break;
        }
        got.append(buffer, static_cast<std::size_t>(read));
        for (std::size_t at = got.find(text, searched); at != std::string::npos;
             at = got.find(text, searched)) {
            ++answers;
            searched = at + text.size();
        }
    }
    return got;
}

const std::string kGet = "GET /metrics HTTP/1.1\r\nHost: lab\r\n\r\n";
const std::string kGetClose = "GET /metrics HTTP/1.1\r\nHost: lab\r\nConnection: close\r\n\r\n";

// Milliseconds of one scrape on a new connection; negative when it was not answered in `longest`.
double scrape_ms(std::uint16_t port, const std::string& text,
                 std::chrono::milliseconds longest = std::chrono::seconds(3)) {
    const auto begun = Clock::now();
    const int client = connect_to(port);
    if (client < 0) {
        return -1;
    }
    ::send(client, kGetClose.data(), kGetClose.size(), MSG_NOSIGNAL);
    const std::string got = receive(client, longest, 1, text);
    ::close(client);
    return whole_answers(got, text) == 1
               ? std::chrono::duration<double, std::milli>(Clock::now() - begun).count()
               : -1;
}

std::string keep_alive(const Server& server, const std::string& text) {
    const int client = connect_to(server.port());
    std::size_t whole = 0;
    for (int i = 0; i < 300; ++i) {
        ::send(client, kGet.data(), kGet.size(), MSG_NOSIGNAL);
        whole += whole_answers(receive(client, std::chrono::seconds(2), 1, text), text);
    }
    ::close(client);
    return std::to_string(whole) + " of 300";
}

std::string pipelined(const Server& server, const std::string& text) {
    const int client = connect_to(server.port());
    std::string all;
    for (int i = 0; i < 1000; ++i) {
        all += kGet;
    }
    std::thread writer([&] { ::send(client, all.data(), all.size(), MSG_NOSIGNAL); });
    const std::string got = receive(client, std::chrono::seconds(5), 1000, text);
    writer.join();
    ::close(client);
    return std::to_string(whole_answers(got, text)) + " of 1000 (" +
           std::to_string(got.size() / 1024) + " KiB)";
}

std::string idle_sockets(const Server& server, const std::string& text) {
    std::vector<int> idle;
    for (int i = 0; i < 64; ++i) {
        idle.push_back(connect_to(server.port()));
    }
    std::vector<double> times;
    int failed = 0;
    for (int i = 0; i < 20; ++i) {
        const double ms = scrape_ms(server.port(), text);
        ms < 0 ? ++failed : (times.push_back(ms), 0);
    }
    for (const int socket : idle) {
        ::close(socket);
    }
    std::sort(times.begin(), times.end());
    char said[96];
    std::snprintf(said, sizeof said, "median %.2f ms, worst %.2f ms, %d failed",
                  times.empty() ? 0.0 : times[times.size() / 2], times.empty() ? 0.0 : times.back(),
                  failed);
    return said;
}

// 600 clients (past the limit of 512) each sending a head one header line a second: is a
// scrape answered 2 s, 6 s and 12 s in?
std::string slowloris(const Server& server, const std::string& text) {
    std::vector<int> slow;
    for (int i = 0; i < 600; ++i) {
        const int client = connect_to(server.port());
        if (client >= 0) {
            ::send(client, "GET /metrics HTTP/1.1\r\n", 23, MSG_NOSIGNAL);
            slow.push_back(client);
        }
    }
    std::string said;
    const auto begun = Clock::now();
    for (const int at : {2, 6, 12}) {
        while (Clock::now() - begun < std::chrono::seconds(at)) {
            for (const int client : slow) {
                ::send(client, "X-a: b\r\n", 8, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(900));
        }
        const double ms = scrape_ms(server.port(), text);
        char one[48];
        std::snprintf(
            one, sizeof one, "%s%ds: %s", said.empty() ? "" : ", ", at,
            ms < 0 ? "no answer" : (std::to_string(static_cast<int>(ms)) + " ms").c_str());
        said += one;
    }
    for (const int client : slow) {
        ::close(client);
    }
    return said;
}

double process_cpu_seconds() {
    rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    return static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
           static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}

// Every descriptor taken by the rest of the program (its boards' and logs' files, say) while
// clients wait to be accepted: the server's CPU over 3 s, then a scrape once descriptors are
// free again.
std::string descriptors(const std::function<std::unique_ptr<Server>()>& make,
                        const std::string& text) {
    const std::unique_ptr<Server> server = make();
    const std::uint16_t port = server->port();
    int ready[2];
    int go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1) {
            ::_exit(2);
        }
        std::vector<int> waiting;
        for (int i = 0; i < 5; ++i) {
            waiting.push_back(connect_to(port));  // into the listener's queue
        }
        byte = 1;
        if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) {
            ::_exit(2);
        }
        for (const int client : waiting) {
            ::close(client);
        }
        ::_exit(scrape_ms(port, text, std::chrono::seconds(5)) < 0 ? 1 : 0);
    }
    std::vector<int> taken;
    for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0; fd = ::open("/dev/null", O_RDONLY)) {
        taken.push_back(fd);
    }
    char byte = 1;
    if (::write(go[1], &byte, 1) != 1 || ::read(ready[0], &byte, 1) != 1) {
        return "the child did not connect";
    }
    const double cpu_before = process_cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double cpu = process_cpu_seconds() - cpu_before;
    for (const int fd : taken) {
        ::close(fd);
    }
    if (::write(go[1], &byte, 1) != 1) {
        return "the child went";
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    for (const int fd : {ready[0], ready[1], go[0], go[1]}) {
        ::close(fd);
    }
    char said[112];
    std::snprintf(
        said, sizeof said, "%.0f%% of a core while exhausted, then %s", cpu / 3.0 * 100,
        WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "a scrape answered" : "no scrape answered");
    return said;
}

std::string rate(const Server& server) {
    const std::string command =
        "wrk -t2 -c64 -d5s --latency http://127.0.0.1:" + std::to_string(server.port()) +
        "/metrics 2>&1";
    FILE* wrk = ::popen(command.c_str(), "r");
    if (wrk == nullptr) {
        return "no wrk";
    }
    std::string out;
    char line[512];
    while (std::fgets(line, sizeof line, wrk) != nullptr) {
        out += line;
    }
    ::pclose(wrk);
    const auto field = [&out](const std::string& key) {
        const std::size_t at = out.find(key);
        if (at == std::string::npos) {
            return std::string("?");
        }
        const std::size_t begin = out.find_first_not_of(" \t", at + key.size());
        return out.substr(begin, out.find_first_of(" \t\n", begin) - begin);
    };
    return field("Requests/sec:") + " requests/s, p99 " + field("99%");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> cases(argv + 1, argv + argc);
    if (cases.empty()) {
        cases = {"keep-alive", "pipelined", "idle", "slowloris", "descriptors", "rate"};
    }
    const std::string text = metrics_text();
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<Server>()>>> servers{
        {"ours", [&text] { return std::unique_ptr<Server>(std::make_unique<OurServer>(text)); }},
        {"libmicrohttpd",
         [&text] { return std::unique_ptr<Server>(std::make_unique<MhdServer>(text)); }},
    };
    if (cases.front() == "hold") {  // each server held for a look from outside
        for (const auto& [server_name, make] : servers) {
            const std::unique_ptr<Server> server = make();
            std::printf("%s on 127.0.0.1:%u\n", server_name, server->port());
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::seconds(10));
        }
        return 0;
    }
    for (const std::string& name : cases) {
        std::printf("%-12s", name.c_str());
        for (const auto& [server_name, make] : servers) {
            std::string said;
            if (name == "descriptors") {
                said = descriptors(make, text);
            } else {
                const std::unique_ptr<Server> server = make();
                said = name == "keep-alive"  ? keep_alive(*server, text)
                       : name == "pipelined" ? pipelined(*server, text)
                       : name == "idle"      ? idle_sockets(*server, text)
                       : name == "slowloris" ? slowloris(*server, text)
                       : name == "rate"      ? rate(*server)
                                             : "unknown case";
            }
            std::printf(" | %s: %s", server_name, said.c_str());
            std::fflush(stdout);
        }
        std::printf("\n");
    }
}
