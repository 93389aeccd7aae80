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

// "hh:mm:ss" as milliseconds after midnight.
std::optional<std::int64_t> time_of_day_ms(std::string_view text);

// "YYYY-MM-DDThh:mm:ss.mmm" (what follows, an offset, is not read) as milliseconds.
std::optional<std::int64_t> iso_ms(std::string_view text);

// The fields of `line` between each `separator`, one at a time: no field is copied or stored.
class FieldReader {
  public:
    FieldReader(std::string_view line, char separator) : line_(line), separator_(separator) {}
    // The next field; false past the last.
    bool next(std::string_view& field);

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
    std::string_view operator[](std::size_t index) const { return fields_[index]; }

  private:
    std::array<std::string_view, kMost> fields_{};
    std::size_t count_ = 0;
};

FieldList fields_of(std::string_view line, char separator);

}  // namespace ombrax::log_fields
