#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ombrax::log_fields {

// The pieces of a log's lines as the formats' readers take them back.

inline constexpr std::int64_t kDayMs = 86'400'000;

// "YYYY-MM-DD" as the milliseconds of its midnight; none for anything else, a 30 February too.
std::optional<std::int64_t> date_ms(std::string_view text);

// "hh:mm:ss" as milliseconds after midnight. In the header: a tab log's every row has one.
inline std::optional<std::int64_t> time_of_day_ms(std::string_view text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') {
        return std::nullopt;
    }
    const auto digit = [&text](std::size_t at) { return static_cast<unsigned>(text[at] - '0'); };
    for (const std::size_t at : std::array<std::size_t, 6>{0, 1, 3, 4, 6, 7}) {
        if (digit(at) > 9) {
            return std::nullopt;
        }
    }
    const unsigned hours = digit(0) * 10 + digit(1);
    const unsigned minutes = digit(3) * 10 + digit(4);
    const unsigned seconds = digit(6) * 10 + digit(7);
    if (hours > 23 || minutes > 59 || seconds > 60) {
        return std::nullopt;
    }
    return (hours * 3600LL + minutes * 60LL + seconds) * 1000;
}

// A number as the window writes one ("  20.500 ", "-3.25", "7"): blanks around it, a sign,
// digits, a point and digits, fifteen digits at most; the double nearest to it, as from_chars
// reads it (digits and a power of ten that are exact doubles divide correctly rounded). None for
// any other form, which the general reading takes.
inline std::optional<double> plain_decimal(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    const bool negative = at < text.size() && text[at] == '-';
    at += negative ? 1 : 0;
    if (at >= text.size() || text[at] < '0' || text[at] > '9') {
        return std::nullopt;  // a digit first
    }
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<unsigned>(c - '0');
            ++count;
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    if (at != text.size() || count == 0 || count > 15 || (point && decimals == 0)) {
        return std::nullopt;
    }
    constexpr std::array<double, 16> kPowers{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double value = static_cast<double>(digits) / kPowers[static_cast<std::size_t>(decimals)];
    return negative ? -value : value;
}

// "YYYY-MM-DDThh:mm:ss.mmm" (what follows, an offset, is not read) as milliseconds.
std::optional<std::int64_t> iso_ms(std::string_view text);

// The two times that begin a line of a file kept beside a log (its notes, its alarm events):
// the instant as a CSV log writes it ("2027-01-02T09:00:00.000"), a comma, and the time the
// log's rows show there with its offset ("2027-01-02T10:00:00.000+01:00"): 53 characters.
struct TimePair {
    std::int64_t instant_ms = 0;
    std::int64_t shown_ms = 0;
};
inline constexpr std::size_t kTimePairLength = 53;
std::string time_pair_text(const TimePair& times);
// The pair at the start of `line`; none unless both are times and agree through the offset.
std::optional<TimePair> time_pair(std::string_view line);

// The fields of `line` between each `separator`, one at a time: no field is copied or stored.
class FieldReader {
  public:
    FieldReader(std::string_view line, char separator) : line_(line), separator_(separator) {}
    // The next field; false past the last. In the header: it is called for every field of
    // every line a log is read with.
    bool next(std::string_view& field) {
        if (done_) {
            return false;
        }
        const std::size_t end = line_.find(separator_, start_);
        field = line_.substr(start_, end == std::string_view::npos ? end : end - start_);
        if (end == std::string_view::npos) {
            done_ = true;
        } else {
            start_ = end + 1;
        }
        return true;
    }

  private:
    std::string_view line_;
    char separator_;
    std::size_t start_ = 0;
    bool done_ = false;
};

// iso_ms for many times in a row: the date of the last one is remembered, since the times of a
// log share their date for a day at a time. For one reader at a time.
class IsoTimes {
  public:
    std::optional<std::int64_t> ms(std::string_view text);

  private:
    std::array<char, 10> date_{};
    bool known_ = false;
    std::int64_t day_ms_ = 0;
};

// The lines of a text of whole lines (each ending in LF), one at a time, without their line
// ends (LF, or CR LF).
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool next(std::string_view& line) {
        if (start_ >= text_.size()) {
            return false;
        }
        std::size_t end = text_.find('\n', start_);
        if (end == std::string_view::npos) {
            end = text_.size();
        }
        line = text_.substr(start_, end - start_);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        start_ = end + 1;
        return true;
    }

  private:
    std::string_view text_;
    std::size_t start_ = 0;
};

// A text of whole lines cut at line ends into about as many pieces as there are cores, each
// large enough to be worth a thread (one piece for a short text).
std::vector<std::string_view> pieces_of(std::string_view text);

// The fields of a line as a list: the first kMost of them kept, and how many there were (a
// line of more fields is no entry of any format). Read millions of times, so it allocates
// nothing.
class FieldList {
  public:
    static constexpr std::size_t kMost = 12;

    void add(std::string_view field) {
        if (count_ < kMost) {
            fields_[count_] = field;
        }
        ++count_;
    }
    std::size_t size() const { return count_; }
    // The last field taken off (a list of kMost fields or fewer).
    void pop_back() { --count_; }
    std::string_view operator[](std::size_t index) const { return fields_[index]; }

  private:
    std::array<std::string_view, kMost> fields_{};
    std::size_t count_ = 0;
};

inline FieldList fields_of(std::string_view line, char separator) {
    FieldList fields;
    FieldReader reader(line, separator);
    std::string_view field;
    while (reader.next(field)) {
        fields.add(field);
    }
    return fields;
}

}  // namespace ombrax::log_fields
