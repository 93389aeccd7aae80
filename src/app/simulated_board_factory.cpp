/*
 * Supplies a simulated board, with its options taken from the environment.
 */
#include "app/board_factory.h"
#include "board/simulated_board.h"

namespace ombrax {

std::unique_ptr<BoardLibrary> make_board_library() {
    return std::make_unique<SimulatedBoard>(SimulatedBoard::options_from_environment());
}

}  // namespace ombrax
