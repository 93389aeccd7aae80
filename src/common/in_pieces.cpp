/*
 * Splits an index range into nearly equal pieces, runs one on the calling thread and the others on
 * helper threads, and joins them before returning, as the helpers hold a reference to `work`.
 */
#include "common/in_pieces.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace ombrax {

void in_pieces(std::size_t count, std::size_t smallest_piece,
               const std::function<void(std::size_t begin, std::size_t end)>& work) {
    constexpr std::size_t kMostThreads = 8;
    // hardware_concurrency() may return 0 when the number is unknown.
    const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    const std::size_t pieces = std::clamp<std::size_t>(
        count / std::max<std::size_t>(1, smallest_piece), 1, std::min(cores, kMostThreads));
    if (pieces == 1) {
        work(0, count);
        return;
    }
    // Rounded up, so late pieces may be empty: 9 indices in 8 pieces have length 2, and the last
    // three get (9, 9).
    const std::size_t length = (count + pieces - 1) / pieces;
    std::vector<std::thread> helpers;
    helpers.reserve(pieces - 1);
    for (std::size_t piece = 1; piece < pieces; ++piece) {
        const std::size_t begin = std::min(count, piece * length);
        const std::size_t end = std::min(count, begin + length);
        helpers.emplace_back([&work, begin, end] { work(begin, end); });
    }
    work(0, std::min(count, length));
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

}  // namespace ombrax
