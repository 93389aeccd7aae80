/*
 * Turns one HTTP request into one answer, and puts that behind a listening server. metrics_answer
 * keeps no state and knows the metrics only as a callback, which it calls just for a GET or HEAD
 * of /metrics; MetricsEndpoint hands it to its HttpServer as the handler of every request.
 */
#include "cli/serve/prometheus/metrics_endpoint.h"

#include <string_view>
#include <utility>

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

// Prometheus' text exposition format.
constexpr std::string_view kMetricsType = "text/plain; version=0.0.4; charset=utf-8";
constexpr std::string_view kAllowed = "GET, HEAD, OPTIONS";

}  // namespace

HttpAnswer metrics_answer(const HttpRequest& request,
                          const std::function<std::string()>& metrics_text) {
    HttpAnswer answer;
    // "*" is the target of an OPTIONS request about the server as a whole, so it counts as known
    // here and is turned away below for every other method.
    const bool known = request.path == "/" || request.path == "/metrics" || request.path == "*";
    if (request.method == "OPTIONS") {
        answer.status = known ? 204 : 404;
        answer.allow = std::string(kAllowed);
        return answer;
    }
    if (!known || request.path == "*") {
        answer.status = 404;
        answer.content_type = "text/plain; charset=utf-8";
        answer.body = "Not found: the metrics are at /metrics\n";
        return answer;
    }
    // The path was judged first: POST /other gets 404, POST /metrics gets 405 with the allowed
    // methods.
    if (request.method != "GET" && request.method != "HEAD") {
        answer.status = 405;
        answer.allow = std::string(kAllowed);
        answer.content_type = "text/plain; charset=utf-8";
        answer.body = "Only GET and HEAD are answered here\n";
        return answer;
    }
    if (request.path == "/") {
        answer.content_type = "text/html; charset=utf-8";
        answer.body = std::string(kFrontPage);
    } else {
        // HEAD comes through here like GET, so it also has the metrics text made.
        answer.content_type = std::string(kMetricsType);
        answer.body = metrics_text();
    }
    return answer;
}

// server_ has to be built before bound_address_, whose text needs the port that was bound.
MetricsEndpoint::MetricsEndpoint(const ListenAddress& address,
                                 std::function<std::string()> metrics_text,
                                 HttpServer::Limits limits)
    : server_(
          address,
          [text = std::move(metrics_text)](const HttpRequest& request) {
              return metrics_answer(request, text);
          },
          std::move(limits)),
      bound_address_(address.text(server_.port())) {}

}  // namespace ombrax
