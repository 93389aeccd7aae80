#include "logging/log_records.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <utility>

#include "common/number_text.h"
#include "common/workers.h"
#include "logging/log_entry_store.h"
#include "logging/log_fields.h"

namespace ombrax {

namespace log_records {

namespace {

void append_two_digits(std::string& text, int value) {
    // Out-of-range fields are clamped rather than widening the fixed eight-character column.
    value = value < 0 ? 0 : (value > 99 ? 99 : value);
    // After the clamp two characters come out for every int: 7 gives "07", 120 gives "99" and -3
    // gives "00".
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

    // What a segment is, apart from the segments before it.
    enum class Kind : std::uint8_t { empty, restart, row };
    static Kind kind_of(std::string_view segment) {
        return segment.empty() ? Kind::empty : (segment == kRestartRow ? Kind::restart : Kind::row);
    }

    Segment take(std::string_view segment) { return take(kind_of(segment)); }
    Segment take(Kind kind) {
        if (kind == Kind::empty) {
            return Segment::none;
        }
        if (kind == Kind::restart) {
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
    TabEntryParser(std::vector<std::string> run_dates, const ZoneRules* zone, TemperatureUnit unit)
        : run_dates_(std::move(run_dates)), unit_(unit) {
        if (zone != nullptr) {
            given_zone_ = zone;
            remembered_zone_.emplace(*zone);
            zone_ = &*remembered_zone_;
            line_instants_.emplace(*zone_);
        }
    }
    TabEntryParser(const TabEntryParser&) = delete;  // zone_ may point into it
    TabEntryParser& operator=(const TabEntryParser&) = delete;

    bool parse(std::string_view line, std::size_t number, std::vector<ReadEntry>& entries,
               std::string& error) override {
        log_fields::FieldReader segments(line, '\r');
        std::string_view segment;
        while (segments.next(segment)) {
            // A row that is not one leaves the runs as they were, as a text read whole does.
            std::int64_t time = 0;
            double temperature = 0.0;
            if (TabRuns::kind_of(segment) == TabRuns::Kind::row &&
                !row_of(segment, time, temperature)) {
                failed_on_a_line_ = true;
                error = "line " + std::to_string(number) +
                        " is not an entry of a log: " + std::string(segment.substr(0, 40));
                return false;
            }
            const TabRuns::Segment kind = runs_seen_.take(segment);
            if (kind == TabRuns::Segment::none || kind == TabRuns::Segment::restart) {
                continue;
            }
            if (kind == TabRuns::Segment::first_row && !begin_run(number, error)) {
                return false;
            }
            const Dated row = dated(time, temperature, number);
            ReadEntry entry;
            entry.time_ms = row.time_ms;
            if (line_instants_) {
                entry.instant_ms = line_instants_->instant_of(row.time_ms, row.later);
            }
            entry.temperature = row.temperature;
            entry.run = row.run;
            entry.line = number;
            entries.push_back(entry);
        }
        return true;
    }

    // The segments are read apart on several threads; their days and runs are told in order;
    // their instants are found, and the store takes them, on the threads again.
    bool store_text(std::string_view text, std::size_t first_number, LogEntryStore& store,
                    std::size_t& lines, std::string& error, Workers& workers) override {
        const std::vector<std::string_view> pieces = log_fields::pieces_of(text);
        pieces_.resize(pieces.size());
        workers.run(pieces.size(), 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t index = begin; index < end; ++index) {
                read_piece(pieces[index], pieces_[index]);
            }
        });
        lines = 0;
        dated_.clear();
        bool good = true;
        for (const Piece& piece : pieces_) {
            for (const ReadSegment& segment : piece.segments) {
                const std::size_t number = first_number + lines + segment.line;
                const TabRuns::Segment kind = runs_seen_.take(segment.kind);
                if (kind == TabRuns::Segment::none || kind == TabRuns::Segment::restart) {
                    continue;
                }
                if (kind == TabRuns::Segment::first_row && !begin_run(number, error)) {
                    lines += segment.line;
                    good = false;
                    break;
                }
                dated_.push_back(dated(segment.time_of_day_ms, segment.temperature, number));
            }
            if (good && piece.bad_line) {
                error = "line " + std::to_string(first_number + lines + *piece.bad_line) +
                        " is not an entry of a log: " + std::string(piece.bad_text.substr(0, 40));
                failed_on_a_line_ = true;
                lines += *piece.bad_line;
                good = false;
            }
            if (!good) {
                break;
            }
            lines += piece.lines;
        }
        // Each row's instant on the threads, as the store puts it in its place: each thread
        // with rules of its own, the instants of a minute taken once.
        const auto fill = [this](std::size_t begin, std::size_t end, const auto& place) {
            std::optional<RememberedZoneRules> zone;
            std::optional<MinuteInstants> instants;
            if (given_zone_ != nullptr) {
                zone.emplace(*given_zone_);
                instants.emplace(*zone);
            }
            for (std::size_t index = begin; index < end; ++index) {
                const Dated& row = dated_[index];
                ReadEntry entry;
                entry.time_ms = row.time_ms;
                entry.temperature = row.temperature;
                entry.run = row.run;
                if (instants) {
                    entry.instant_ms = instants->instant_of(row.time_ms, row.later);
                }
                place(index, LogEntryStore::stored(entry));
            }
        };
        store.append_made(
            dated_.size(), [this](std::size_t index) { return dated_[index].run; }, false, fill,
            workers);
        return good;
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
    // A segment of a line (between CRs) as its thread read it.
    struct ReadSegment {
        TabRuns::Kind kind = TabRuns::Kind::empty;
        std::int32_t time_of_day_ms = 0;
        double temperature = 0.0;
        std::size_t line = 0;  // counted within its piece
    };
    // A piece of a text: its segments up to the first that is no entry.
    struct Piece {
        std::vector<ReadSegment> segments;
        std::size_t lines = 0;
        std::optional<std::size_t> bad_line;
        std::string_view bad_text;
    };
    // A row given its day and run: all but its instant.
    struct Dated {
        std::int64_t time_ms = 0;
        double temperature = 0.0;
        std::size_t run = 0;
        bool later = false;  // in the hour shown again after a change of the clocks back
    };

    // A row's time of day and temperature; none for a segment that is no row.
    static bool row_of(std::string_view segment, std::int64_t& time_of_day_ms,
                       double& temperature) {
        // Two fields, split at their one tab: read millions of times, so without a list.
        const std::size_t tab = segment.find('\t');
        if (tab == std::string_view::npos ||
            segment.find('\t', tab + 1) != std::string_view::npos) {
            return false;
        }
        const std::string_view value = segment.substr(tab + 1);
        const std::optional<std::int64_t> time = log_fields::time_of_day_ms(segment.substr(0, tab));
        if (!time || value.find_first_of("0123456789") == std::string_view::npos) {
            return false;
        }
        time_of_day_ms = *time;
        const std::optional<double> plain = log_fields::plain_decimal(value);
        temperature = plain ? *plain : number_value(value);
        return true;
    }

    static void read_piece(std::string_view text, Piece& piece) {
        piece.segments.clear();
        piece.lines = 0;
        piece.bad_line.reset();
        log_fields::LineReader reader(text);
        std::string_view line;
        while (reader.next(line)) {
            const std::size_t at = piece.lines++;
            log_fields::FieldReader segments(line, '\r');
            std::string_view segment;
            while (segments.next(segment)) {
                ReadSegment read;
                read.kind = TabRuns::kind_of(segment);
                read.line = at;
                std::int64_t time = 0;
                if (read.kind == TabRuns::Kind::row && !row_of(segment, time, read.temperature)) {
                    piece.bad_line = at;
                    piece.bad_text = segment;
                    return;  // nothing after it is taken
                }
                read.time_of_day_ms = static_cast<std::int32_t>(time);
                piece.segments.push_back(read);
            }
        }
    }

    // A row in its place after the rows before it: its day (midnight, or the hour shown again).
    Dated dated(std::int64_t time, double temperature, std::size_t number) {
        if (last_time_of_day_ms_ && time < *last_time_of_day_ms_) {
            step_back(*last_time_of_day_ms_, time, number);
        }
        last_time_of_day_ms_ = time;
        const double celsius =
            unit_ == TemperatureUnit::celsius ? temperature : celsius_from(temperature, unit_);
        return {day_ms_ + time, celsius, runs_ - 1, repeated_hour_};
    }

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
        failed_on_a_line_ = false;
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
    TemperatureUnit unit_;  // the rows' unit: read back in °C
    const ZoneRules* given_zone_ = nullptr;
    std::optional<RememberedZoneRules> remembered_zone_;  // for the lines parsed one by one
    const ZoneRules* zone_ = nullptr;
    std::optional<MinuteInstants> line_instants_;  // for the lines parsed one by one
    std::vector<Piece> pieces_;                    // a text's, reused
    std::vector<Dated> dated_;
    std::vector<std::string> warnings_;
    bool repeated_hour_ = false;  // past a change back on this day: its hour shown again
    std::size_t runs_ = 0;
    // The day of the run's entries and the last time of day seen.
    std::int64_t day_ms_ = 0;
    std::optional<std::int64_t> last_time_of_day_ms_;
    TabRuns runs_seen_;
};

}  // namespace

namespace {

constexpr std::string_view kHeaderStart = "Time\tTemp (";
constexpr std::string_view kCalibrated = ", calibrated ";

// The unit as the header writes it, in Windows-1252 (the degree sign one byte).
std::string_view unit_text(TemperatureUnit unit) {
    switch (unit) {
        case TemperatureUnit::fahrenheit:
            return "\xB0"
                   "F";
        case TemperatureUnit::kelvin:
            return "K";
        case TemperatureUnit::celsius:
            break;
    }
    return "\xB0"
           "C";
}

}  // namespace

std::string header_line(const LogScale& scale) {
    std::string header(kHeaderStart);
    header += unit_text(scale.unit);
    if (scale.calibration) {
        header += kCalibrated;
        header += scale.calibration->text(' ');
    }
    header += ")\r\n";
    return header;
}

std::optional<LogScale> scale_of_header(std::string_view line) {
    if (!line.starts_with(kHeaderStart) || !line.ends_with(')')) {
        return std::nullopt;
    }
    std::string_view inside = line.substr(kHeaderStart.size());
    inside.remove_suffix(1);
    for (const TemperatureUnit unit :
         {TemperatureUnit::celsius, TemperatureUnit::fahrenheit, TemperatureUnit::kelvin}) {
        if (!inside.starts_with(unit_text(unit))) {
            continue;
        }
        const std::string_view rest = inside.substr(unit_text(unit).size());
        if (rest.empty()) {
            return LogScale{unit, false, std::nullopt};
        }
        std::string error;
        std::optional<Calibration> calibration =
            rest.starts_with(kCalibrated)
                ? Calibration::parse(rest.substr(kCalibrated.size()), error)
                : std::nullopt;
        if (calibration) {
            return LogScale{unit, true, std::move(calibration)};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::string start_mark(std::optional<std::uintmax_t> file_length, const LogScale& scale) {
    return file_length.value_or(0) == 0 ? header_line(scale) : std::string(kRestartMarker);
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

// At 9:05:07 a temperature of 0 gives "09:05:07", a TAB, " 0" and CR LF, 13 bytes in all.
std::string entry_line(const TimeOfDay& time, float temperature) {
    std::string line = time_of_day_text(time);
    line.push_back('\t');
    line += padded_number_text(temperature);
    line += "\r\n";
    return line;
}

std::size_t runs_with_entries(std::istream& log) {
    std::string header;
    std::getline(log, header);
    // A run with entries is a stretch between the start and a restart row, or between two, that
    // holds a row: any byte but CR and LF outside the restart rows. The restart rows (a segment
    // "\t\t\tRestart" between CRs or LFs) are found by their capital R, which no row has (a
    // search that runs through the text at memory's speed), in pieces of the file; the last bytes
    // of a piece, where a restart row may begin, are looked at with the next (and the byte before
    // them, which tells whether it is bounded).
    constexpr std::size_t kBeforeR = kRestartRow.find('R');
    const auto separator = [](char byte) { return byte == '\r' || byte == '\n'; };
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    // The piece under way: a buffer made once, the kept bytes moved to its front.
    std::vector<char> buffer(kPiece + kRestartRow.size() + 1);
    std::size_t held = 0;
    std::size_t text_start = 0;  // where the buffer begins in the body
    std::size_t looked_to = 0;   // in the body: every byte before it is accounted for
    bool stretch_has_row = false;
    std::size_t count = 0;
    bool ended = false;
    while (!ended) {
        log.read(buffer.data() + held, static_cast<std::streamsize>(kPiece));
        held += static_cast<std::size_t>(log.gcount());
        ended = !log;
        const std::string_view text(buffer.data(), held);
        const std::size_t text_end = text_start + text.size();
        // Restart rows beginning before `limit` have all their bytes and the one after here.
        const std::size_t limit =
            ended ? text_end
                  : std::max(text_start, text_end - std::min(text_end, kRestartRow.size()));
        const auto look_for_row = [&](std::size_t end) {
            for (std::size_t at = looked_to; at < end && !stretch_has_row; ++at) {
                stretch_has_row = !separator(text[at - text_start]);
            }
            looked_to = std::max(looked_to, end);
        };
        const std::string_view looked = text;
        std::size_t from = looked_to - text_start + kBeforeR;
        for (;;) {
            const std::size_t r = looked.find('R', from);
            if (r == std::string_view::npos || text_start + r - kBeforeR >= limit) {
                break;
            }
            from = r + 1;
            const std::size_t at = text_start + r - kBeforeR;
            if (r < kBeforeR + (looked_to - text_start) ||
                looked.substr(r - kBeforeR, kRestartRow.size()) != kRestartRow) {
                continue;
            }
            const std::size_t after = at + kRestartRow.size();
            const bool bounded = (at == 0 || separator(text[at - 1 - text_start])) &&
                                 (after == text_end || separator(text[after - text_start]));
            if (bounded) {
                look_for_row(at);
                count += stretch_has_row ? 1 : 0;
                stretch_has_row = false;
                looked_to = after;
            }
        }
        look_for_row(limit);
        if (ended) {
            break;
        }
        // Kept: from the byte before what is still to be looked at.
        const std::size_t still = std::min(limit, looked_to);
        const std::size_t keep_from = still > text_start ? still - 1 : text_start;
        held = text_end - keep_from;
        std::memmove(buffer.data(), buffer.data() + (keep_from - text_start), held);
        text_start = keep_from;
    }
    return count + (stretch_has_row ? 1 : 0);
}

std::unique_ptr<LogEntryParser> entry_parser(const std::vector<std::string>& run_dates,
                                             const ZoneRules* zone, const LogScale& scale) {
    return std::make_unique<TabEntryParser>(run_dates, zone, scale.unit);
}

}  // namespace log_records

}  // namespace ombrax
