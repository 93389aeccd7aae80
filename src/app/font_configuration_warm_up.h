#pragma once

#include <thread>

// Reads the system's font configuration on a thread of its own while the platform starts up.
// The window's first measured text would otherwise wait for it: several milliseconds of parsing
// configuration files and caches before anything can be shown. Where fonts are not configured
// through fontconfig (Windows, macOS) it does nothing.
class FontConfigurationWarmUp {
  public:
    FontConfigurationWarmUp();
    ~FontConfigurationWarmUp();
    FontConfigurationWarmUp(const FontConfigurationWarmUp&) = delete;
    FontConfigurationWarmUp& operator=(const FontConfigurationWarmUp&) = delete;

    // Returns once the configuration is read (at once if there was nothing to read).
    void wait();

  private:
    std::thread thread_;
};
