#include "cli/serve_command.h"

namespace ombrax {

// A build without serve's libraries (the Prometheus client library, libmosquitto, or both).
int run_serve(const CliOptions& /*options*/, ServeSystem& /*system*/, std::ostream& /*out*/,
              std::ostream& err) {
    err << "ombrax-cli: serve is not available in this build (it was built without the "
           "Prometheus client library and libmosquitto)\n"
        << std::flush;
    return kExitUsage;
}

}  // namespace ombrax
