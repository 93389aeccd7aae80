/*
 * Reads an alarm's rule from text, writes it back, and follows it over a run of timed readings.
 * parse() walks the words with one index: the kind, its limits, then the hold time, and a word
 * left over is an error. observe() asks holds_for() about a good reading and keeps the moment the
 * condition last turned, from which the hold time is measured. Its times must not run backwards,
 * since it only subtracts them; no clock is read here.
 */
#include "common/alarm_rule.h"

#include <array>
#include <cctype>
#include <cmath>
#include <vector>

#include "common/number_text.h"

namespace ombrax {

namespace {

// The words are views into `text`, so they are good only while its characters live. A run of
// blanks parts words once, so no word is empty.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t') {
            ++at;
        }
        if (at > start) {
            words.push_back(text.substr(start, at - start));
        }
    }
    return words;
}

struct TimeUnit {
    std::string_view name;
    std::int64_t ms;
};
// The rising order matters: time_text() walks it from the back to find the largest unit that fits.
constexpr std::array<TimeUnit, 5> kUnits{
    {{"ms", 1}, {"s", 1000}, {"min", 60'000}, {"h", 3'600'000}, {"d", 86'400'000}}};

// "10s", "2.5min": a positive time, to the millisecond.
std::optional<std::int64_t> time_of(std::string_view word) {
    // The scan takes no sign and no exponent: "-5s" has no number and "1e3s" has the unknown unit
    // "e3s", so both are refused. "2.5min" splits into 2.5 and "min", giving 150000 ms.
    std::size_t digits = 0;
    while (digits < word.size() &&
           (std::isdigit(static_cast<unsigned char>(word[digits])) != 0 || word[digits] == '.')) {
        ++digits;
    }
    const std::optional<double> count = finite_number(word.substr(0, digits));
    for (const TimeUnit& unit : kUnits) {
        if (count && word.substr(digits) == unit.name) {
            const double ms = *count * static_cast<double>(unit.ms);
            // Checked before rounding: 0.5ms is refused rather than rounded up to 1, and the top
            // of 366 days keeps llround() far inside 64 bits.
            if (ms < 1.0 || ms > 366.0 * 86'400'000.0) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(std::llround(ms));
        }
    }
    return std::nullopt;
}

std::string time_text(std::int64_t ms) {
    // The largest unit that divides evenly wins, so the number stays whole: 150000 ms is "150s",
    // not "2.5min", and 120000 ms is "2min".
    for (auto unit = kUnits.rbegin(); unit != kUnits.rend(); ++unit) {
        if (ms % unit->ms == 0) {
            return std::to_string(ms / unit->ms) + std::string(unit->name);
        }
    }
    return std::to_string(ms) + "ms";
}

std::string quoted(std::string_view word) {
    return "'" + std::string(word) + "'";
}

}  // namespace

std::optional<AlarmRule> AlarmRule::parse(std::string_view text, std::string& error) {
    const std::vector<std::string_view> words = words_of(text);
    if (words.empty()) {
        error = "an alarm needs a rule: above T, below T, outside LOW..HIGH or silent for TIME";
        return std::nullopt;
    }
    AlarmRule rule;
    // The index of the first word not yet read. `silent` has no limit and leaves it at 1; the
    // other kinds move it to 2.
    std::size_t next = 1;
    const std::string_view kind = words[0];
    if (kind == "above" || kind == "below") {
        rule.kind = kind == "above" ? Kind::above : Kind::below;
        const std::optional<double> limit =
            words.size() > 1 ? finite_number(words[1]) : std::nullopt;
        if (!limit) {
            error = words.size() > 1 ? quoted(words[1]) + " is not a temperature"
                                     : quoted(kind) + " needs a temperature";
            return std::nullopt;
        }
        (rule.kind == Kind::above ? rule.high : rule.low) = *limit;
        next = 2;
    } else if (kind == "outside") {
        rule.kind = Kind::outside;
        const std::string_view range = words.size() > 1 ? words[1] : std::string_view();
        // The first ".." parts the limits, so single decimal points are left alone: "-5.5..30"
        // gives -5.5 and 30.
        const std::size_t dots = range.find("..");
        const std::optional<double> low =
            dots == std::string_view::npos ? std::nullopt : finite_number(range.substr(0, dots));
        const std::optional<double> high =
            dots == std::string_view::npos ? std::nullopt : finite_number(range.substr(dots + 2));
        if (!low || !high || *low >= *high) {
            error = range.empty() ? "'outside' needs LOW..HIGH"
                                  : quoted(range) + " is not a range LOW..HIGH with LOW below HIGH";
            return std::nullopt;
        }
        rule.low = *low;
        rule.high = *high;
        next = 2;
    } else if (kind == "silent") {
        rule.kind = Kind::silent;
    } else {
        error = quoted(kind) + " is not a rule: above, below, outside or silent";
        return std::nullopt;
    }
    // The hold time is optional for a rule with limits but required for silence, which has no
    // other measure.
    if (next < words.size() || rule.kind == Kind::silent) {
        if (next >= words.size() || words[next] != "for") {
            error = next < words.size() ? quoted(words[next]) + " where 'for TIME' goes"
                                        : "'silent' needs 'for TIME'";
            return std::nullopt;
        }
        const std::optional<std::int64_t> hold =
            next + 1 < words.size() ? time_of(words[next + 1]) : std::nullopt;
        if (!hold) {
            error = next + 1 < words.size()
                        ? quoted(words[next + 1]) + " is not a time (10s, 500ms, 2min, 1h, 1d)"
                        : "'for' needs a time";
            return std::nullopt;
        }
        rule.hold_ms = *hold;
        next += 2;
    }
    if (next < words.size()) {
        error = quoted(words[next]) + " follows the rule";
        return std::nullopt;
    }
    return rule;
}

std::string AlarmRule::text() const {
    std::string text;
    switch (kind) {
        case Kind::above:
            text = "above " + round_trip_text(high);
            break;
        case Kind::below:
            text = "below " + round_trip_text(low);
            break;
        case Kind::outside:
            text = "outside " + round_trip_text(low) + ".." + round_trip_text(high);
            break;
        case Kind::silent:
            text = "silent";
            break;
    }
    // A rule without a hold time leaves "for" out: time_text() would make "0d" of it, which
    // time_of() refuses.
    if (hold_ms > 0) {
        text += " for " + time_text(hold_ms);
    }
    return text;
}

bool AlarmRule::holds_for(double celsius) const {
    switch (kind) {
        case Kind::above:
            return celsius > high;
        case Kind::below:
            return celsius < low;
        case Kind::outside:
            return celsius < low || celsius > high;
        case Kind::silent:
            return false;
    }
    return false;
}

AlarmState::Event AlarmState::observe(std::int64_t time_ms, std::optional<double> celsius) {
    if (!first_ms_) {
        first_ms_ = time_ms;
    }
    // For a rule with limits, a failed read returns before the state is touched, so the hold time
    // runs on across it: "above 30 for 10s" with 31 at 0 s, a failure at 5 s and 31 at 12 s trips
    // at 12 s.
    if (celsius) {
        last_good_ms_ = time_ms;
    } else if (rule_.kind != AlarmRule::Kind::silent) {
        return Event::none;  // a failed read tells nothing of the temperature
    }
    // Silence holds from the last good reading (or the first look) on.
    const bool holds =
        rule_.kind == AlarmRule::Kind::silent
            ? !celsius && time_ms - last_good_ms_.value_or(*first_ms_) >= rule_.hold_ms
            : celsius && rule_.holds_for(*celsius);
    // `holding_` is empty before the first reading, which therefore counts as a turn and starts
    // the time.
    if (holding_ != holds) {
        holding_ = holds;
        changed_ms_ = time_ms;
    }
    // Silence has already waited out its hold time when it holds; waiting again from the turn
    // would double it.
    const bool long_enough =
        rule_.kind == AlarmRule::Kind::silent || time_ms - changed_ms_ >= rule_.hold_ms;
    if (holds && !tripped_ && long_enough) {
        tripped_ = true;
        return Event::tripped;
    }
    // Clearing waits from the turn for silence too: "silent for 10s" with a good reading at 12 s
    // clears at 22 s at the earliest.
    if (!holds && tripped_ && time_ms - changed_ms_ >= rule_.hold_ms) {
        tripped_ = false;
        return Event::cleared;
    }
    return Event::none;
}

}  // namespace ombrax
