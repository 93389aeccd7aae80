/*
 * Keeps a view, two cursors and cached run steps over a store of entries that the caller owns.
 * Requests to move the view pass through show(), which fits the span to the log and decides anew
 * whether the view follows the end; appended() then moves only a view that does. Figures and spans
 * are taken between the cursors when both are placed, else from the view. Cursors and cached steps
 * refer to entries by index, so they hold only while the log grows at its end; after any other
 * change restarted() must be called.
 */
#include "review/log_review.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ombrax {

namespace {

// The narrowest view: a second, so that a zoom always shows a stretch of time.
constexpr std::int64_t kNarrowestMs = 1000;
// A run's usual step is taken from its first steps forward: enough to pass over a slow start,
// few enough to cost nothing.
constexpr std::size_t kStepsForUsual = 63;

}  // namespace

LogReview::LogReview(const LogEntryStore& entries) : entries_(entries) {
    show_whole();
}

std::int64_t LogReview::instant(std::size_t index) const {
    return entries_.instant_ms(index);
}

// The union of this log's span and the others', widened to a second at least: a single entry at
// 5000 gives 5000 to 6000, which keeps the length above zero.
LogReview::Span LogReview::whole() const {
    std::optional<Span> span = others_;
    if (!entries_.empty()) {
        const Span own{instant(0), instant(entries_.size() - 1)};
        span = span ? Span{std::min(span->first_ms, own.first_ms),
                           std::max(span->last_ms, own.last_ms)}
                    : own;
    }
    if (!span) {
        return {0, kNarrowestMs};
    }
    return {span->first_ms, std::max(span->last_ms, span->first_ms + kNarrowestMs)};
}

void LogReview::include(std::optional<Span> others) {
    // Compared before `others_` changes, because whole() depends on it; afterwards a view of the
    // whole could no longer be told from one the user chose.
    const bool whole_shown = view_ == whole();
    others_ = others;
    if (whole_shown) {
        show_whole();
    }
}

LogReview::Span LogReview::kept_within_log(Span span) const {
    const Span log = whole();
    const std::int64_t length = std::max(span.length_ms(), kNarrowestMs);
    if (length >= log.length_ms()) {
        return log;
    }
    // The span is slid, not cut: in a log of 0 to 10000, a span of 8000 to 12000 becomes 6000 to
    // 10000. The early return above guarantees that the clamp's upper bound is not below its lower
    // one.
    const std::int64_t first = std::clamp(span.first_ms, log.first_ms, log.last_ms - length);
    return {first, first + length};
}

void LogReview::show_whole() {
    view_ = whole();
    follows_end_ = true;
}

void LogReview::show_run(std::size_t run) {
    const auto [first, end] = entries_.run_entries(run);
    if (first == end) {
        return;  // no such run: the view stays
    }
    // `end` is one past the run's last entry, hence the step back.
    show({instant(first), instant(end - 1)});
}

void LogReview::show(Span span) {
    view_ = kept_within_log(span);
    // Judged on the fitted view, so panning or zooming back to the end resumes following, and
    // leaving it stops that.
    follows_end_ = view_.last_ms >= whole().last_ms;
}

// Scales each end's distance from `about_ms`: a view of 0 to 10000 zoomed by 0.5 about 4000
// becomes 2000 to 7000. Near the log's ends the fitting in show() may still shift the result.
void LogReview::zoom(double factor, std::int64_t about_ms) {
    const auto scaled = [&](std::int64_t time) {
        return about_ms + static_cast<std::int64_t>(
                              std::llround(static_cast<double>(time - about_ms) * factor));
    };
    show({scaled(view_.first_ms), scaled(view_.last_ms)});
}

// Both ends move alike, so a pan too far stops at the log's end with the view's length kept.
void LogReview::pan(std::int64_t by_ms) {
    show({view_.first_ms + by_ms, view_.last_ms + by_ms});
}

void LogReview::show_end() {
    const Span log = whole();
    show({log.last_ms - view_.length_ms(), log.last_ms});
}

void LogReview::appended() {
    if (!follows_end_) {
        return;
    }
    const Span log = whole();
    // The view still has its old bounds here while `log` already includes the new entries, so the
    // start alone tells whether the whole log was in view.
    if (view_.first_ms <= log.first_ms) {
        view_ = log;  // the whole log in view: it stays so
        return;
    }
    // Otherwise the view slides at the same length: 4000 to 10000 in a log now ending at 12000
    // becomes 6000 to 12000.
    const std::int64_t length = view_.length_ms();
    view_ = kept_within_log({log.last_ms - length, log.last_ms});
}

std::optional<std::size_t> LogReview::nearest(std::int64_t time_ms) const {
    if (entries_.empty()) {
        return std::nullopt;
    }
    const std::size_t low = entries_.lower_bound(time_ms);  // the first at or after
    // Later than all entries: the last one is nearest, and it exists because the empty log has
    // returned already.
    if (low == entries_.size()) {
        return low - 1;
    }
    // A tie goes to the earlier entry: 1500 between entries at 1000 and 2000 gives the one at
    // 1000.
    if (low > 0 && time_ms - instant(low - 1) <= instant(low) - time_ms) {
        return low - 1;
    }
    return low;
}

std::int64_t LogReview::instant_shown_at(std::int64_t shown_ms) const {
    if (entries_.empty()) {
        return shown_ms;
    }
    const auto offset = [this](std::size_t index) {
        return entries_.shown_time_ms(index) - instant(index);
    };
    // By the first row's offset, then by the offset of the rows found there (a change of the
    // clocks in between).
    const std::int64_t guess = shown_ms - offset(0);
    // If the first row is one hour ahead and the rows near the guess two, the result is `shown_ms`
    // less two hours. nearest() has a value here, as the log is not empty.
    return shown_ms - offset(*nearest(guess));
}

std::optional<std::size_t> LogReview::within(std::int64_t time_ms) const {
    if (entries_.empty() || time_ms < instant(0) || time_ms > instant(entries_.size() - 1)) {
        return std::nullopt;
    }
    return nearest(time_ms);
}

// Cached per run in `usual_steps_`, which is mutable so that const readers such as joined() can
// fill it. Once 63 forward steps have been seen the value is final. `run` must be a run of the
// store.
std::int64_t LogReview::usual_step(std::size_t run) const {
    if (usual_steps_.size() < entries_.runs()) {
        usual_steps_.resize(entries_.runs());
    }
    // Taken after the resize, which may move the elements.
    UsualStep& usual = usual_steps_[run];
    const auto [first, end] = entries_.run_entries(run);
    // Taken again only while the run is short and has grown since (a paint asks per column).
    if (usual.steps >= kStepsForUsual || usual.end == end) {
        return usual.step_ms;
    }
    usual.end = end;
    std::vector<std::int64_t> steps;
    for (std::size_t index = first; index + 1 < end && steps.size() < kStepsForUsual; ++index) {
        const std::int64_t step = instant(index + 1) - instant(index);
        if (step > 0) {
            steps.push_back(step);
        }
    }
    usual.steps = steps.size();
    if (steps.empty()) {
        usual.step_ms = 0;
        return 0;
    }
    // Only the middle element is needed, so a full sort is spared. Of 1000, 1000, 1000 and 9000 it
    // picks index 2, which is 1000: one outage does not distort the step.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2),
                     steps.end());
    usual.step_ms = steps[steps.size() / 2];
    return usual.step_ms;
}

bool LogReview::joined(std::size_t index) const {
    if (index + 1 >= entries_.size()) {
        return false;
    }
    const std::size_t run = entries_.run_of(index);
    if (entries_.run_of(index + 1) != run) {
        return false;
    }
    const std::int64_t usual = usual_step(run);
    const std::int64_t step = instant(index + 1) - instant(index);
    // Two and a half steps in whole numbers: with a usual step of 1000, 2500 is joined and 2501 is
    // not. A run with no forward step has no measure for a gap, so its entries are joined.
    return usual == 0 || step * 2 <= usual * 5;
}

std::size_t LogReview::step(std::size_t from, long steps) const {
    if (entries_.empty()) {
        return 0;
    }
    const long last = static_cast<long>(entries_.size()) - 1;
    // Reckoned in signed numbers, so stepping back past the first entry gives 0 rather than
    // wrapping round.
    return static_cast<std::size_t>(std::clamp(static_cast<long>(from) + steps, 0L, last));
}

void LogReview::place(Cursor cursor, std::size_t entry) {
    // An entry outside the log leaves the cursor where it was, so readers can use a placed cursor
    // as an index without checking it.
    if (entry < entries_.size()) {
        cursors_[static_cast<std::size_t>(cursor)] = entry;
    }
}

void LogReview::remove(Cursor cursor) {
    cursors_[static_cast<std::size_t>(cursor)].reset();
}

std::optional<std::size_t> LogReview::cursor(Cursor cursor) const {
    return cursors_[static_cast<std::size_t>(cursor)];
}

std::optional<LogReview::Difference> LogReview::difference() const {
    const std::optional<std::size_t> a = cursor(Cursor::a);
    const std::optional<std::size_t> b = cursor(Cursor::b);
    if (!a || !b) {
        return std::nullopt;
    }
    Difference difference;
    difference.time_ms = instant(*b) - instant(*a);
    difference.celsius = entries_.temperature(*b) - entries_.temperature(*a);
    if (difference.time_ms != 0) {
        // A rise of 2 degrees over 30000 ms is 2 / 0.5 = 4 per minute. With B before A both
        // differences change sign, and the rate keeps its own.
        difference.celsius_per_minute =
            difference.celsius / (static_cast<double>(difference.time_ms) / 60'000.0);
    }
    return difference;
}

std::pair<std::size_t, std::size_t> LogReview::in_view() const {
    const std::size_t first = entries_.lower_bound(view_.first_ms);
    // The bound is one past the last millisecond, so that an entry exactly at the view's end
    // counts; the largest time is handled apart because adding 1 would overflow.
    const std::size_t end = view_.last_ms == std::numeric_limits<std::int64_t>::max()
                                ? entries_.size()
                                : entries_.lower_bound(view_.last_ms + 1);
    return {first, std::max(first, end)};
}

std::pair<std::size_t, std::size_t> LogReview::measured() const {
    const std::optional<std::size_t> a = cursor(Cursor::a);
    const std::optional<std::size_t> b = cursor(Cursor::b);
    if (a && b) {
        // Ordered by index, as B may stand before A; the added 1 takes in the later cursor's
        // entry.
        return {std::min(*a, *b), std::max(*a, *b) + 1};
    }
    return in_view();
}

LogReview::Span LogReview::measured_span() const {
    const std::optional<std::size_t> a = cursor(Cursor::a);
    const std::optional<std::size_t> b = cursor(Cursor::b);
    if (!a || !b) {
        return view_;
    }
    return {instant(std::min(*a, *b)), instant(std::max(*a, *b))};
}

EntryFigures LogReview::figures_within(const LogEntryStore& entries, Span span) {
    const std::size_t first = entries.lower_bound(span.first_ms);
    const std::size_t end = span.last_ms == std::numeric_limits<std::int64_t>::max()
                                ? entries.size()
                                : entries.lower_bound(span.last_ms + 1);
    return entries.of(first, std::max(first, end));
}

EntryFigures LogReview::figures() const {
    const auto [first, end] = measured();
    return entries_.of(first, end);
}

void LogReview::restarted() {
    // The indexes and steps describe the old entries. A kept step that was already final would
    // never be taken again and would misjudge the new log's gaps.
    cursors_ = {};
    usual_steps_.clear();
    show_whole();
}

}  // namespace ombrax
