#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "board/board_failure.h"
#include "board/board_library.h"

namespace ombrax {

// A board whose answers a test scripts and whose requests it inspects.
class FakeBoard final : public BoardLibrary {
  public:
    struct Request {
        std::int16_t request;
        std::int32_t value;
        std::int32_t index;
        std::int16_t direction;
        std::int16_t length;
    };
    struct Answer {
        std::uint16_t word = 0;
        std::int16_t result = 0;  // nonzero: the request fails
    };

    std::int16_t download_result = 0;
    std::vector<std::string> loaded_paths;
    std::vector<Request> requests;
    std::deque<Answer> answers;  // consumed in order; the last one repeats
    bool simulated = true;

    void answer_words(std::initializer_list<std::uint16_t> words) {
        for (auto word : words) {
            answers.push_back({word, 0});
        }
    }
    void answer_failure(std::int16_t result = 1) { answers.push_back({0, result}); }

    std::int16_t LoadFirmWare(const char* path) override {
        loaded_paths.emplace_back(path);
        return download_result;
    }
    std::int16_t VendorIORequest(std::int16_t request, std::int32_t value, std::int32_t index,
                                 std::int16_t direction, std::int16_t length,
                                 std::uint8_t* buffer) override {
        requests.push_back({request, value, index, direction, length});
        Answer answer = answers.empty() ? Answer{} : answers.front();
        if (answers.size() > 1) {
            answers.pop_front();
        }
        // Bytes arrive even when the request fails: the program must not use them.
        buffer[0] = static_cast<std::uint8_t>(answer.word >> 8);
        buffer[1] = static_cast<std::uint8_t>(answer.word & 0xFF);
        return answer.result;
    }
    bool is_simulated() const override { return simulated; }
    // What the board says ran into the last failure.
    BoardFault fault = BoardFault::other;
    BoardFault last_fault() const override { return fault; }
};

// Thrown by the test seams where the program would end: the call never returns.
struct ProgramEnded {
    int status = 0;
    std::string message;
};

// Failure handler for tests of the board link alone.
class ThrowingFailureHandler final : public BoardFailureHandler {
  public:
    std::vector<std::string> messages;
    [[noreturn]] void board_failed(const std::string& message) override {
        messages.push_back(message);
        throw ProgramEnded{1, message};
    }
};

}  // namespace ombrax
