#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_fault.h"
#include "board/reading.h"

namespace ombrax {

// What a served board is, for the outputs that name it.
struct BoardIdentity {
    enum class State { running, absent, failing };

    std::string port;        // the port path; empty for the simulated board
    std::string device_ids;  // "04b4:1004"; empty when unknown
    State state = State::absent;
};

inline constexpr std::array kBoardStates{
    BoardIdentity::State::running, BoardIdentity::State::absent, BoardIdentity::State::failing};

// "running", "absent", "failing": the state as the metrics' label writes it.
constexpr std::string_view state_name(BoardIdentity::State state) {
    switch (state) {
        case BoardIdentity::State::running:
            return "running";
        case BoardIdentity::State::failing:
            return "failing";
        case BoardIdentity::State::absent:
            break;
    }
    return "absent";
}

// Where one served board's readings and changes of state go (the metrics, MQTT). Called by the
// board's own thread only.
class BoardListener {
  public:
    virtual ~BoardListener() = default;
    virtual void read(const Reading& reading) = 0;
    virtual void failed(BoardFault fault) = 0;
    virtual void identify(const BoardIdentity& identity) = 0;
    // With a log: whether the latest entry (or the run's start mark) could be written.
    virtual void logged(bool /*written*/) {}
    // The alarms that follow the board, by their rules' texts, once before anything else: each
    // clear then.
    virtual void alarms(const std::vector<std::string>& /*rules*/) {}
    // The alarm at `alarm` among them tripped (active) or cleared.
    virtual void alarm(std::size_t /*alarm*/, bool /*active*/) {}
};

}  // namespace ombrax
