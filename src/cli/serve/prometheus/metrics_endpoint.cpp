#include "cli/serve/prometheus/metrics_endpoint.h"

#include <CivetServer.h>
#include <civetweb.h>
#include <netdb.h>
#include <prometheus/exposer.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

namespace ombrax {

namespace {

constexpr std::string_view kFrontPage =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head><meta charset=\"utf-8\"><title>Ombrax board exporter</title></head>\n"
    "<body>\n"
    "<h1>Ombrax board exporter</h1>\n"
    "<p>The temperature of every Ombrix evaluation board this machine serves, for "
    "Prometheus.</p>\n"
    "<p><a href=\"/metrics\">Metrics</a></p>\n"
    "</body>\n"
    "</html>\n";

// Answers "/" itself; every other path goes on to the metrics handler (or its 404).
extern "C" int answer_front_page(mg_connection* connection) {
    const mg_request_info* request = mg_get_request_info(connection);
    if (request == nullptr || request->local_uri == nullptr ||
        std::strcmp(request->local_uri, "/") != 0) {
        return 0;
    }
    mg_printf(connection,
              "HTTP/1.1 200 OK\r\n"
              "Content-Type: text/html; charset=utf-8\r\n"
              "Content-Length: %zu\r\n"
              "Connection: close\r\n\r\n",
              kFrontPage.size());
    if (std::strcmp(request->request_method, "HEAD") != 0) {
        mg_write(connection, kFrontPage.data(), kFrontPage.size());
    }
    return 200;
}

// Binds the address once with a socket of our own, for the system's own reason when it cannot
// be bound (the web server tells none). Empty when it can.
std::string why_not_bindable(const ListenAddress& address) {
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int error = ::getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(),
                                        &hints, &found);
        error != 0) {
        return ::gai_strerror(error);
    }
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, &::freeaddrinfo);
    const int probe = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return std::system_category().message(errno);
    }
    const int on = 1;
    ::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    std::string reason;
    if (::bind(probe, found->ai_addr, found->ai_addrlen) != 0) {
        reason = std::system_category().message(errno);
    }
    ::close(probe);
    return reason;
}

}  // namespace

MetricsEndpoint::MetricsEndpoint(const ListenAddress& address,
                                 const std::shared_ptr<prometheus::Collectable>& metrics) {
    const std::string asked = address.text(address.port);
    constexpr unsigned kIpv6Feature = 8;  // civetweb's feature bit
    if (address.ipv6 && mg_check_feature(kIpv6Feature) == 0) {
        throw ListenFailed("cannot listen on " + asked +
                           ": this system's web server library has no IPv6; give an IPv4 address");
    }
    if (const std::string reason = why_not_bindable(address); !reason.empty()) {
        throw ListenFailed("cannot listen on " + asked + ": " + reason);
    }
    CivetCallbacks callbacks;
    callbacks.begin_request = answer_front_page;
    try {
        exposer_ = std::make_unique<prometheus::Exposer>(asked, 2, &callbacks);
    } catch (const std::exception& error) {
        throw ListenFailed("cannot listen on " + asked + ": " + error.what());
    }
    exposer_->RegisterCollectable(metrics);
    const std::vector<int> ports = exposer_->GetListeningPorts();
    bound_address_ =
        address.text(ports.empty() ? address.port : static_cast<std::uint16_t>(ports.front()));
}

MetricsEndpoint::~MetricsEndpoint() = default;

}  // namespace ombrax
