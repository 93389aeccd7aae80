#include "logging/log_reader.h"

#include <charconv>
#include <utility>

#include "common/local_time.h"
#include "common/number_text.h"
#include "logging/csv_log_records.h"
#include "logging/log_file_content.h"
#include "logging/log_records.h"

namespace ombrax {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "YYYY-MM-DD" as the milliseconds of its midnight.
std::optional<std::int64_t> date_ms(std::string_view text) {
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = 0;
    int month = 0;
    int day = 0;
    if (text.size() != 10 || !digits(text, 0, 4, year) || text[4] != '-' ||
        !digits(text, 5, 2, month) || text[7] != '-' || !digits(text, 8, 2, day) || month < 1 ||
        month > 12 || day < 1 ||
        day > kDaysInMonth[month - 1] + (month == 2 && leap_year(year) ? 1 : 0)) {
        return std::nullopt;
    }
    return days_from_civil(year, month, day) * kDayMs;
}

// "hh:mm:ss" as milliseconds after midnight.
std::optional<std::int64_t> time_of_day_ms(std::string_view text) {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (text.size() != 8 || !digits(text, 0, 2, hours) || text[2] != ':' ||
        !digits(text, 3, 2, minutes) || text[5] != ':' || !digits(text, 6, 2, seconds) ||
        hours > 23 || minutes > 59 || seconds > 60) {
        return std::nullopt;
    }
    return (hours * 3600LL + minutes * 60LL + seconds) * 1000;
}

// "YYYY-MM-DDThh:mm:ss.mmm" (what follows, an offset, is not read) as milliseconds.
std::optional<std::int64_t> iso_ms(std::string_view text) {
    int milliseconds = 0;
    if (text.size() < 23 || text[10] != 'T' || text[19] != '.' ||
        !digits(text, 20, 3, milliseconds)) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> day = date_ms(text.substr(0, 10));
    const std::optional<std::int64_t> time = time_of_day_ms(text.substr(11, 8));
    if (!day || !time) {
        return std::nullopt;
    }
    return *day + *time + milliseconds;
}

std::vector<std::string_view> fields_of(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string_view::npos) {
            return fields;
        }
        start = end + 1;
    }
}

}  // namespace

LogReader::LogReader(std::istream& in, std::vector<std::string> run_dates)
    : in_(in), run_dates_(std::move(run_dates)) {}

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
    if (!format_ && first.starts_with("\r\t\t\tRestart")) {
        format_ = LogFormat::xls;  // a log that begins with a restart record
        in_.seekg(0);
        line_ = 0;
        return true;
    }
    if (!format_) {
        return fail("line 1 is neither the header of a tab-separated log nor that of a CSV log");
    }
    return true;
}

bool LogReader::begin_run(std::size_t line) {
    if (runs_ >= run_dates_.size()) {
        return fail("the run with entries from line " + std::to_string(line) +
                    " has no date: give --date once for each run with entries, in order "
                    "(this is run " +
                    std::to_string(runs_ + 1) + ")");
    }
    const std::optional<std::int64_t> day = date_ms(run_dates_[runs_]);
    if (!day) {
        return fail("--date " + run_dates_[runs_] + " is not a date of the form YYYY-MM-DD");
    }
    day_ms_ = *day;
    last_time_of_day_ms_.reset();
    ++runs_;
    return true;
}

bool LogReader::next(ReadEntry& entry) {
    if (!error_.empty() || (!begun_ && !begin())) {
        return false;
    }
    return *format_ == LogFormat::csv ? next_csv_entry(entry) : next_tab_entry(entry);
}

bool LogReader::next_tab_entry(ReadEntry& entry) {
    std::string line;
    while (read_line(line)) {
        // A restart record begins with a lone CR, so that it also ends a row left unended.
        for (std::string_view segment : fields_of(line, '\r')) {
            if (segment.empty()) {
                continue;
            }
            if (segment == "\t\t\tRestart") {
                run_open_ = false;
                continue;
            }
            const std::vector<std::string_view> fields = fields_of(segment, '\t');
            const std::optional<std::int64_t> time = time_of_day_ms(fields[0]);
            if (fields.size() != 2 || !time ||
                fields[1].find_first_of("0123456789") == std::string_view::npos) {
                return fail("line " + std::to_string(line_) +
                            " is not an entry of a log: " + std::string(segment.substr(0, 40)));
            }
            if (!run_open_) {
                if (!begin_run(line_)) {
                    return false;
                }
                run_open_ = true;
            }
            if (last_time_of_day_ms_ && *time < *last_time_of_day_ms_) {
                day_ms_ += kDayMs;  // past midnight
            }
            last_time_of_day_ms_ = *time;
            entry = ReadEntry{};
            entry.time_ms = day_ms_ + *time;
            entry.temperature = number_value(fields[1]);
            entry.run = runs_ - 1;
            entry.line = line_;
            pending_.push_back(entry);
        }
        if (!pending_.empty()) {
            break;
        }
    }
    if (pending_.empty()) {
        if (!error_.empty()) {
            return false;
        }
        if (run_dates_.size() > runs_) {
            return fail(std::to_string(run_dates_.size()) + " dates given for " +
                        std::to_string(runs_) + " runs with entries");
        }
        return false;
    }
    entry = pending_.front();
    pending_.erase(pending_.begin());
    return true;
}

bool LogReader::next_csv_entry(ReadEntry& entry) {
    std::string line;
    while (read_line(line)) {
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string_view> fields = fields_of(line, ',');
        const auto bad = [&] {
            return fail("line " + std::to_string(line_) +
                        " is not an entry of a CSV log: " + line.substr(0, 60));
        };
        if (fields.size() != 5) {
            return bad();
        }
        const std::optional<std::int64_t> utc = iso_ms(fields[0]);
        const std::optional<std::int64_t> local = iso_ms(fields[1]);
        double temperature = 0.0;
        const std::string_view number = fields[2];
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), temperature);
        unsigned word = 0;
        const std::string_view hex = fields[3];
        const bool word_read =
            hex.size() == 6 && hex.starts_with("0x") &&
            std::from_chars(hex.data() + 2, hex.data() + 6, word, 16).ptr == hex.data() + 6;
        if (!utc || !local || error != std::errc() || end != number.data() + number.size() ||
            !word_read || !iso_ms(fields[4])) {
            return bad();
        }
        if (runs_ == 0 || fields[4] != run_text_) {
            run_text_ = std::string(fields[4]);
            ++runs_;
        }
        entry = ReadEntry{};
        entry.time_ms = *utc;
        entry.local_time_ms = *local;
        entry.temperature = temperature;
        entry.word = static_cast<std::uint16_t>(word);
        entry.run = runs_ - 1;
        entry.line = line_;
        return true;
    }
    return false;
}

}  // namespace ombrax
