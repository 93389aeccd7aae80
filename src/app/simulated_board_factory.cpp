#include "board_factory.h"
#include "simulated_board.h"

std::unique_ptr<BoardLibrary> make_board_library() {
    return std::make_unique<SimulatedBoard>(SimulatedBoard::options_from_environment());
}
