/*
 * Splits an index range among the caller and a pool of threads that grows on demand. A run
 * publishes its job under the mutex and raises the generation, which wakes the workers; the caller
 * does piece 0 itself, then waits until the unfinished count reaches zero.
 */
#include "common/workers.h"

#include <algorithm>

namespace ombrax {

namespace {

struct Piece {
    std::size_t begin;
    std::size_t end;
};

Piece piece_of(std::size_t index, std::size_t pieces, std::size_t count) {
    // Rounded up, so the last pieces may be short or empty: 9 indices in 8 pieces have length 2,
    // and pieces 5 to 7 get none.
    const std::size_t length = (count + pieces - 1) / pieces;
    const std::size_t begin = std::min(count, index * length);
    return {begin, std::min(count, begin + length)};
}

}  // namespace

Workers::~Workers() {
    {
        // Set under the mutex so that a worker between testing its condition and falling asleep
        // cannot miss it.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void Workers::run(std::size_t count, std::size_t smallest_piece,
                  const std::function<void(std::size_t begin, std::size_t end)>& work) {
    const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    const std::size_t pieces = std::clamp<std::size_t>(
        count / std::max<std::size_t>(1, smallest_piece), 1, std::min(cores, kMostThreads));
    if (pieces == 1) {
        work(0, count);
        return;
    }
    while (threads_.size() + 1 < pieces) {
        // From the runs after this one's start: none before it is its to take.
        threads_.emplace_back(
            [this, worker = threads_.size(), seen = generation_] { serve(worker, seen); });
    }
    {
        const std::lock_guard lock(mutex_);
        work_ = &work;
        count_ = count;
        pieces_ = pieces;
        unfinished_ = pieces - 1;
        ++generation_;
    }
    wake_.notify_all();
    const Piece own = piece_of(0, pieces, count);
    work(own.begin, own.end);
    std::unique_lock lock(mutex_);
    // The workers hold a pointer to the caller's function, so returning earlier would leave it
    // dangling.
    done_.wait(lock, [this] { return unfinished_ == 0; });
    work_ = nullptr;
}

void Workers::serve(std::size_t worker, std::size_t seen) {
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) {
            return;
        }
        seen = generation_;
        // Worker w takes piece w + 1; one past the run's pieces sits this run out.
        if (worker + 1 >= pieces_) {
            // This worker is not counted in unfinished_, so it must leave without lowering it.
            continue;
        }
        const Piece piece = piece_of(worker + 1, pieces_, count_);
        const auto* work = work_;
        lock.unlock();
        (*work)(piece.begin, piece.end);
        lock.lock();
        if (--unfinished_ == 0) {
            done_.notify_one();
        }
    }
}

}  // namespace ombrax
