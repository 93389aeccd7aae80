#pragma once

#include "log_file_slot.h"

// Closes the log file slot when a failed sensor read unwinds through an entry being written, so
// that no handle is left behind.
class CloseOnUnwind {
  public:
    explicit CloseOnUnwind(LogFileSlot& file) : file_(file) {}
    ~CloseOnUnwind() { file_.close(); }
    CloseOnUnwind(const CloseOnUnwind&) = delete;
    CloseOnUnwind& operator=(const CloseOnUnwind&) = delete;

  private:
    LogFileSlot& file_;
};
