#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "logging/entry_figures.h"
#include "logging/log_format.h"

namespace ombrax {

class Workers;

// A log's entries kept as the review of a log needs them, and the figures of any range of them,
// each range in far less than a frame however many entries it holds: the same figures as
// EntryFigures gathers in a pass (a workbook's), from block sums and block extremes built as the
// entries are appended.
//
// An entry takes 32 bytes: its time, instant, the time its row shows, its temperature and its
// interval's extremes. The temperatures are the log's own, with three decimals, so they are kept
// in whole thousandths and the sums are exact: the mean and the standard deviation of a million
// entries are those of a single pass, with no drift between a range and its neighbours.
class LogEntryStore {
  public:
    // The smallest and largest of a range: of its intervals' readings (the band a chart draws)
    // and of the entries' own temperatures (its line).
    struct Extremes {
        double lowest = 0.0;
        double highest = 0.0;
        double lowest_temperature = 0.0;
        double highest_temperature = 0.0;
    };

    // An entry as the store keeps it: made from a ReadEntry by stored(), where it is read.
    struct StoredEntry {
        std::int64_t time_ms = 0;
        std::int64_t instant_ms = 0;
        std::int32_t shown_offset_ms = 0;  // the time its row shows, less its instant
        std::int32_t temperature = 0;      // thousandths
        std::int32_t lowest = 0;
        std::int32_t highest = 0;
        std::size_t run = 0;
        bool summary = false;
    };
    static StoredEntry stored(const ReadEntry& entry);

    void append(const ReadEntry& entry) { append(stored(entry)); }
    void append(const StoredEntry& entry);
    // Many entries in order: the parts one after the other, the work shared with `workers`.
    void append(std::span<const std::span<const StoredEntry>> parts, Workers& workers);
    // `count` entries in order, made on the threads straight into their places (nothing held
    // on the way): `run_of(index)` gives their runs first, in order, and `summaries` whether any
    // sums up an interval; then `fill(begin, end, place)` makes those of [begin, end) and hands
    // each to `place(index, stored)`, on each thread with what it keeps for itself.
    template <typename RunOf, typename Fill>
    void append_made(std::size_t count, const RunOf& run_of, bool summaries, const Fill& fill,
                     Workers& workers) {
        const std::size_t before = size();
        for (std::size_t index = 0; index < count; ++index) {
            take_run(run_of(index), before + index);
        }
        has_summaries_ = has_summaries_ || summaries;
        keep_extremes_from(before);
        resize_columns(before + count);
        run_on(workers, count, [&](std::size_t begin, std::size_t end) {
            fill(begin, end,
                 [&](std::size_t index, const StoredEntry& entry) { put(before + index, entry); });
        });
        sum_blocks_since(before, workers);
    }
    // Room for `entries` in all, so that a log read whole is not moved as it grows.
    void reserve(std::size_t entries);

    // The temperatures given out, and their figures, are `gain` times those kept plus `offset`:
    // a log shown in another unit or with a calibration of its display, read once and never
    // rewritten (gain above 0, so that the lowest stays the lowest).
    void show_as(double gain, double offset) {
        gain_ = gain;
        offset_ = offset;
    }
    // The unit the temperatures given out are in (°C unless said).
    void set_unit(TemperatureUnit unit) { unit_ = unit; }
    TemperatureUnit unit() const { return unit_; }

    std::size_t size() const { return instants_.size(); }
    bool empty() const { return instants_.empty(); }

    // Entry `index`'s time as ReadEntry has it, its instant (what entries are ordered and their
    // gaps measured by), and the time its row shows (a CSV log's local time).
    std::int64_t time_ms(std::size_t index) const { return times_[index]; }
    std::int64_t instant_ms(std::size_t index) const { return instants_[index]; }
    std::int64_t shown_time_ms(std::size_t index) const {
        return instants_[index] + shown_offsets_[index];
    }
    double temperature(std::size_t index) const { return shown(temperatures_[index]); }
    double lowest(std::size_t index) const { return shown(lowest_of(index)); }
    double highest(std::size_t index) const { return shown(highest_of(index)); }
    // Some entry sums up an interval.
    bool has_summaries() const { return has_summaries_; }

    // Runs, counted from 0 in the order the log holds them.
    std::size_t runs() const { return run_starts_.size(); }
    std::size_t run_of(std::size_t index) const;
    // The entries [first, end) of run `run`; empty past the last run.
    std::pair<std::size_t, std::size_t> run_entries(std::size_t run) const;

    // The first entry whose instant is at or after `instant_ms` (size() when there is none).
    std::size_t lower_bound(std::int64_t instant_ms) const;

    // The figures of the entries [begin, end); empty figures for an empty range.
    EntryFigures of(std::size_t begin, std::size_t end) const;
    // The extremes of the entries [begin, end), which must not be empty.
    Extremes extremes(std::size_t begin, std::size_t end) const;

    // Bytes held for the entries and their blocks.
    std::size_t bytes_held() const;

  private:
    double gain_ = 1.0;
    double offset_ = 0.0;
    TemperatureUnit unit_ = TemperatureUnit::celsius;
    // Sums of squares of up to billions of entries of whole thousandths need more than 64 bits.
    __extension__ using Wide = __int128;

    struct Block {
        std::int32_t lowest = 0;  // thousandths
        std::int32_t highest = 0;
        std::int32_t lowest_temperature = 0;
        std::int32_t highest_temperature = 0;
        std::int64_t largest_gap_ms = 0;  // between the block's entries and the next one's
    };
    struct Sums {
        std::int64_t sum = 0;  // thousandths
        Wide squares = 0;
    };

    double shown(std::int32_t thousandths) const {
        return gain_ * (static_cast<double>(thousandths) / 1000.0) + offset_;
    }
    // Appending: what depends on the entries before (runs, summaries, the blocks' sums), and
    // each entry's own columns.
    void take_in_order(const StoredEntry& entry, std::size_t index);
    void take_run(std::size_t run, std::size_t index);
    // Workers::run, said here so that this header needs no more of it.
    static void run_on(Workers& workers, std::size_t count,
                       const std::function<void(std::size_t, std::size_t)>& work);
    void resize_columns(std::size_t entries);
    void put(std::size_t index, const StoredEntry& entry);
    void sum_blocks_since(std::size_t before);
    // The same, the blocks' own sums taken on `workers`.
    void sum_blocks_since(std::size_t before, Workers& workers);

    static Block combined(const Block& a, const Block& b);
    std::size_t built_blocks() const;
    void build_levels() const;
    // The extremes over the indices [begin, end): of the entries' readings, and of the gaps
    // after them (gap i is between entry i and entry i + 1).
    Block over(std::size_t begin, std::size_t end) const;
    Block scanned(std::size_t begin, std::size_t end) const;
    Sums summed(std::size_t begin, std::size_t end) const;
    Sums scanned_sums(std::size_t begin, std::size_t end) const;
    std::int64_t gap_after(std::size_t index) const;

    // A column grows without writing its new entries first: each is written once, by put(), on
    // the threads that read them (so that a million entries cost no pass of zeros before).
    template <typename Value>
    struct Unset : std::allocator<Value> {
        template <typename Other>
        struct rebind {
            using other = Unset<Other>;
        };
        Unset() = default;
        template <typename Other>
        Unset(const Unset<Other>& /*other*/) noexcept {}
        template <typename Place>
        void construct(Place* place) noexcept {
            ::new (static_cast<void*>(place)) Place;  // left as it is
        }
        template <typename Place, typename... Arguments>
        void construct(Place* place, Arguments&&... arguments) {
            ::new (static_cast<void*>(place)) Place(std::forward<Arguments>(arguments)...);
        }
    };
    template <typename Value>
    using Column = std::vector<Value, Unset<Value>>;

    Column<std::int64_t> times_;
    Column<std::int64_t> instants_;
    Column<std::int32_t> shown_offsets_;  // the shown time less the instant
    Column<std::int32_t> temperatures_;   // thousandths
    // An interval's extremes, kept from the first entry that sums one up (until then each is
    // its temperature, and they take no room).
    Column<std::int32_t> lowest_;
    Column<std::int32_t> highest_;
    std::int32_t lowest_of(std::size_t index) const {
        return has_summaries_ ? lowest_[index] : temperatures_[index];
    }
    std::int32_t highest_of(std::size_t index) const {
        return has_summaries_ ? highest_[index] : temperatures_[index];
    }
    // The extremes' columns made when the first summary comes, the entries before it their own.
    void keep_extremes_from(std::size_t before);
    std::vector<std::size_t> run_starts_;
    bool has_summaries_ = false;
    std::size_t last_run_ = 0;
    // block_sums_[b]: the sums of the entries before block b, one more than the whole blocks.
    std::vector<Sums> block_sums_{Sums{}};
    // levels_[k][b]: the extremes of 2^k blocks from block b, built for the whole blocks there
    // are when asked (a log that grows adds to them).
    mutable std::vector<std::vector<Block>> levels_;
};

}  // namespace ombrax
