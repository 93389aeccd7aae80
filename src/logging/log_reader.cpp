#include "logging/log_reader.h"

#include <utility>

namespace ombrax {

LogReader::LogReader(std::istream& in, std::vector<std::string> run_dates, const ZoneRules* zone)
    : in_(in), run_dates_(std::move(run_dates)), zone_(zone) {}

bool LogReader::fail(std::string message) {
    if (error_.empty()) {
        error_ = std::move(message);
    }
    return false;
}

bool LogReader::read_line(std::string& line) {
    if (!std::getline(in_, line)) {
        return false;
    }
    line_ended_ = !in_.eof();
    ++line_;
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

bool LogReader::begin() {
    begun_ = true;
    std::string first;
    if (!read_line(first)) {
        return fail("the log is empty");
    }
    format_ = log_format_of_start(first + "\r\n");
    if (!format_) {
        std::string kinds;
        for (const LogFormatDescription& format : log_formats()) {
            kinds += (kinds.empty() ? "" : " nor that of ") + std::string(format.kind);
        }
        return fail("line 1 is neither the header of " + kinds);
    }
    const LogFormatDescription& format = description_of(*format_);
    parser_ = format.make_parser(run_dates_, zone_);
    // A log may begin with a record of its own rather than its header (a restart record, where
    // a log was begun again on a file emptied by hand).
    const std::string line = first + "\r\n";
    return line == format.header ||
           (!format.summary_header.empty() && line == format.summary_header) || parse(first);
}

bool LogReader::parse(const std::string& line) {
    std::string error;
    return parser_->parse(line, line_, pending_, error) || fail(error);
}

bool LogReader::next(ReadEntry& entry) {
    if (!error_.empty() || (!begun_ && !begin())) {
        return false;
    }
    std::string line;
    while (next_pending_ == pending_.size()) {
        pending_.clear();
        next_pending_ = 0;
        if (finished_) {
            return false;
        }
        if (!read_line(line)) {
            finished_ = true;
            if (std::string error; !parser_->finish(error)) {
                fail(error);
            }
            return false;
        }
        if (!line_ended_ && line_ > 1) {
            // Every record is written with its line end: a last line without one was cut off
            // while it was written. Its entry may be whole or not; it is left out either way.
            warning_ = "line " + std::to_string(line_) +
                       " is cut short (the log ends within it, as after a power failure); it "
                       "is left out";
            finished_ = true;
            if (std::string error; !parser_->finish(error)) {
                fail(error);
            }
            return false;
        }
        if (!parse(line)) {
            return false;
        }
    }
    entry = pending_[next_pending_++];
    return true;
}

}  // namespace ombrax
