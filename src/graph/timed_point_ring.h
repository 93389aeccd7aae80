#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One plotted value and when it arrived.
struct TimedPoint {
    std::int64_t time_ms = 0;
    double value = 0.0;
};

// The points of one chart track, oldest first. Its storage never exceeds its capacity: once
// full, each new point replaces the oldest, so a chart left running for days keeps its size.
class TimedPointRing {
  public:
    explicit TimedPointRing(std::size_t capacity);

    void push(TimedPoint point);
    // Forgets every point and gives the storage back.
    void clear();

    bool empty() const { return points_.empty(); }
    std::size_t size() const { return points_.size(); }
    std::size_t capacity() const { return capacity_; }
    // Points' worth of memory held right now; never above capacity().
    std::size_t allocated() const { return points_.capacity(); }

    // 0 is the oldest point, size() - 1 the newest.
    const TimedPoint& operator[](std::size_t index) const;
    const TimedPoint& newest() const { return (*this)[size() - 1]; }

  private:
    std::size_t capacity_;
    std::vector<TimedPoint> points_;
    std::size_t oldest_ = 0;  // where the oldest point sits once the ring has wrapped
};
