/*
 * Turns fixed-width dates, times and offsets into milliseconds and back, and cuts a text into
 * pieces at line ends. The parsers build on one another: digits reads a number, date_ms a day,
 * iso_ms adds the time of day, and time_pair checks two such times against an offset; text that
 * doesn't fit gives nullopt. Only IsoTimes keeps state between calls, within its own object.
 */
#include "logging/log_fields.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "common/local_time.h"

namespace ombrax::log_fields {

namespace {

// Takes exactly `count` digits, so a sign or a blank fails. After a failure `value` may hold the
// digits read so far and must not be used.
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

}  // namespace

std::optional<std::int64_t> date_ms(std::string_view text) {
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = 0;
    int month = 0;
    int day = 0;
    // The length is tested before any character is read, and the month's range before it indexes
    // kDaysInMonth. For 2024-02-29 the limit is 28 + 1, so the day passes; in 2023 it does not.
    if (text.size() != 10 || !digits(text, 0, 4, year) || text[4] != '-' ||
        !digits(text, 5, 2, month) || text[7] != '-' || !digits(text, 8, 2, day) || month < 1 ||
        month > 12 || day < 1 ||
        day > kDaysInMonth[month - 1] + (month == 2 && leap_year(year) ? 1 : 0)) {
        return std::nullopt;
    }
    return days_from_civil(year, month, day) * kDayMs;
}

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
    // A second of 60 passes time_of_day_ms, so 23:59:60.000 comes out as the next day's midnight.
    return *day + *time + milliseconds;
}

namespace {

std::string two_digits(std::int64_t value) {
    return std::string(value < 10 ? "0" : "") + std::to_string(value);
}

// "+01:00" for an offset in milliseconds (whole minutes).
std::string offset_text(std::int64_t offset_ms) {
    // The sign is taken off first, as two_digits pads only values from 0 up: -5,400,000 ms is 90
    // minutes, written "-01:30".
    const std::int64_t minutes = (offset_ms < 0 ? -offset_ms : offset_ms) / 60'000;
    return std::string(offset_ms < 0 ? "-" : "+") + two_digits(minutes / 60) + ":" +
           two_digits(minutes % 60);
}

std::optional<std::int64_t> offset_of(std::string_view text) {
    int hours = 0;
    int minutes = 0;
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' ||
        !digits(text, 1, 2, hours) || !digits(text, 4, 2, minutes)) {
        return std::nullopt;
    }
    const std::int64_t ms = (hours * 60LL + minutes) * 60'000;
    // The sign comes from the character, not from the hours, so "-00:30" still gives -1,800,000.
    return text[0] == '-' ? -ms : ms;
}

}  // namespace

std::string time_pair_text(const TimePair& times) {
    return civil_time_text(times.instant_ms) + ',' + civil_time_text(times.shown_ms) +
           offset_text(times.shown_ms - times.instant_ms);
}

std::optional<TimePair> time_pair(std::string_view line) {
    if (line.size() < kTimePairLength || line[23] != ',') {
        return std::nullopt;
    }
    const std::optional<std::int64_t> instant = iso_ms(line.substr(0, 23));
    const std::optional<std::int64_t> shown = iso_ms(line.substr(24, 23));
    const std::optional<std::int64_t> offset = offset_of(line.substr(47, 6));
    // 10:00 shown at +01:00 must give the instant 09:00, or the pair is refused.
    if (!instant || !shown || !offset || *shown - *offset != *instant) {
        return std::nullopt;
    }
    return TimePair{*instant, *shown};
}

std::optional<std::int64_t> IsoTimes::ms(std::string_view text) {
    int milliseconds = 0;
    if (text.size() < 23 || text[10] != 'T' || text[19] != '.' ||
        !digits(text, 20, 3, milliseconds)) {
        return std::nullopt;
    }
    // Of a fixed length, so that the compiler compares it in a few loads.
    if (!known_ || std::memcmp(text.data(), date_.data(), date_.size()) != 0) {
        const std::optional<std::int64_t> day = date_ms(text.substr(0, 10));
        if (!day) {
            return std::nullopt;
        }
        // Stored only once the date has parsed, so a bad date leaves the remembered text and day
        // matching each other.
        text.copy(date_.data(), date_.size());
        known_ = true;
        day_ms_ = *day;
    }
    const std::optional<std::int64_t> time = time_of_day_ms(text.substr(11, 8));
    if (!time) {
        return std::nullopt;
    }
    return day_ms_ + *time + milliseconds;
}

std::vector<std::string_view> pieces_of(std::string_view text) {
    constexpr std::size_t kSmallestPiece = std::size_t{256} * 1024;
    // hardware_concurrency may return 0, and clamp needs its upper bound no lower than 1. A text
    // of 1 MiB on 8 cores gives 4 pieces.
    const std::size_t wanted = std::clamp<std::size_t>(
        text.size() / kSmallestPiece, 1, std::max(1U, std::thread::hardware_concurrency()));
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    for (std::size_t piece = 1; piece <= wanted && begin < text.size(); ++piece) {
        std::size_t end = piece == wanted ? text.size() : text.size() * piece / wanted;
        // A long line may have carried the last piece past this target; one byte more keeps the
        // piece from being empty.
        end = std::max(end, begin + 1);
        // The search starts on the piece's last byte, so a target just after an LF stays where it
        // is.
        const std::size_t line_end = text.find('\n', end - 1);
        end = line_end == std::string_view::npos ? text.size() : line_end + 1;
        pieces.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return pieces;
}

}  // namespace ombrax::log_fields
