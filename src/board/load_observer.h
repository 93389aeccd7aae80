#pragma once

namespace ombrax {

// What a firmware download is doing, for a start-up that shows it. Steps are reported on the
// thread that runs the download.
enum class LoadStep {
    loading_firmware,     // writing the firmware into the controller's RAM
    waiting_for_restart,  // the controller left the bus to come back running the firmware
};

class LoadObserver {
  public:
    virtual ~LoadObserver() = default;
    virtual void load_step(LoadStep step) = 0;
};

}  // namespace ombrax
