/*
 * Turns board failures into lost slots, so that a run can go on through an outage. An outage lasts
 * while down_since_ is set: failed opens it and mutes the board's lines, and the next good read,
 * or finish at the run's end, reports it and lifts the mute. Reading counts nothing by itself; the
 * caller reports each slot left without an entry through slot_lost.
 */
#include "cli/fault_riding_reads.h"

#include <chrono>
#include <cstdio>

#include "cli/diagnostics.h"

namespace ombrax {

namespace {

// A board gone from the bus is looked for at most this often: each load lists the bus.
constexpr auto kShortestLoadGap = std::chrono::seconds(1);

std::string seconds_text(RunControl::TimePoint::duration took) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(took).count());
    return text;
}

}  // namespace

FaultRidingReads::FaultRidingReads(BoardSession& board, LineCountingStream& diagnostics,
                                   RunControl& clock, std::string_view what, bool stop_on_error)
    : board_(board),
      diagnostics_(diagnostics),
      clock_(clock),
      what_(what),
      stop_on_error_(stop_on_error) {}

Reading FaultRidingReads::read() {
    if (must_load_) {
        const RunControl::TimePoint now = clock_.monotonic_now();
        // The gap runs from the start of the last attempt, whether it worked or not: after a load
        // at 10.0 s, a read at 10.4 s loses its slot without touching the bus, and one at 11.0 s
        // loads again.
        if (last_load_ && now - *last_load_ < kShortestLoadGap) {
            throw SlotLost();
        }
        last_load_ = now;
        // failed does not return, so must_load_ stays set until a load succeeds.
        if (!board_.start()) {
            failed(board_.last_fault());
        }
        must_load_ = false;
    }
    Reading reading;
    try {
        reading = board_.read();
    } catch (const BoardFailed&) {
        if (stop_on_error_) {
            throw;
        }
        failed(board_.last_fault());
    }
    // Only a reading ends the outage; a load that works followed by a read that fails continues
    // it.
    if (down_since_) {
        diagnostics_.set_muted(false);
        tell(diagnostics_, "the board answers again after " +
                               seconds_text(clock_.monotonic_now() - *down_since_) + "; " +
                               lost_text(lost_) + " while it was down");
        down_since_.reset();
        lost_ = 0;
    }
    return reading;
}

void FaultRidingReads::failed(BoardFault fault) {
    // Once set, this survives later faults of other kinds in the same outage.
    must_load_ = must_load_ || left_the_bus(fault);
    if (!down_since_) {
        // The board's own line has said why; this says what the run does about it.
        down_since_ = clock_.monotonic_now();
        tell(diagnostics_, "the board is down (" + std::string(fault_name(fault)) +
                               "); the run goes on, its " + what_ +
                               " taken up again when the board answers (--stop-on-error ends "
                               "it instead)");
        // Muted only after the line above, which goes through the same stream.
        diagnostics_.set_muted(true);
    }
    throw SlotLost();
}

void FaultRidingReads::slot_lost() {
    ++lost_;
    ++lost_total_;
}

void FaultRidingReads::finish() {
    if (!down_since_) {
        return;
    }
    diagnostics_.set_muted(false);
    tell(diagnostics_, "the board was still down at the end, after " +
                           seconds_text(clock_.monotonic_now() - *down_since_) + "; " +
                           lost_text(lost_) + " while it was down");
    down_since_.reset();
}

// "37 entries were lost", "1 entry was lost".
std::string FaultRidingReads::lost_text(std::int64_t lost) const {
    std::string noun = what_;
    // Tested before the plain "s", which would turn "entries" into "entrie".
    if (lost == 1 && noun.ends_with("ies")) {
        noun = noun.substr(0, noun.size() - 3) + "y";
    } else if (lost == 1 && noun.ends_with('s')) {
        noun.pop_back();
    }
    return std::to_string(lost) + " " + noun + (lost == 1 ? " was" : " were") + " lost";
}

}  // namespace ombrax
