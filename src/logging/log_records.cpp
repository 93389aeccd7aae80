#include "logging/log_records.h"

#include <istream>
#include <utility>

#include "common/number_text.h"
#include "logging/log_fields.h"

namespace ombrax {

namespace log_records {

namespace {

void append_two_digits(std::string& text, int value) {
    // Out-of-range fields are clamped rather than widening the fixed eight-character column.
    value = value < 0 ? 0 : (value > 99 ? 99 : value);
    text.push_back(static_cast<char>('0' + value / 10));
    text.push_back(static_cast<char>('0' + value % 10));
}

// The restart record between its lone CR and its line end.
constexpr std::string_view kRestartRow = kRestartMarker.substr(1, kRestartMarker.size() - 3);

// "02:59:59", for a time of day in milliseconds.
std::string shown_time(std::int64_t time_ms) {
    const auto seconds = static_cast<int>(time_ms / 1000);
    return time_of_day_text({seconds / 3600, seconds / 60 % 60, seconds % 60, 0});
}

// How runs follow one another in a tab log: a restart row ends one, the next row begins another.
// A restart record begins with a lone CR, so that it also ends a row left unended: a line's
// segments between CRs are taken one by one.
class TabRuns {
  public:
    enum class Segment { none, restart, first_row, row };

    Segment take(std::string_view segment) {
        if (segment.empty()) {
            return Segment::none;
        }
        if (segment == kRestartRow) {
            open_ = false;
            return Segment::restart;
        }
        return std::exchange(open_, true) ? Segment::row : Segment::first_row;
    }

  private:
    bool open_ = false;
};

class TabEntryParser final : public LogEntryParser {
  public:
    TabEntryParser(std::vector<std::string> run_dates, const ZoneRules* zone)
        : run_dates_(std::move(run_dates)) {
        if (zone != nullptr) {
            remembered_zone_.emplace(*zone);
            zone_ = &*remembered_zone_;
        }
    }
    TabEntryParser(const TabEntryParser&) = delete;  // zone_ may point into it
    TabEntryParser& operator=(const TabEntryParser&) = delete;

    bool parse(std::string_view line, std::size_t number, std::vector<ReadEntry>& entries,
               std::string& error) override {
        log_fields::FieldReader segments(line, '\r');
        std::string_view segment;
        while (segments.next(segment)) {
            const TabRuns::Segment kind = runs_seen_.take(segment);
            if (kind == TabRuns::Segment::none || kind == TabRuns::Segment::restart) {
                continue;
            }
            const log_fields::FieldList fields = log_fields::fields_of(segment, '\t');
            const std::optional<std::int64_t> time = log_fields::time_of_day_ms(fields[0]);
            if (fields.size() != 2 || !time ||
                fields[1].find_first_of("0123456789") == std::string_view::npos) {
                error = "line " + std::to_string(number) +
                        " is not an entry of a log: " + std::string(segment.substr(0, 40));
                return false;
            }
            if (kind == TabRuns::Segment::first_row && !begin_run(number, error)) {
                return false;
            }
            if (last_time_of_day_ms_ && *time < *last_time_of_day_ms_) {
                step_back(*last_time_of_day_ms_, *time, number);
            }
            last_time_of_day_ms_ = *time;
            ReadEntry entry;
            entry.time_ms = day_ms_ + *time;
            if (zone_ != nullptr) {
                entry.instant_ms = instant_of(*zone_, entry.time_ms, repeated_hour_);
            }
            entry.temperature = number_value(fields[1]);
            entry.run = runs_ - 1;
            entry.line = number;
            entries.push_back(entry);
        }
        return true;
    }

    bool finish(std::string& error) override {
        if (run_dates_.size() > runs_) {
            error = std::to_string(run_dates_.size()) + " dates given for " +
                    std::to_string(runs_) + " runs with entries";
            return false;
        }
        return true;
    }

    std::size_t runs() const override { return runs_; }

    std::vector<std::string> take_warnings() override { return std::exchange(warnings_, {}); }

  private:
    // A time of day earlier than the last: the clocks going back (the zone's rules on the run's
    // day say so), or else midnight. A step back of less than half a day that no change of the
    // clocks explains is told (a clock set back by hand, say), and taken as midnight.
    void step_back(std::int64_t last, std::int64_t time, std::size_t number) {
        if (zone_ != nullptr) {
            for (const ClockChange& change : clock_changes_on(*zone_, day_ms_)) {
                const std::int64_t repeated_from = change.local_after_ms - day_ms_;
                const std::int64_t repeated_to = change.local_before_ms - day_ms_;
                if (repeated_from < repeated_to && time >= repeated_from && time < repeated_to &&
                    last >= repeated_from && last < repeated_to && !repeated_hour_) {
                    repeated_hour_ = true;  // the hour shown again, on the same day
                    return;
                }
            }
        }
        if (last - time < log_fields::kDayMs / 2) {
            warnings_.push_back(
                "line " + std::to_string(number) + ": the time goes back from " + shown_time(last) +
                " to " + shown_time(time) +
                (zone_ != nullptr ? ", which no change of the clocks explains" : "") +
                "; taken as the next day");
        }
        day_ms_ += log_fields::kDayMs;  // past midnight
        repeated_hour_ = false;
    }

    // A run with entries, from line `number`: the next date given.
    bool begin_run(std::size_t number, std::string& error) {
        if (runs_ >= run_dates_.size()) {
            error = "the run with entries from line " + std::to_string(number) +
                    " has no date: give --date once for each run with entries, in order "
                    "(this is run " +
                    std::to_string(runs_ + 1) + ")";
            return false;
        }
        const std::optional<std::int64_t> day = log_fields::date_ms(run_dates_[runs_]);
        if (!day) {
            error = "--date " + run_dates_[runs_] + " is not a date of the form YYYY-MM-DD";
            return false;
        }
        day_ms_ = *day;
        last_time_of_day_ms_.reset();
        repeated_hour_ = false;
        ++runs_;
        return true;
    }

    std::vector<std::string> run_dates_;
    std::optional<RememberedZoneRules> remembered_zone_;
    const ZoneRules* zone_ = nullptr;
    std::vector<std::string> warnings_;
    bool repeated_hour_ = false;  // past a change back on this day: its hour shown again
    std::size_t runs_ = 0;
    // The day of the run's entries and the last time of day seen.
    std::int64_t day_ms_ = 0;
    std::optional<std::int64_t> last_time_of_day_ms_;
    TabRuns runs_seen_;
};

}  // namespace

std::string_view start_mark(std::optional<std::uintmax_t> file_length) {
    return file_length.value_or(0) == 0 ? kHeaderLine : kRestartMarker;
}

std::string time_of_day_text(const TimeOfDay& time) {
    std::string text;
    text.reserve(8);
    append_two_digits(text, time.hours);
    text.push_back(':');
    append_two_digits(text, time.minutes);
    text.push_back(':');
    append_two_digits(text, time.seconds);
    return text;
}

std::string entry_line(const TimeOfDay& time, float temperature) {
    std::string line = time_of_day_text(time);
    line.push_back('\t');
    line += padded_number_text(temperature);
    line += "\r\n";
    return line;
}

std::size_t runs_with_entries(std::istream& log) {
    std::string line;
    std::getline(log, line);  // the header
    TabRuns runs;
    std::size_t count = 0;
    while (std::getline(log, line)) {
        log_fields::FieldReader segments(line, '\r');
        std::string_view segment;
        while (segments.next(segment)) {
            count += runs.take(segment) == TabRuns::Segment::first_row ? 1 : 0;
        }
    }
    return count;
}

std::unique_ptr<LogEntryParser> entry_parser(const std::vector<std::string>& run_dates,
                                             const ZoneRules* zone) {
    return std::make_unique<TabEntryParser>(run_dates, zone);
}

}  // namespace log_records

}  // namespace ombrax
