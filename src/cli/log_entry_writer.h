#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "board/reading.h"
#include "cli/distinct_stamps.h"
#include "cli/run_control.h"
#include "common/local_time.h"
#include "common/temperature_scale.h"
#include "logging/entry_figures.h"
#include "logging/log_file_content.h"
#include "logging/log_file_slot.h"
#include "logging/log_format.h"

namespace ombrax {

// A run's entries appended to one log file, in the window program's order: one clock reading
// stamps the entry, the file is opened, the sensor read, the whole line written and the file
// closed again. Failures are told on `err` as one line each.
class LogEntryWriter {
  public:
    // With `summaries`, each entry is an interval's summary (write_summary), in a format's
    // summary columns where it has them.
    // The entries are written in `scale` (a unit, a calibration), which the log's header says.
    LogEntryWriter(std::filesystem::path path, LogFormat format, RunControl& clock,
                   LogFileSlot& file, std::ostream& err, bool summaries = false,
                   TemperatureScale scale = {});

    // Checks that the file can take this run's entries and marks the run's start in it. False
    // after one line saying why.
    bool begin();

    // One entry; `read` reads the sensor and may throw, leaving the file as it was. False when
    // the file could not be written, after one line saying why.
    bool write_entry(const std::function<Reading()>& read);

    // One entry of an interval's summary (of the readings' exact temperatures): its mean as the
    // temperature, the last reading's word.
    bool write_summary(const Reading& last, const EntryFigures& figures);

    const std::filesystem::path& path() const { return path_; }

  private:
    std::string refusal_of(const LogFileInspection& found) const;
    bool write_failed();
    bool write(const std::function<LogEntry()>& entry_at);

    std::filesystem::path path_;
    const LogFormatDescription& format_;
    RunControl& clock_;
    DistinctStamps stamps_;
    LogFileSlot& file_;
    std::ostream& err_;
    LocalTime run_start_;
    bool summaries_;
    TemperatureScale scale_;
    std::string header_;       // of a new file
    std::string calibration_;  // its points, for a format whose rows hold them
};

}  // namespace ombrax
