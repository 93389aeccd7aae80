#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrax {

// A few threads kept for work shared out in pieces (a large log read at once): started when
// first needed, asleep between runs, ended with the object. Starting threads for each run would
// cost more than the run's pieces do.
class Workers {
  public:
    Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers();

    // Runs `work(begin, end)` over the indices [0, count) in pieces, on the workers and the
    // calling thread, and returns when every piece is done. A count below `smallest_piece` twice
    // stays on the calling thread. The pieces must not share what they write. Not reentrant:
    // one run at a time, from one thread.
    void run(std::size_t count, std::size_t smallest_piece,
             const std::function<void(std::size_t begin, std::size_t end)>& work);

  private:
    void serve(std::size_t worker, std::size_t seen);

    static constexpr std::size_t kMostThreads = 8;  // the calling thread among them

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t, std::size_t)>* work_ = nullptr;
    std::size_t count_ = 0;
    std::size_t pieces_ = 0;
    std::size_t generation_ = 0;
    std::size_t unfinished_ = 0;
    bool stopping_ = false;
};

}  // namespace ombrax
