#pragma once

#include <functional>
#include <string>

#include "cli/serve/http/http_server.h"
#include "cli/serve/http/listen_address.h"

namespace ombrax {

// The HTTP side of `serve`: GET or HEAD of /metrics answers the metrics in Prometheus' text
// format, of / a small page that links to them; OPTIONS says what is allowed, other methods get
// 405 and other paths 404. Plain HTTP only.
class MetricsEndpoint {
  public:
    // Listens at once; throws ListenFailed. `metrics_text` is called on the server's thread for
    // every scrape.
    MetricsEndpoint(const ListenAddress& address, std::function<std::string()> metrics_text,
                    HttpServer::Limits limits = {});

    // "127.0.0.1:8613", with the port bound (the one the system chose for port 0).
    const std::string& bound_address() const { return bound_address_; }

  private:
    HttpServer server_;
    std::string bound_address_;
};

// The answer of the metrics endpoint to one request.
HttpAnswer metrics_answer(const HttpRequest& request,
                          const std::function<std::string()>& metrics_text);

}  // namespace ombrax
