#pragma once

#include <filesystem>
#include <string>

#include "logging/log_part_reading.h"

namespace ombrax {

// A part of a log written out as a log of the same format: the file's header line, then the
// lines of the part's entries as they stand (nothing rounded again, a CSV log's register and run
// columns kept), and between two runs of a tab-separated log its restart record, so that the
// runs stay apart. Written whole under `to` or not at all: an empty text when it was, else why
// not.
std::string copy_log_part(const LogPartReading& reading, const std::filesystem::path& to);

}  // namespace ombrax
