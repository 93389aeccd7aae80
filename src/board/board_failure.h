#pragma once

#include <string>

namespace ombrax {

// What happens when the board fails: the user is told and the program ends. Never returns.
class BoardFailureHandler {
  public:
    virtual ~BoardFailureHandler() = default;
    [[noreturn]] virtual void board_failed(const std::string& message) = 0;
};

}  // namespace ombrax
