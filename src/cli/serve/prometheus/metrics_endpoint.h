#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "cli/serve/prometheus/listen_address.h"

namespace prometheus {
class Collectable;
class Exposer;
}  // namespace prometheus

namespace ombrax {

// The address could not be listened on; what() is one line naming the address and the cause.
class ListenFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The HTTP side of `serve`: /metrics answers the collectable's metrics in Prometheus' text
// format, / a small page that links to them. Plain HTTP only: the web server's TLS does not work
// with this system's OpenSSL.
class MetricsEndpoint {
  public:
    // Listens at once; throws ListenFailed.
    MetricsEndpoint(const ListenAddress& address,
                    const std::shared_ptr<prometheus::Collectable>& metrics);
    ~MetricsEndpoint();
    MetricsEndpoint(const MetricsEndpoint&) = delete;
    MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

    // "127.0.0.1:8613", with the port bound (the one the system chose for port 0).
    const std::string& bound_address() const { return bound_address_; }

  private:
    std::unique_ptr<prometheus::Exposer> exposer_;
    std::string bound_address_;
};

}  // namespace ombrax
