#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "logging/entry_figures.h"
#include "logging/log_format.h"

namespace ombrax {

// The figures of any range of a log's entries, each range in far less than a frame however
// many entries it holds: the same figures as EntryFigures gathers in a pass (a workbook's), from
// prefix sums and block extremes built once as the entries are appended.
//
// The temperatures are the log's own, with three decimals, so the sums are kept in whole
// thousandths and are exact: the mean and the standard deviation of a million entries are those
// of a single pass, with no drift between a range and its neighbours.
class RangeFigures {
  public:
    void append(const ReadEntry& entry);

    std::size_t size() const { return times_.size(); }

    // The figures of the entries [begin, end); empty figures for an empty range.
    EntryFigures of(std::size_t begin, std::size_t end) const;

  private:
    // Sums of squares of up to billions of entries of whole thousandths need more than 64 bits.
    __extension__ using Wide = __int128;

    struct Block {
        std::int64_t lowest = 0;          // thousandths
        std::int64_t highest = 0;         // thousandths
        std::int64_t largest_gap_ms = 0;  // between the block's entries and the next one's
    };

    static Block combined(const Block& a, const Block& b);
    std::size_t built_blocks() const;
    void build_levels() const;
    // The extremes over the indices [begin, end): of the entries' readings, and of the gaps
    // after them (gap i is between entry i and entry i + 1).
    Block over(std::size_t begin, std::size_t end) const;
    Block scanned(std::size_t begin, std::size_t end) const;
    std::int64_t gap_after(std::size_t index) const;

    std::vector<std::int64_t> times_;
    std::vector<std::int64_t> instants_;
    std::vector<std::int64_t> lowest_;   // thousandths
    std::vector<std::int64_t> highest_;  // thousandths
    // Prefix sums: of the temperatures in thousandths, and of their squares.
    std::vector<std::int64_t> sums_{0};
    std::vector<Wide> squares_{0};
    // levels_[k][b]: the extremes of 2^k blocks from block b, built for the whole blocks there
    // are when asked (a log that grows adds to them).
    mutable std::vector<std::vector<Block>> levels_;
};

}  // namespace ombrax
