#pragma once

#include <memory>

#include "board_library.h"

// The board this executable talks to; each executable links exactly one definition.
std::unique_ptr<BoardLibrary> make_board_library();
