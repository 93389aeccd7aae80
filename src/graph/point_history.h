#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ombrax {

// The smallest and largest of a run of values.
struct ValueRange {
    float min = 0.0f;
    float max = 0.0f;
};

// The points of one chart track, oldest first, in a fixed memory bound, with a min/max summary
// that answers "smallest and largest value between two points" in O(log n).
//
// Storage: each point is 8 bytes, its time as whole milliseconds after a base time (32 bits)
// and its value as a float (the board's readings are single precision, so nothing is lost).
// Points live in blocks that are allocated as the history grows and reused once it is full:
// past the capacity each new point replaces the oldest one, so appending allocates nothing in
// the steady state. The summary is a pyramid over point indices: level 0 holds the min/max of
// every 16 points, each further level that of two buckets below it, up to one bucket for the
// whole capacity (about one byte a point in all). A bucket above level 0 is written when its
// last point arrives, so an append costs O(1) amortised.
class PointHistory {
  public:
    // 2^21 points: 29 hours at 20 points a second.
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 21;

    // `capacity` is rounded up to a power of two, at least 64.
    explicit PointHistory(std::size_t capacity = kDefaultCapacity);

    // Appends the newest point. A time before the newest point's is taken as the newest's, so
    // the history stays in time order whatever the clock does. Points more than 49 days older
    // than the new one are dropped (32-bit millisecond offsets reach that far).
    void append(std::int64_t time_ms, float value);
    // Forgets every point and gives all memory back.
    void clear();

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    // Points dropped from the old end since the last clear.
    std::uint64_t dropped() const { return first_; }

    // 0 is the oldest point, size() - 1 the newest.
    std::int64_t time_at(std::size_t index) const;
    float value_at(std::size_t index) const;
    std::int64_t oldest_time_ms() const { return time_at(0); }
    std::int64_t newest_time_ms() const { return time_at(size_ - 1); }

    // The first index at or after `from` whose time is at or after `time_ms` (size() when there
    // is none). Near-constant time for points at a steady pace, O(log n) at worst.
    std::size_t lower_bound(std::int64_t time_ms, std::size_t from = 0) const;
    // Min and max of the values at indices [first, last); the range must not be empty.
    ValueRange range(std::size_t first, std::size_t last) const;

    // The same for a range whose ends both lie on boundaries of the summary buckets of
    // `bucket_points` points (a power of two, at least 16, counted in points appended since the
    // clear, see dropped()): a scan of those buckets side by side, the cheapest on memory.
    ValueRange range_of_buckets(std::size_t first, std::size_t last,
                                std::size_t bucket_points) const;

    // Bytes of point and summary storage held right now.
    std::size_t bytes_held() const;
    // What a full history holds.
    static std::size_t bytes_when_full(std::size_t capacity);

  private:
    struct Sample {
        std::uint32_t offset_ms;
        float value;
    };
    static constexpr unsigned kBucketShift = 4;  // level 0 buckets hold 16 points

    const Sample& sample(std::uint64_t absolute) const;
    Sample& sample(std::uint64_t absolute);
    // Moves every offset to count from `base_ms`, which is no later than the oldest point.
    void rebase(std::int64_t base_ms);
    void complete_buckets(std::uint64_t absolute);

    std::size_t capacity_;
    unsigned block_shift_;
    std::vector<std::unique_ptr<Sample[]>> blocks_;
    // levels_[k] has capacity_ >> (kBucketShift + k) buckets, indexed by the absolute point
    // index shifted right, modulo their count.
    std::vector<std::vector<ValueRange>> levels_;
    std::int64_t base_ms_ = 0;
    std::uint64_t first_ = 0;  // absolute index of the oldest point
    std::size_t size_ = 0;
};

}  // namespace ombrax
