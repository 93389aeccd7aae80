#pragma once

#include <memory>

#include "board/board_library.h"

namespace ombrax {

// The board this executable talks to; each executable links exactly one definition.
std::unique_ptr<BoardLibrary> make_board_library();

}  // namespace ombrax
