/*
 * Reads a log back line by line or in blocks, choosing the parser from the first line and passing
 * the later lines to it. The first line goes through begin(), which sets the format, scale and
 * parser; line(), store() and finish() then rely on that parser. They share one line counter, so
 * errors carry the right number whichever way the lines came. A non-empty error_ is the failed
 * state: it stops further reading until pass_over_failed_line() clears it.
 */
#include "logging/log_line_reader.h"

#include "logging/log_entry_store.h"

#include <utility>

namespace ombrax {

LogLineReader::LogLineReader(std::vector<std::string> run_dates, const ZoneRules* zone)
    : run_dates_(std::move(run_dates)), zone_(zone) {}

// Keeps the first message and always returns false, so that callers can write "parsed ||
// fail(error)".
bool LogLineReader::fail(std::string message) {
    if (error_.empty()) {
        error_ = std::move(message);
    }
    return false;
}

bool LogLineReader::line(std::string_view text, std::vector<ReadEntry>& entries) {
    if (!error_.empty()) {
        return false;
    }
    // Counted before parsing, so numbers start at 1 and a line that fails is counted too.
    ++lines_;
    if (lines_ == 1) {
        return begin(text, entries);
    }
    std::string error;
    return parser_->parse(text, lines_, entries, error) || fail(error);
}

bool LogLineReader::store(std::string_view text, LogEntryStore& store, Workers& workers) {
    if (!error_.empty()) {
        return false;
    }
    if (lines_ == 0 && !text.empty()) {
        // The first line tells the format.
        const std::size_t end = text.find('\n');
        std::string_view first = text.substr(0, end);
        if (first.ends_with('\r')) {
            first.remove_suffix(1);
        }
        std::vector<ReadEntry> entries;
        const bool read = line(first, entries);
        for (const ReadEntry& entry : entries) {
            store.append(entry);
        }
        if (!read) {
            return false;
        }
        // Without an LF the first line was all of the text; npos + 1 would wrap to 0 and leave
        // that line to be read twice.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    if (text.empty()) {
        return true;
    }
    std::size_t taken = 0;
    std::string error;
    // For a header, a good line and a bad one, lines_ is 1 here, the block is numbered from 2 and
    // taken comes back as 1. lines_ then becomes 2, and 3 with the failed line.
    const bool read = parser_->store_text(text, lines_ + 1, store, taken, error, workers);
    lines_ += taken;
    if (read) {
        return true;
    }
    ++lines_;  // the line it failed on
    return fail(error);
}

bool LogLineReader::pass_over_failed_line() {
    // An unrecognised first line leaves parser_ null, so that error cannot be passed over.
    if (error_.empty() || !parser_ || !parser_->failed_on_a_line()) {
        return false;
    }
    error_.clear();
    return true;
}

bool LogLineReader::begin(std::string_view first, std::vector<ReadEntry>& entries) {
    // The line end is put back because the formats' begins() tests are made for the raw start of a
    // file.
    const std::string start = std::string(first) + "\r\n";
    format_ = log_format_of_start(start);
    if (!format_) {
        std::string kinds;
        for (const LogFormatDescription& format : log_formats()) {
            kinds += (kinds.empty() ? "" : " nor that of ") + std::string(format.kind);
        }
        return fail("line 1 is neither the header of " + kinds);
    }
    const LogFormatDescription& format = description_of(*format_);
    const std::optional<LogHeader> header = format.header_of(first);
    scale_ = header ? header->scale : LogScale{};
    parser_ = format.make_parser(run_dates_, zone_, scale_);
    // A log may begin with a record of its own rather than its header (a restart record, where
    // a log was begun again on a file emptied by hand).
    if (header) {
        return true;
    }
    std::string error;
    return parser_->parse(first, lines_, entries, error) || fail(error);
}

bool LogLineReader::finish() {
    if (!error_.empty()) {
        return false;
    }
    if (lines_ == 0) {
        return fail("the log is empty");
    }
    std::string error;
    return parser_->finish(error) || fail(error);
}

}  // namespace ombrax
