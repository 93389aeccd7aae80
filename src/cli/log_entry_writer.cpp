#include "cli/log_entry_writer.h"

#include <system_error>
#include <utility>

#include "cli/diagnostics.h"
#include "common/path_text.h"

namespace ombrax {

LogEntryWriter::LogEntryWriter(std::filesystem::path path, LogFormat format, RunControl& clock,
                               LogFileSlot& file, std::ostream& err, bool summaries)
    : path_(std::move(path)),
      format_(description_of(format)),
      clock_(clock),
      stamps_(clock),
      file_(file),
      err_(err),
      summaries_(summaries) {}

bool LogEntryWriter::begin() {
    const LogFileInspection found = log_file_content::inspect(path_);
    if (const std::string refusal = refusal_of(found); !refusal.empty()) {
        tell(err_, path_text(path_) + refusal);
        return false;
    }
    std::string mark(format_.start_mark(found.length, summaries_));
    if (!found.ends_with_line_end && !mark.starts_with('\r')) {
        // The last line ended first, so that the run's first record is a line of its own (a
        // restart record begins by ending it).
        mark.insert(0, "\r\n");
    }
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
    if (found.length == 0) {
        return {};
    }
    if (found.format == format_.format) {
        // Rows of one file have one set of columns: summaries and spot readings do not mix (a
        // format without summary columns writes means only, and any entries mix).
        if (format_.summary_header.empty() || found.summaries == summaries_) {
            return {};
        }
        return found.summaries
                   ? " holds interval summaries (log --sample): add to it with --sample, "
                     "or choose a new name"
                   : " holds single readings, without interval summaries: add to it "
                     "without --sample, or choose a new name";
    }
    if (found.format) {
        const LogFormatDescription& other = description_of(*found.format);
        return " is " + other.described() + ": add to it with --format " + std::string(other.name) +
               ", or choose a new name";
    }
    return " holds other text, not a log of this program; choose a new name";
}

bool LogEntryWriter::write_entry(const std::function<Reading()>& read) {
    return write([&] {
        const Reading reading = read();
        return LogEntry{{}, reading.temperature, reading.word, run_start_, std::nullopt};
    });
}

bool LogEntryWriter::write_summary(const Reading& last, double mean,
                                   const IntervalSummary& summary) {
    return write([&] {
        return LogEntry{{}, static_cast<float>(mean), last.word, run_start_, summary};
    });
}

bool LogEntryWriter::write(const std::function<LogEntry()>& entry_at) {
    const LocalTime now = format_.distinct_stamps ? stamps_.take() : clock_.local_now();
    const std::string_view header =
        summaries_ && !format_.summary_header.empty() ? format_.summary_header : format_.header;
    const EntryResult result = append_entry(file_, path_, header, [&] {
        LogEntry entry = entry_at();
        entry.time = now;
        return format_.entry_line(entry);
    });
    if (result == EntryResult::written_anew) {
        tell(err_, "the log file " + path_text(path_) +
                       " had gone or been emptied; it was started again with its header");
    }
    return result != EntryResult::failed || write_failed();
}

bool LogEntryWriter::write_failed() {
    const std::error_code cause = file_.last_error();
    tell(err_, "cannot write the log file " + path_text(path_) + ": " +
                   (cause ? cause.message() : std::string("the write failed")));
    return false;
}

}  // namespace ombrax
