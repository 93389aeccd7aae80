#pragma once

#include <array>
#include <string_view>

namespace ombrax {

// What a failed call to the board ran into, for counting faults by their cause.
enum class BoardFault {
    timeout,       // the board did not answer in time
    stall,         // the board refused the request
    disconnected,  // the board left the bus
    short_answer,  // fewer bytes arrived than were asked for
    io,            // a transfer error on the bus
    busy,          // claimed by another program or driver
    access,        // no permission to open the device
    absent,        // no board (at its port)
    firmware,      // the firmware file is bad, or the board did not start it
    scripted,      // a simulated board's script made the request fail
    other,
};

// Every fault, for outputs that list each cause from the start (a counter at 0 per cause).
inline constexpr std::array kBoardFaults{
    BoardFault::timeout,  BoardFault::stall,    BoardFault::disconnected, BoardFault::short_answer,
    BoardFault::io,       BoardFault::busy,     BoardFault::access,       BoardFault::absent,
    BoardFault::firmware, BoardFault::scripted, BoardFault::other,
};

// The board is no longer on the bus (unplugged, or gone from its port): it must be loaded again
// when it is back.
constexpr bool left_the_bus(BoardFault fault) {
    return fault == BoardFault::absent || fault == BoardFault::disconnected;
}

// A short name for the fault in snake case ("short_answer"), fit for a metric's label.
constexpr std::string_view fault_name(BoardFault fault) {
    switch (fault) {
        case BoardFault::timeout:
            return "timeout";
        case BoardFault::stall:
            return "stall";
        case BoardFault::disconnected:
            return "disconnected";
        case BoardFault::short_answer:
            return "short_answer";
        case BoardFault::io:
            return "io";
        case BoardFault::busy:
            return "busy";
        case BoardFault::access:
            return "access";
        case BoardFault::absent:
            return "absent";
        case BoardFault::firmware:
            return "firmware";
        case BoardFault::scripted:
            return "scripted";
        case BoardFault::other:
            break;
    }
    return "other";
}

}  // namespace ombrax
