/*
 * Fills a vector up to its bound, then overwrites in place, with oldest_ marking where reading
 * begins.
 */
#include "timed_point_ring.h"

#include <algorithm>

TimedPointRing::TimedPointRing(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)) {}

void TimedPointRing::push(TimedPoint point) {
    if (points_.size() < capacity_) {
        if (points_.empty()) {
            points_.reserve(capacity_);  // one allocation of exactly the bound
        }
        points_.push_back(point);
        return;
    }
    points_[oldest_] = point;
    oldest_ = (oldest_ + 1) % capacity_;
}

void TimedPointRing::clear() {
    std::vector<TimedPoint>().swap(points_);
    oldest_ = 0;
}

const TimedPoint& TimedPointRing::operator[](std::size_t index) const {
    // Needs a non-empty ring. With capacity 3 and four pushes, oldest_ is 1, so index 2 gives slot
    // 0, the newest.
    return points_[(oldest_ + index) % points_.size()];
}
