#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "logging/entry_figures.h"
#include "logging/log_entry_store.h"

namespace ombrax {

// What the review of a log shows and reads off it, apart from any window: the stretch of time in
// view (the whole log, one run, a span zoomed or panned to), the entry under a pointer, two
// cursors with their differences, and the figures of the entries between the cursors or, without
// them, in view. Times are the entries' instants (UTC, or a tab log's local times made
// instants), which a log holds in order.
class LogReview {
  public:
    struct Span {
        std::int64_t first_ms = 0;
        std::int64_t last_ms = 0;
        std::int64_t length_ms() const { return last_ms - first_ms; }
        bool operator==(const Span&) const = default;
    };
    enum class Cursor { a, b };
    // From cursor A to cursor B.
    struct Difference {
        std::int64_t time_ms = 0;
        double celsius = 0;
        double celsius_per_minute = 0;  // 0 when both are at one time
    };

    // `entries` are the log's, kept by the caller (a log that grows adds to them and calls
    // appended(); one read anew calls restarted()).
    explicit LogReview(const LogEntryStore& entries);

    // The views. A view never shrinks below a second, nor pans past the log's ends.
    void show_whole();
    void show_run(std::size_t run);
    void show(Span span);
    // Zooms by `factor` (below 1 in, above 1 out) about the time `about_ms`, which stays put.
    void zoom(double factor, std::int64_t about_ms);
    void pan(std::int64_t by_ms);
    // The view, as long as it is, moved to the log's end, which it follows from then on.
    void show_end();
    Span view() const { return view_; }
    // The view shows the log's end and moves with it as the log grows.
    bool follows_end() const { return follows_end_; }
    // The entries reviewed.
    const LogEntryStore& entries() const { return entries_; }

    // Other logs shown on the same chart span `others`: the views reach over them too (none:
    // only this log's).
    void include(std::optional<Span> others);

    // New entries at the end: a view that showed the end follows it, one the user moved stays.
    void appended();
    // The log read anew (rotated, truncated): the cursors go, the whole log is shown.
    void restarted();

    // The entry nearest to `time_ms` in time; none for an empty log.
    std::optional<std::size_t> nearest(std::int64_t time_ms) const;
    // The instant of a time as the log's rows show it (their local time, or a CSV log's UTC
    // where it has no other), by the offset of the rows about then.
    std::int64_t instant_shown_at(std::int64_t shown_ms) const;
    // The entry nearest to `time_ms` when it lies within the log's own span (another log's
    // crosshair read off this one); none before its first entry or after its last.
    std::optional<std::size_t> within(std::int64_t time_ms) const;
    // Entry `index` and the next are joined by a line: the same run, and no gap between them (a
    // step longer than two and a half of the run's usual steps, so that one lost entry is still
    // joined and an outage is not).
    bool joined(std::size_t index) const;

    // The entry `steps` entries on from `from` (back for a negative count), kept within the log.
    std::size_t step(std::size_t from, long steps) const;

    void place(Cursor cursor, std::size_t entry);
    void remove(Cursor cursor);
    std::optional<std::size_t> cursor(Cursor cursor) const;
    std::optional<Difference> difference() const;

    // Between the two cursors (both entries included) when both are placed, else in view.
    EntryFigures figures() const;
    // The entries [first, end) in view.
    std::pair<std::size_t, std::size_t> in_view() const;
    // The entries [first, end) the figures are of: between the cursors, or in view.
    std::pair<std::size_t, std::size_t> measured() const;
    // The times the figures are of: from cursor to cursor when both are placed, else the view.
    Span measured_span() const;
    // Both cursors are placed: the figures are between them.
    bool cursors_placed() const { return cursor(Cursor::a) && cursor(Cursor::b); }

    // The figures of another log's entries over `span` (both ends included): what a log
    // compared with this one shows for the same stretch.
    static EntryFigures figures_within(const LogEntryStore& entries, Span span);

  private:
    std::int64_t instant(std::size_t index) const;
    Span whole() const;
    Span kept_within_log(Span span) const;

    // The usual step of run `run`: the median of its first steps forward in time (a tab log's
    // rows of one second share a time; those do not count).
    std::int64_t usual_step(std::size_t run) const;

    const LogEntryStore& entries_;
    struct UsualStep {
        std::size_t steps = 0;  // the steps it was taken from
        std::size_t end = 0;    // the run's end then
        std::int64_t step_ms = 0;
    };
    mutable std::vector<UsualStep> usual_steps_;
    Span view_;
    std::optional<Span> others_;
    bool follows_end_ = true;
    std::array<std::optional<std::size_t>, 2> cursors_;
};

}  // namespace ombrax
