#include "logging/log_reader.h"

#include <utility>

namespace ombrax {

namespace {

// "line 8 is cut short (...); it is left out": a last line without its line end.
std::string cut_short_warning(std::size_t line) {
    return "line " + std::to_string(line) +
           " is cut short (the log ends within it, as after a power failure); it is left out";
}

}  // namespace

LogReader::LogReader(std::istream& in, std::vector<std::string> run_dates, const ZoneRules* zone)
    : in_(in), lines_(std::move(run_dates), zone) {}

bool LogReader::next(ReadEntry& entry) {
    std::string line;
    while (next_pending_ == pending_.size()) {
        pending_.clear();
        next_pending_ = 0;
        if (finished_ || !lines_.error().empty()) {
            return false;
        }
        if (!std::getline(in_, line)) {
            finished_ = true;
            lines_.finish();
            return false;
        }
        const bool ended = !in_.eof();
        if (!ended && lines_.lines() > 0) {
            // Every record is written with its line end: a last line without one was cut off
            // while it was written. Its entry may be whole or not; it is left out either way.
            warning_ = cut_short_warning(lines_.lines() + 1);
            finished_ = true;
            lines_.finish();
            return false;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!lines_.line(line, pending_)) {
            return false;
        }
    }
    entry = pending_[next_pending_++];
    return true;
}

}  // namespace ombrax
