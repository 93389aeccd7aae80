#include "graph/point_history.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>

namespace ombrax {

namespace {

// Blocks of at most 2^15 points (256 KiB): small enough that growing never stalls on one big
// allocation, large enough that the block table stays tiny.
constexpr unsigned kMaxBlockShift = 15;
constexpr std::size_t kMinCapacity = 64;

void widen(ValueRange& range, float value) {
    range.min = std::min(range.min, value);
    range.max = std::max(range.max, value);
}

void widen(ValueRange& range, const ValueRange& other) {
    range.min = std::min(range.min, other.min);
    range.max = std::max(range.max, other.max);
}

// Writes `slot` of a level, growing it during the first lap (slots are reached in order).
void store(std::vector<ValueRange>& level, std::size_t slot, ValueRange range) {
    if (slot < level.size()) {
        level[slot] = range;
    } else {
        level.push_back(range);
    }
}

}  // namespace

PointHistory::PointHistory(std::size_t capacity)
    : capacity_(std::bit_ceil(std::max(capacity, kMinCapacity))),
      block_shift_(std::min<unsigned>(kMaxBlockShift, std::countr_zero(capacity_))),
      blocks_(capacity_ >> block_shift_),
      levels_(std::countr_zero(capacity_) - kBucketShift + 1) {}

const PointHistory::Sample& PointHistory::sample(std::uint64_t absolute) const {
    const std::size_t slot = absolute & (capacity_ - 1);
    return blocks_[slot >> block_shift_][slot & ((std::size_t{1} << block_shift_) - 1)];
}

PointHistory::Sample& PointHistory::sample(std::uint64_t absolute) {
    const std::size_t slot = absolute & (capacity_ - 1);
    auto& block = blocks_[slot >> block_shift_];
    if (!block) {
        block = std::make_unique<Sample[]>(std::size_t{1} << block_shift_);
    }
    return block[slot & ((std::size_t{1} << block_shift_) - 1)];
}

void PointHistory::append(std::int64_t time_ms, float value) {
    if (size_ == 0) {
        base_ms_ = time_ms;
    } else {
        time_ms = std::max(time_ms, newest_time_ms());
    }
    constexpr std::int64_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();
    if (time_ms - base_ms_ > kMaxOffset) {
        // Once in about 49 days: the offsets move to the oldest point, after dropping the
        // points (if any) that lie more than that long before the new one.
        while (size_ > 0 && time_ms - oldest_time_ms() > kMaxOffset) {
            ++first_;
            --size_;
        }
        rebase(size_ > 0 ? oldest_time_ms() : time_ms);
    }
    const auto offset = static_cast<std::uint32_t>(time_ms - base_ms_);

    const std::uint64_t absolute = first_ + size_;
    if (size_ == capacity_) {
        ++first_;  // the oldest point's slot is the one written now
    } else {
        ++size_;
    }
    sample(absolute) = {offset, value};

    std::vector<ValueRange>& level0 = levels_[0];
    const std::size_t slot = (absolute >> kBucketShift) & ((capacity_ >> kBucketShift) - 1);
    if ((absolute & ((1U << kBucketShift) - 1)) == 0) {
        store(level0, slot, {value, value});
    } else {
        widen(level0[slot], value);
    }
    complete_buckets(absolute);
}

void PointHistory::complete_buckets(std::uint64_t absolute) {
    const std::uint64_t count = absolute + 1;
    for (std::size_t level = 0; level + 1 < levels_.size(); ++level) {
        const unsigned parent_shift = kBucketShift + static_cast<unsigned>(level) + 1;
        if ((count & ((std::uint64_t{1} << parent_shift) - 1)) != 0) {
            return;  // the parent bucket is not complete yet, nor any above it
        }
        const std::size_t child_mask = (capacity_ >> (parent_shift - 1)) - 1;
        const std::uint64_t right_child = absolute >> (parent_shift - 1);
        ValueRange merged = levels_[level][(right_child - 1) & child_mask];
        widen(merged, levels_[level][right_child & child_mask]);
        store(levels_[level + 1], (absolute >> parent_shift) & ((capacity_ >> parent_shift) - 1),
              merged);
    }
}

void PointHistory::rebase(std::int64_t base_ms) {
    const auto shift = static_cast<std::uint32_t>(base_ms - base_ms_);
    for (std::uint64_t i = first_; i < first_ + size_; ++i) {
        sample(i).offset_ms -= shift;
    }
    base_ms_ = base_ms;
}

void PointHistory::clear() {
    for (auto& block : blocks_) {
        block.reset();
    }
    for (auto& level : levels_) {
        std::vector<ValueRange>().swap(level);
    }
    base_ms_ = 0;
    first_ = 0;
    size_ = 0;
}

std::int64_t PointHistory::time_at(std::size_t index) const {
    assert(index < size_);
    return base_ms_ + sample(first_ + index).offset_ms;
}

float PointHistory::value_at(std::size_t index) const {
    assert(index < size_);
    return sample(first_ + index).value;
}

std::size_t PointHistory::lower_bound(std::int64_t time_ms, std::size_t from) const {
    std::size_t low = std::min(from, size_);
    std::size_t high = size_;
    if (low == high || time_at(low) >= time_ms) {
        return low;
    }
    if (time_at(high - 1) < time_ms) {
        return high;
    }
    --high;
    // Now time_at(low) < time_ms <= time_at(high). Points arrive at a nearly steady pace,
    // so a guess by proportion lands next to the answer; galloping from the guess finds a
    // bracket in a few steps that touch neighbouring memory, and in O(log n) steps when the
    // pace was anything but steady.
    const double fraction = static_cast<double>(time_ms - time_at(low)) /
                            static_cast<double>(time_at(high) - time_at(low));
    const auto guess = std::clamp<std::size_t>(
        low + static_cast<std::size_t>(fraction * static_cast<double>(high - low)), low + 1, high);
    if (time_at(guess) < time_ms) {
        std::size_t step = 1;
        low = guess;  // time_at(low) < time_ms
        while (low + step < high && time_at(low + step) < time_ms) {
            low += step;
            step *= 2;
        }
        high = std::min(high, low + step);
    } else {
        std::size_t step = 1;
        high = guess;  // time_at(high) >= time_ms
        while (high - low > step && time_at(high - step) >= time_ms) {
            high -= step;
            step *= 2;
        }
        low = std::max(low, high - step);
    }
    // Bisect the bracket: time_at(low) < time_ms <= time_at(high).
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (time_at(middle) < time_ms) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return high;
}

ValueRange PointHistory::range(std::size_t first, std::size_t last) const {
    assert(first < last && last <= size_);
    std::uint64_t low = first_ + first;
    std::uint64_t high = first_ + last;
    const float seed = sample(low).value;
    ValueRange result{seed, seed};
    constexpr std::uint64_t kBucketMask = (1U << kBucketShift) - 1;
    // Loose points at both ends, up to the first and last whole level-0 bucket.
    while (low < high && (low & kBucketMask) != 0) {
        widen(result, sample(low++).value);
    }
    while (high > low && (high & kBucketMask) != 0) {
        widen(result, sample(--high).value);
    }
    // Whole buckets, coarsest possible: at each level take the odd bucket at either end, then
    // halve. Every bucket taken lies inside [first, last), so it is complete and still live.
    low >>= kBucketShift;
    high >>= kBucketShift;
    for (std::size_t level = 0; low < high; ++level) {
        assert(level < levels_.size());
        const std::size_t mask = (capacity_ >> (kBucketShift + level)) - 1;
        if ((low & 1) != 0) {
            widen(result, levels_[level][low++ & mask]);
        }
        if ((high & 1) != 0) {
            widen(result, levels_[level][--high & mask]);
        }
        low >>= 1;
        high >>= 1;
    }
    return result;
}

ValueRange PointHistory::range_of_buckets(std::size_t first, std::size_t last,
                                          std::size_t bucket_points) const {
    const auto shift = static_cast<unsigned>(std::countr_zero(bucket_points));
    assert(first < last && last <= size_ && shift >= kBucketShift &&
           shift - kBucketShift < levels_.size());
    const std::vector<ValueRange>& level = levels_[shift - kBucketShift];
    const std::size_t mask = (capacity_ >> shift) - 1;
    const std::uint64_t low = (first_ + first) >> shift;
    const std::uint64_t high = (first_ + last) >> shift;
    assert(((first_ + first) & (bucket_points - 1)) == 0 &&
           ((first_ + last) & (bucket_points - 1)) == 0);
    ValueRange result = level[low & mask];
    for (std::uint64_t bucket = low + 1; bucket < high; ++bucket) {
        widen(result, level[bucket & mask]);
    }
    return result;
}

std::size_t PointHistory::bytes_held() const {
    std::size_t bytes = 0;
    for (const auto& block : blocks_) {
        if (block) {
            bytes += (std::size_t{1} << block_shift_) * sizeof(Sample);
        }
    }
    for (const auto& level : levels_) {
        bytes += level.capacity() * sizeof(ValueRange);
    }
    return bytes;
}

std::size_t PointHistory::bytes_when_full(std::size_t capacity) {
    const PointHistory shape(capacity);
    std::size_t buckets = 0;
    for (std::size_t level = 0; level < shape.levels_.size(); ++level) {
        buckets += shape.capacity_ >> (kBucketShift + level);
    }
    return shape.capacity_ * sizeof(Sample) + buckets * sizeof(ValueRange);
}

}  // namespace ombrax
