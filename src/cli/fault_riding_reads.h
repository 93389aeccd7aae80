#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "board/board_fault.h"
#include "board/reading.h"
#include "cli/board_session.h"
#include "cli/line_counting_stream.h"
#include "cli/run_control.h"

namespace ombrax {

// The slot's read failed and the run goes on: the slot has no entry.
class SlotLost : public std::runtime_error {
  public:
    SlotLost() : std::runtime_error("the board is down") {}
};

// The reads of a run (log, watch) that goes on through board faults, as serve does: a failed
// read costs its slot's entry, a board that left the bus is loaded again when it is back at its
// port (tried once a second at most, since each load lists the bus), and each outage is told
// once when it begins and once when it ends with the entries it cost; the board's own lines
// repeated meanwhile are not. With `stop_on_error` the first failure ends the run, as a script
// may want.
class FaultRidingReads {
  public:
    // `what` names an entry in the lines told ("entries", "readings").
    FaultRidingReads(BoardSession& board, LineCountingStream& diagnostics, RunControl& clock,
                     std::string_view what, bool stop_on_error);

    // A reading. Throws SlotLost when the board is down (the caller counts the slot with
    // slot_lost() when it has no entry then), or BoardFailed with stop_on_error.
    Reading read();

    // A slot that has no entry: its reads failed (or, sampling, every read of its interval).
    void slot_lost();

    // Tells an outage still under way at the run's end.
    void finish();

    // Slots that had no entry because the board was down.
    std::int64_t lost() const { return lost_total_; }

  private:
    [[noreturn]] void failed(BoardFault fault);
    std::string lost_text(std::int64_t lost) const;

    BoardSession& board_;
    LineCountingStream& diagnostics_;
    RunControl& clock_;
    std::string what_;
    bool stop_on_error_;
    bool must_load_ = false;  // the board left the bus: its firmware goes in again
    std::optional<RunControl::TimePoint> last_load_;
    std::optional<RunControl::TimePoint> down_since_;
    std::int64_t lost_ = 0;  // in the outage under way
    std::int64_t lost_total_ = 0;
};

}  // namespace ombrax
