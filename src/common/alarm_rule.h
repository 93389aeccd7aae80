#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ombrax {

// An alarm's rule, in the one form every program takes (--alarm, the window, serve):
//   above T [for TIME]    below T [for TIME]    outside LOW..HIGH [for TIME]    silent for TIME
// T, LOW and HIGH in °C ("30", "-5.5"); TIME a number with its unit: ms, s, min, h or d ("10s",
// "2.5min"). A rule trips when its condition has held for its time (none: at once) and clears
// when it has not held for the same time, so that a reading dancing on a limit does not flap.
// `silent` holds while no good reading has come.
struct AlarmRule {
    enum class Kind { above, below, outside, silent };
    Kind kind = Kind::above;
    double low = 0.0;   // below's and outside's limit
    double high = 0.0;  // above's and outside's limit
    std::int64_t hold_ms = 0;

    // The rule of `text`, or what is wrong with it, naming the word ("'warm' is not a
    // temperature").
    static std::optional<AlarmRule> parse(std::string_view text, std::string& error);
    // The rule's text in its plain form, which parse() reads back as the same rule.
    std::string text() const;
    // Whether a good reading of `celsius` is in the rule's condition (never for silent).
    bool holds_for(double celsius) const;

    bool operator==(const AlarmRule&) const = default;
};

// A rule followed over the readings: each reading, good (a temperature) or not (none), at its
// time, tells whether the alarm trips or clears there. A failed read changes only a silence
// alarm: it says nothing of the temperature.
class AlarmState {
  public:
    enum class Event { none, tripped, cleared };

    explicit AlarmState(AlarmRule rule) : rule_(rule) {}

    Event observe(std::int64_t time_ms, std::optional<double> celsius);
    bool tripped() const { return tripped_; }
    // Another rule from the next reading on (the user moved a limit), with the state so far.
    void set_rule(const AlarmRule& rule) { rule_ = rule; }
    const AlarmRule& rule() const { return rule_; }

  private:
    AlarmRule rule_;
    bool tripped_ = false;
    std::optional<bool> holding_;  // the condition at the last reading
    std::int64_t changed_ms_ = 0;  // when it last turned
    std::optional<std::int64_t> last_good_ms_;
    std::optional<std::int64_t> first_ms_;
};

}  // namespace ombrax
