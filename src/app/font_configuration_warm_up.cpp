#include "font_configuration_warm_up.h"

#include <system_error>

#if OMBRAX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontConfigurationWarmUp::FontConfigurationWarmUp() {
#if OMBRAX_HAVE_FONTCONFIG
    try {
        // Safe beside the toolkit: fontconfig is thread-safe and installs its configuration
        // atomically; should the toolkit ask for it meanwhile, it is read twice, nothing worse.
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: the toolkit reads the configuration itself when it first needs it.
    }
#endif
}

FontConfigurationWarmUp::~FontConfigurationWarmUp() {
    wait();
}

void FontConfigurationWarmUp::wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}
