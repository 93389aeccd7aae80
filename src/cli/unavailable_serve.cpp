#include "cli/serve_command.h"

namespace ombrax {

// A build without the Prometheus client library.
int run_serve(const CliOptions& /*options*/, ServeSystem& /*system*/, std::ostream& /*out*/,
              std::ostream& err) {
    err << "ombrax-cli: serve is not available in this build (it has no Prometheus client "
           "library)\n"
        << std::flush;
    return kExitUsage;
}

}  // namespace ombrax
