/*
 * Holds a log's entries in columns of integers, temperatures in thousandths of a degree, and gives
 * the figures of a stretch without reading all of it. Adding entries first notes runs and
 * summaries in order, then fills the columns, then extends the running sums over blocks of 64
 * entries. A query scans the loose ends of its range and looks up the whole blocks between them:
 * sums as a difference of two running sums, extremes and gaps from tables over 1, 2, 4 and more
 * blocks. Those tables are brought up to date only when a query needs them. Gain and offset enter
 * when figures are given out, so a change of them leaves the columns and tables valid.
 */
#include "logging/log_entry_store.h"

#include "common/workers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace ombrax {

namespace {

// Entries a block: a range's ends are scanned within their blocks, the rest is looked up.
constexpr std::size_t kBlock = 64;

// No sensor reads beyond two million degrees: a temperature past that (a damaged row) is held
// there, so that it fits the 32 bits an entry keeps.
constexpr double kFurthestThousandths = 2'000'000'000.0;

// Rounds to the nearest thousandth, 25.0624 to 25062. A value that is not finite becomes 0, and
// the clamp comes before the rounding so that the cast cannot overflow.
std::int32_t thousandths(double celsius) {
    const double scaled = std::isfinite(celsius) ? celsius * 1000.0 : 0.0;
    return static_cast<std::int32_t>(
        std::llround(std::clamp(scaled, -kFurthestThousandths, kFurthestThousandths)));
}

// The time a row shows less its instant: within a day or so; anything else shows the instant.
std::int32_t offset_of(std::int64_t shown_ms, std::int64_t instant_ms) {
    // 32 bits of milliseconds reach about 24.8 days either way, far more than a time zone needs.
    const std::int64_t offset = shown_ms - instant_ms;
    return offset >= std::numeric_limits<std::int32_t>::min() &&
                   offset <= std::numeric_limits<std::int32_t>::max()
               ? static_cast<std::int32_t>(offset)
               : 0;
}

}  // namespace

LogEntryStore::StoredEntry LogEntryStore::stored(const ReadEntry& entry) {
    StoredEntry kept;
    kept.time_ms = entry.time_ms;
    kept.instant_ms = entry.instant();
    kept.shown_offset_ms = offset_of(entry.local_time_ms.value_or(entry.time_ms), kept.instant_ms);
    kept.temperature = thousandths(entry.temperature);
    // An entry without a summary is its own lowest and highest, so the extremes need no special
    // case for it.
    kept.lowest = entry.summary ? thousandths(entry.lowest()) : kept.temperature;
    kept.highest = entry.summary ? thousandths(entry.highest()) : kept.temperature;
    kept.run = entry.run;
    kept.summary = entry.summary.has_value();
    return kept;
}

void LogEntryStore::take_run(std::size_t run, std::size_t index) {
    // A run is a stretch of neighbouring entries with the same number: a number that comes back
    // after another one starts a new run. The test for empty makes the first entry start one
    // whatever last_run_ holds.
    if (run_starts_.empty() || run != last_run_) {
        run_starts_.push_back(index);
        last_run_ = run;
    }
}

void LogEntryStore::take_in_order(const StoredEntry& entry, std::size_t index) {
    take_run(entry.run, index);
    // Once set it stays set: from the first summary on, the columns of extremes are kept for every
    // entry.
    has_summaries_ = has_summaries_ || entry.summary;
}

void LogEntryStore::run_on(Workers& workers, std::size_t count,
                           const std::function<void(std::size_t, std::size_t)>& work) {
    workers.run(count, 16384, work);
}

void LogEntryStore::resize_columns(std::size_t entries) {
    times_.resize(entries);
    instants_.resize(entries);
    shown_offsets_.resize(entries);
    temperatures_.resize(entries);
    // A log without summaries spends no memory on the extremes.
    if (has_summaries_) {
        lowest_.resize(entries);
        highest_.resize(entries);
    }
}

// When the first summary arrives, the entries before it have no extremes yet and get their own
// temperatures: after 100 plain entries, 100 copies. This must come before resize_columns, which
// would otherwise fill those places with zeros and make the columns look complete.
void LogEntryStore::keep_extremes_from(std::size_t before) {
    if (!has_summaries_ || lowest_.size() >= before) {
        return;
    }
    lowest_.assign(temperatures_.begin(), temperatures_.begin() + static_cast<long>(before));
    highest_ = lowest_;
}

// Writes only at its own index, which lets several threads fill different entries at once; the
// columns must have their full size by then.
void LogEntryStore::put(std::size_t index, const StoredEntry& entry) {
    times_[index] = entry.time_ms;
    instants_[index] = entry.instant_ms;
    shown_offsets_[index] = entry.shown_offset_ms;
    temperatures_[index] = entry.temperature;
    if (has_summaries_) {
        lowest_[index] = entry.lowest;
        highest_[index] = entry.highest;
    }
}

void LogEntryStore::sum_blocks_since(std::size_t before) {
    // Starts at the first block end after the old size: from 100 entries that is 128, from 64 it
    // is 128 as well, because the block ending at 64 was summed when it filled. A block not yet
    // full is left for a later call.
    for (std::size_t end = (before / kBlock + 1) * kBlock; end <= size(); end += kBlock) {
        const Sums& sums = block_sums_.back();
        const Sums block = scanned_sums(end - kBlock, end);
        // Element k holds the sums of the first k blocks, so the list needs a zero element at its
        // front from the beginning. The new sums are computed before push_back can move the
        // storage that the reference points into.
        block_sums_.push_back({sums.sum + block.sum, sums.squares + block.squares});
    }
}

void LogEntryStore::sum_blocks_since(std::size_t before, Workers& workers) {
    const std::size_t first_end = (before / kBlock + 1) * kBlock;
    if (first_end > size()) {
        return;
    }
    // Growing from 100 to 1000 entries, the block ends run from 128 to 960: (1000 - 128) / 64 + 1
    // = 14 blocks.
    const std::size_t blocks = (size() - first_end) / kBlock + 1;
    std::vector<Sums> own(blocks);
    workers.run(blocks, 256, [&](std::size_t begin, std::size_t end) {
        for (std::size_t block = begin; block < end; ++block) {
            const std::size_t block_end = first_end + block * kBlock;
            own[block] = scanned_sums(block_end - kBlock, block_end);
        }
    });
    // The threads sum blocks independently; the running total needs the one before it and is
    // therefore made here in order.
    for (const Sums& block : own) {
        const Sums& sums = block_sums_.back();
        block_sums_.push_back({sums.sum + block.sum, sums.squares + block.squares});
    }
}

void LogEntryStore::append(const StoredEntry& entry) {
    const std::size_t before = size();
    // The order matters: the summary flag decides which columns exist, older extremes are filled
    // in before the columns grow, and the sums read what put has written.
    take_in_order(entry, before);
    keep_extremes_from(before);
    resize_columns(before + 1);
    put(before, entry);
    sum_blocks_since(before);
}

void LogEntryStore::append(std::span<const std::span<const StoredEntry>> parts, Workers& workers) {
    // Runs, summaries and the blocks' sums depend on what came before: those in order; each
    // entry's own columns on the threads, part by part.
    const std::size_t before = size();
    std::vector<std::size_t> starts;
    starts.reserve(parts.size());
    std::size_t at = before;
    for (const std::span<const StoredEntry>& part : parts) {
        starts.push_back(at);
        for (const StoredEntry& entry : part) {
            // The whole batch is looked through before any column grows, so has_summaries_ no
            // longer changes while the threads read it.
            take_in_order(entry, at++);
        }
    }
    keep_extremes_from(before);
    resize_columns(at);
    // A single part is shared out by entries, as sharing by parts would leave it all to one
    // thread.
    if (parts.size() == 1) {
        const std::span<const StoredEntry> part = parts.front();
        workers.run(part.size(), 16384, [&](std::size_t begin, std::size_t end) {
            for (std::size_t index = begin; index < end; ++index) {
                put(before + index, part[index]);
            }
        });
    } else {
        workers.run(parts.size(), 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t part = begin; part < end; ++part) {
                for (std::size_t index = 0; index < parts[part].size(); ++index) {
                    put(starts[part] + index, parts[part][index]);
                }
            }
        });
    }
    sum_blocks_since(before, workers);
}

void LogEntryStore::reserve(std::size_t entries) {
    times_.reserve(entries);
    instants_.reserve(entries);
    shown_offsets_.reserve(entries);
    temperatures_.reserve(entries);
    if (has_summaries_) {
        lowest_.reserve(entries);
        highest_.reserve(entries);
    }
    block_sums_.reserve(entries / kBlock + 1);
}

std::size_t LogEntryStore::run_of(std::size_t index) const {
    // With runs starting at 0, 100 and 250, index 100 finds 250 as the first later start, and the
    // run before that is 1.
    const auto after = std::upper_bound(run_starts_.begin(), run_starts_.end(), index);
    return after == run_starts_.begin() ? 0
                                        : static_cast<std::size_t>(after - run_starts_.begin()) - 1;
}

std::pair<std::size_t, std::size_t> LogEntryStore::run_entries(std::size_t run) const {
    if (run >= run_starts_.size()) {
        // An unknown run gives an empty range at the end, not an error.
        return {size(), size()};
    }
    const std::size_t end = run + 1 < run_starts_.size() ? run_starts_[run + 1] : size();
    return {run_starts_[run], end};
}

// A binary search, which relies on the instants being in ascending order; gives size() when all
// are earlier.
std::size_t LogEntryStore::lower_bound(std::int64_t instant_ms) const {
    return static_cast<std::size_t>(
        std::lower_bound(instants_.begin(), instants_.end(), instant_ms) - instants_.begin());
}

std::int64_t LogEntryStore::gap_after(std::size_t index) const {
    return index + 1 < instants_.size() ? instants_[index + 1] - instants_[index] : 0;
}

LogEntryStore::Sums LogEntryStore::scanned_sums(std::size_t begin, std::size_t end) const {
    Sums sums;
    for (std::size_t index = begin; index < end; ++index) {
        const std::int64_t value = temperatures_[index];
        sums.sum += value;
        // Widened before adding up: one square can reach 4·10^18, which 64 bits still hold, but
        // three of them together would not fit.
        sums.squares += static_cast<Wide>(value) * value;
    }
    return sums;
}

LogEntryStore::Sums LogEntryStore::summed(std::size_t begin, std::size_t end) const {
    // For 100 to 1000, the whole blocks are 2 up to 15: entries 100 to 127 and 960 to 999 are
    // scanned, and the rest is element 15 less element 2.
    const std::size_t first_whole = (begin + kBlock - 1) / kBlock;
    const std::size_t end_whole = end / kBlock;
    if (first_whole >= end_whole) {
        return scanned_sums(begin, end);
    }
    const Sums head = scanned_sums(begin, first_whole * kBlock);
    const Sums tail = scanned_sums(end_whole * kBlock, end);
    const Sums& to_end = block_sums_[end_whole];
    const Sums& to_first = block_sums_[first_whole];
    return {head.sum + tail.sum + to_end.sum - to_first.sum,
            head.squares + tail.squares + to_end.squares - to_first.squares};
}

LogEntryStore::Block LogEntryStore::scanned(std::size_t begin, std::size_t end) const {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
    // The starting values lose against any entry, so an empty head or tail changes nothing when
    // combined. The gap starts at 0, so a step back in time never counts as one.
    Block block{kMost, kLeast, kMost, kLeast, 0};
    for (std::size_t index = begin; index < end; ++index) {
        block.lowest = std::min(block.lowest, lowest_of(index));
        block.highest = std::max(block.highest, highest_of(index));
        block.lowest_temperature = std::min(block.lowest_temperature, temperatures_[index]);
        block.highest_temperature = std::max(block.highest_temperature, temperatures_[index]);
        // This includes the gap from the last entry of the range to the one after it, which lets
        // neighbouring blocks combine without losing the gap between them.
        block.largest_gap_ms = std::max(block.largest_gap_ms, gap_after(index));
    }
    return block;
}

LogEntryStore::Block LogEntryStore::combined(const Block& a, const Block& b) {
    return {std::min(a.lowest, b.lowest), std::max(a.highest, b.highest),
            std::min(a.lowest_temperature, b.lowest_temperature),
            std::max(a.highest_temperature, b.highest_temperature),
            std::max(a.largest_gap_ms, b.largest_gap_ms)};
}

std::size_t LogEntryStore::built_blocks() const {
    return levels_.empty() ? 0 : levels_[0].size();
}

void LogEntryStore::build_levels() const {
    // A block's gaps include the one after its last entry: it is whole once that entry exists.
    const std::size_t blocks = instants_.empty() ? 0 : (instants_.size() - 1) / kBlock;
    if (blocks == built_blocks()) {
        return;
    }
    // The blocks added since are scanned; the levels above are made again from the blocks.
    levels_.resize(1);
    // Finished blocks are never scanned again, as entries are only added at the end.
    for (std::size_t block = levels_[0].size(); block < blocks; ++block) {
        levels_[0].push_back(scanned(block * kBlock, (block + 1) * kBlock));
    }
    for (std::size_t width = 2; width <= blocks; width *= 2) {
        const std::vector<Block>& below = levels_.back();
        // Element b covers the blocks from b to b + width - 1, so five blocks give four elements
        // of width 2 and two of width 4.
        std::vector<Block> level(blocks - width + 1);
        for (std::size_t block = 0; block < level.size(); ++block) {
            level[block] = combined(below[block], below[block + width / 2]);
        }
        // Added only after the level is complete, because growing levels_ may invalidate the
        // reference to the one below.
        levels_.push_back(std::move(level));
    }
}

LogEntryStore::Block LogEntryStore::over(std::size_t begin, std::size_t end) const {
    const std::size_t first_whole = (begin + kBlock - 1) / kBlock;
    // Limited to the blocks built: the last full block may still lack its closing gap, and is then
    // scanned as part of the tail.
    const std::size_t end_whole = std::min(end / kBlock, built_blocks());
    if (first_whole >= end_whole) {
        return scanned(begin, end);
    }
    const Block head = scanned(begin, first_whole * kBlock);
    const Block tail = scanned(end_whole * kBlock, end);
    // Two overlapping runs of 2^k blocks cover the whole blocks (at least one of them).
    const std::size_t count = end_whole - first_whole;
    // Five blocks give level 2, two runs of four that share three blocks. Counting a block twice
    // does no harm to a minimum or maximum; it would to a sum, which is why sums have their own
    // list.
    const std::size_t level = std::bit_width(count) > 0 ? std::bit_width(count) - 1 : 0;
    const Block& a = levels_[level][first_whole];
    const Block& b = levels_[level][end_whole - (std::size_t{1} << level)];
    return combined(combined(head, tail), combined(a, b));
}

EntryFigures LogEntryStore::of(std::size_t begin, std::size_t end) const {
    EntryFigures figures;
    end = std::min(end, size());
    if (begin >= end) {
        return figures;
    }
    build_levels();
    const auto count = static_cast<std::int64_t>(end - begin);
    const Sums sums = summed(begin, end);
    figures.entries = end - begin;
    figures.start_ms = times_[begin];
    figures.end_ms = times_[end - 1];
    figures.last_instant_ms = instants_[end - 1];
    const Block extremes = over(begin, end);
    figures.minimum = shown(extremes.lowest);
    figures.maximum = shown(extremes.highest);
    // One entry fewer, since a scan takes in the gap after its last entry, and that one would lead
    // out of the range.
    figures.largest_gap_ms = end - begin > 1 ? over(begin, end - 1).largest_gap_ms : 0;
    figures.mean =
        gain_ * (static_cast<double>(sums.sum) / static_cast<double>(count) / 1000.0) + offset_;
    // The sum of squared differences from the mean, exact in thousandths squared: n Σx² − (Σx)²
    // over n.
    const Wide spread = sums.squares * count - static_cast<Wide>(sums.sum) * sums.sum;
    // Temperatures 1.000 and 3.000 give 2 · 10,000,000 - 4000² = 4,000,000, over 2 and a million:
    // 2 square degrees. The offset drops out of differences, and the gain counts squared.
    figures.squares =
        gain_ * gain_ * (static_cast<double>(spread) / static_cast<double>(count) / 1'000'000.0);
    return figures;
}

LogEntryStore::Extremes LogEntryStore::extremes(std::size_t begin, std::size_t end) const {
    build_levels();
    const Block block = over(begin, std::min(end, size()));
    // The first pair takes in the extremes that summaries bring, the second only the entries' own
    // temperatures.
    return {shown(block.lowest), shown(block.highest), shown(block.lowest_temperature),
            shown(block.highest_temperature)};
}

std::size_t LogEntryStore::bytes_held() const {
    // Counted by capacity, so room reserved but not yet filled is included.
    std::size_t bytes =
        times_.capacity() * sizeof(std::int64_t) + instants_.capacity() * sizeof(std::int64_t) +
        (shown_offsets_.capacity() + temperatures_.capacity() + lowest_.capacity() +
         highest_.capacity()) *
            sizeof(std::int32_t) +
        block_sums_.capacity() * sizeof(Sums) + run_starts_.capacity() * sizeof(std::size_t);
    for (const std::vector<Block>& level : levels_) {
        bytes += level.capacity() * sizeof(Block);
    }
    return bytes;
}

}  // namespace ombrax
