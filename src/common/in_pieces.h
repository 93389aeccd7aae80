#pragma once

#include <cstddef>
#include <functional>

namespace ombrax {

// Runs `work(begin, end)` over the indices [0, count) in pieces, on as many threads as the
// machine has cores (at most eight), the calling thread among them; it returns when every piece
// is done. A count below `smallest_piece` twice stays on the calling thread. The pieces must
// not share what they write.
void in_pieces(std::size_t count, std::size_t smallest_piece,
               const std::function<void(std::size_t begin, std::size_t end)>& work);

}  // namespace ombrax
