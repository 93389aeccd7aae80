#include "cli/serve/serving.h"

#include "cli/diagnostics.h"
#include "cli/exit_status.h"

namespace ombrax {

// A build without serve's libraries (the Prometheus client library, libmosquitto, or both).
const bool kServeAvailable = false;

int run_serve(const GlobalOptions& /*global*/, const ServeOptions& /*options*/,
              ServeSystem& /*system*/, std::ostream& /*out*/, std::ostream& err) {
    tell(err,
         "serve is not available in this build (it was built without the Prometheus client "
         "library and libmosquitto)");
    return kExitUsage;
}

}  // namespace ombrax
