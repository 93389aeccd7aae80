/*
 * Answers the extremes, mean, squared spread and largest time gap of a range of log entries
 * without walking all of it. Appending extends prefix sums, and the difference of two of them
 * gives a range's sum. The extremes come from tables over blocks of entries, which a query first
 * brings up to date. A query can therefore change the object although it is const, so two must not
 * run on one object at once.
 */
#include "logging/range_figures.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace ombrax {

namespace {

// Entries a block: a range's ends are scanned within their blocks, the rest is looked up.
constexpr std::size_t kBlock = 64;

// Rounded, not truncated: a reading stored a hair below 25.062 still becomes 25062.
std::int64_t thousandths(double celsius) {
    return std::llround(celsius * 1000.0);
}

}  // namespace

void RangeFigures::append(const ReadEntry& entry) {
    const std::int64_t value = thousandths(entry.temperature);
    times_.push_back(entry.time_ms);
    instants_.push_back(entry.instant());
    lowest_.push_back(thousandths(entry.lowest()));
    highest_.push_back(thousandths(entry.highest()));
    // Both prefix vectors start with a 0, so element i covers the entries before i: readings of
    // 1.000 and 2.000 give sums 0, 1000, 3000.
    sums_.push_back(sums_.back() + value);
    squares_.push_back(squares_.back() + static_cast<Wide>(value) * value);
}

std::int64_t RangeFigures::gap_after(std::size_t index) const {
    return index + 1 < instants_.size() ? instants_[index + 1] - instants_[index] : 0;
}

RangeFigures::Block RangeFigures::scanned(std::size_t begin, std::size_t end) const {
    // An empty range returns these starting values, which change nothing when combined with
    // another block.
    Block block{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                0};
    for (std::size_t index = begin; index < end; ++index) {
        block.lowest = std::min(block.lowest, lowest_[index]);
        block.highest = std::max(block.highest, highest_[index]);
        block.largest_gap_ms = std::max(block.largest_gap_ms, gap_after(index));
    }
    return block;
}

RangeFigures::Block RangeFigures::combined(const Block& a, const Block& b) {
    return {std::min(a.lowest, b.lowest), std::max(a.highest, b.highest),
            std::max(a.largest_gap_ms, b.largest_gap_ms)};
}

std::size_t RangeFigures::built_blocks() const {
    return levels_.empty() ? 0 : levels_[0].size();
}

void RangeFigures::build_levels() const {
    // A block's gaps include the one after its last entry: it is whole once that entry exists.
    const std::size_t blocks = times_.empty() ? 0 : (times_.size() - 1) / kBlock;
    // With 128 entries one block is whole; the 129th completes the second.
    if (blocks == built_blocks()) {
        return;
    }
    // The blocks added since are scanned; the levels above are made again from the blocks.
    levels_.resize(1);
    for (std::size_t block = levels_[0].size(); block < blocks; ++block) {
        levels_[0].push_back(scanned(block * kBlock, (block + 1) * kBlock));
    }
    for (std::size_t width = 2; width <= blocks; width *= 2) {
        const std::vector<Block>& below = levels_.back();
        std::vector<Block> level(blocks - width + 1);
        for (std::size_t block = 0; block < level.size(); ++block) {
            level[block] = combined(below[block], below[block + width / 2]);
        }
        // Last in the pass, since growing levels_ may invalidate `below`.
        levels_.push_back(std::move(level));
    }
}

RangeFigures::Block RangeFigures::over(std::size_t begin, std::size_t end) const {
    // For [100, 330) the whole blocks are 2 to 4; entries 100 to 127 and 320 to 329 are scanned
    // singly.
    const std::size_t first_whole = (begin + kBlock - 1) / kBlock;
    const std::size_t end_whole = std::min(end / kBlock, built_blocks());
    if (first_whole >= end_whole) {
        return scanned(begin, end);
    }
    Block result = scanned(begin, first_whole * kBlock);
    const Block tail = scanned(end_whole * kBlock, end);
    // Two overlapping runs of 2^k blocks cover the whole blocks (at least one of them).
    const std::size_t count = end_whole - first_whole;
    const std::size_t level = std::bit_width(count) > 0 ? std::bit_width(count) - 1 : 0;
    // Blocks 2 to 4 are covered by the pairs 2-3 and 3-4; counting block 3 twice does not alter a
    // minimum or maximum.
    const Block& a = levels_[level][first_whole];
    const Block& b = levels_[level][end_whole - (std::size_t{1} << level)];
    return combined(combined(result, tail), combined(a, b));
}

EntryFigures RangeFigures::of(std::size_t begin, std::size_t end) const {
    EntryFigures figures;
    end = std::min(end, times_.size());
    if (begin >= end) {
        return figures;
    }
    build_levels();
    const auto count = static_cast<std::int64_t>(end - begin);
    const std::int64_t sum = sums_[end] - sums_[begin];
    const Wide squares = squares_[end] - squares_[begin];
    figures.entries = end - begin;
    figures.start_ms = times_[begin];
    figures.end_ms = times_[end - 1];
    figures.last_instant_ms = instants_[end - 1];
    const Block extremes = over(begin, end);
    figures.minimum = static_cast<double>(extremes.lowest) / 1000.0;
    figures.maximum = static_cast<double>(extremes.highest) / 1000.0;
    // The last entry is left out because the gap after it leads outside the range.
    figures.largest_gap_ms = end - begin > 1 ? over(begin, end - 1).largest_gap_ms : 0;
    figures.mean = static_cast<double>(sum) / static_cast<double>(count) / 1000.0;
    // The sum of squared differences from the mean, exact in thousandths squared: n Σx² − (Σx)²
    // over n.
    const Wide spread = squares * count - static_cast<Wide>(sum) * sum;
    // Readings 1.000 and 2.000: 2 × 5,000,000 − 3000² = 1,000,000, which gives 0.5 here.
    figures.squares = static_cast<double>(spread) / static_cast<double>(count) / 1'000'000.0;
    return figures;
}

}  // namespace ombrax
