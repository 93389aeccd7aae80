/*
 * Appends a run's entries to a log file after checking that the file can take them. begin comes
 * first: it refuses a file of another kind, format, unit, calibration or entry type, marks the
 * start of the run and records run_start_, which each entry carries. write_entry and write_summary
 * then pass write a callback that makes the entry, and write stamps it and appends its line
 * through the shared file slot. Failed writes end in write_failed, which tells the cause and
 * returns false.
 */
#include "cli/log_entry_writer.h"

#include <cctype>
#include <system_error>
#include <utility>

#include "cli/diagnostics.h"
#include "cli/reading_record.h"
#include "common/path_text.h"

namespace ombrax {

// header_ and calibration_ are built from format_, summaries_ and scale_, so those members must
// stay declared before them; the parameter `scale` has been moved from by then. Only csv gets the
// calibration text, other formats an empty string.
LogEntryWriter::LogEntryWriter(std::filesystem::path path, LogFormat format, RunControl& clock,
                               LogFileSlot& file, std::ostream& err, bool summaries,
                               TemperatureScale scale)
    : path_(std::move(path)),
      format_(description_of(format)),
      clock_(clock),
      stamps_(clock),
      file_(file),
      err_(err),
      summaries_(summaries),
      scale_(std::move(scale)),
      header_(format_.header_for(summaries_, LogScale::of(scale_))),
      calibration_(scale_.calibration && format == LogFormat::csv ? scale_.calibration->text(' ')
                                                                  : std::string()) {}

bool LogEntryWriter::begin() {
    const LogFileInspection found = log_file_content::inspect(path_);
    // Each refusal starts with a space or a verb phrase that reads on from the path put before it.
    if (const std::string refusal = refusal_of(found); !refusal.empty()) {
        tell(err_, path_text(path_) + refusal);
        return false;
    }
    std::string mark(format_.start_mark(found.length, summaries_, LogScale::of(scale_)));
    if (!found.ends_with_line_end && !mark.starts_with('\r')) {
        // The last line ended first, so that the run's first record is a line of its own (a
        // restart record begins by ending it).
        mark.insert(0, "\r\n");
    }
    // An empty mark means there is nothing to add, and the file is not opened for it here.
    if (!mark.empty() && !append_record(file_, path_, mark)) {
        return write_failed();
    }
    run_start_ = clock_.local_now();
    return true;
}

// Why the file takes no entries of this run: empty when it does.
std::string LogEntryWriter::refusal_of(const LogFileInspection& found) const {
    switch (found.content) {
        case LogFileContent::workbook:
            return " is a spreadsheet workbook, not a log file; choose a new name";
        case LogFileContent::binary:
            return " holds binary data, not a log file; choose a new name";
        case LogFileContent::text:
            break;
    }
    // An empty file has no format or scale to clash with, so any run may start in it.
    if (found.length == 0) {
        return {};
    }
    if (found.format == format_.format) {
        // Rows of one file have one set of columns: summaries and spot readings do not mix (a
        // format without summary columns writes means only, and any entries mix); nor do units
        // or calibrations, which the header says once for all its rows.
        const LogScale found_scale = found.says ? found.says->scale : LogScale{};
        // A file whose header says nothing about its scale is compared as a default LogScale.
        const LogScale own = LogScale::of(scale_);
        if (found_scale.unit != own.unit) {
            return " holds temperatures in " + std::string(unit_symbol(found_scale.unit)) +
                   ": add to it with --unit " +
                   std::string(1,
                               static_cast<char>(std::toupper(unit_suffix(found_scale.unit)[0]))) +
                   ", or choose a new name";
        }
        if (!found_scale.takes_run_in(own)) {
            return found_scale.calibrated
                       ? " was written with another calibration (its header says which): add "
                         "to it with that one, or choose a new name"
                       : " was written without a calibration: add to it without one, or choose "
                         "a new name";
        }
        if (!format_.summary_columns || found.summaries == summaries_) {
            return {};
        }
        return found.summaries
                   ? " holds interval summaries (log --sample): add to it with --sample, "
                     "or choose a new name"
                   : " holds single readings, without interval summaries: add to it "
                     "without --sample, or choose a new name";
    }
    // The text was recognised as a log, but in another format than this run's, so the message can
    // name the --format that fits.
    if (found.format) {
        const LogFormatDescription& other = description_of(*found.format);
        return " is " + other.described() + ": add to it with --format " + std::string(other.name) +
               ", or choose a new name";
    }
    return " holds other text, not a log of this program; choose a new name";
}

bool LogEntryWriter::write_entry(const std::function<Reading()>& read) {
    // The sensor is read inside the callback, so an exception from `read` passes through before
    // any line has been made. The temperature is converted to the run's scale, while the word
    // stays as the board gave it.
    return write([&] {
        const Reading reading = read();
        const float shown = reading_record::shown_value(reading, scale_);
        return LogEntry{{}, shown, reading.word, run_start_, std::nullopt, calibration_};
    });
}

bool LogEntryWriter::write_summary(const Reading& last, const EntryFigures& figures) {
    return write([&] {
        // The deviation is a difference, not a temperature, so it takes shown_difference: in a
        // unit with an offset such as Fahrenheit, a spread of 1 °C is 1.8 degrees, while a
        // temperature of 1 °C is 33.8.
        const IntervalSummary summary{
            static_cast<float>(scale_.shown(figures.minimum)),
            static_cast<float>(scale_.shown(figures.maximum)),
            static_cast<std::int64_t>(figures.entries),
            static_cast<float>(scale_.shown_difference(figures.standard_deviation()))};
        return LogEntry{{},        static_cast<float>(scale_.shown(figures.mean)),
                        last.word, run_start_,
                        summary,   calibration_};
    });
}

bool LogEntryWriter::write(const std::function<LogEntry()>& entry_at) {
    // Taken before the append, so the stamp is the time before the sensor is read. With distinct
    // stamps this may first wait up to three times for 1 ms.
    const LocalTime now = format_.distinct_stamps ? stamps_.take() : clock_.local_now();
    const EntryResult result = append_entry(file_, path_, header_, [&] {
        LogEntry entry = entry_at();
        entry.time = now;
        return format_.entry_line(entry);
    });
    if (result == EntryResult::written_anew) {
        tell(err_, "the log file " + path_text(path_) +
                       " had gone or been emptied; it was started again with its header");
    }
    // A file started anew still counts as success; only a failure reaches write_failed, whose
    // false becomes the result.
    return result != EntryResult::failed || write_failed();
}

bool LogEntryWriter::write_failed() {
    const std::error_code cause = file_.last_error();
    tell(err_, "cannot write the log file " + path_text(path_) + ": " +
                   (cause ? cause.message() : std::string("the write failed")));
    return false;
}

}  // namespace ombrax
