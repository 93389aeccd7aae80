#pragma once

#include <string>

namespace ombrax {

// The moments of one periodic tick, written to standard error for measuring the period a running
// program achieves (bench/soak). Off unless the environment variable OMBRAX_TICK_TRACE is set and
// not empty when the trace is made; off, a tick costs one test of a flag.
class TickTrace {
  public:
    static constexpr const char* kVariable = "OMBRAX_TICK_TRACE";

    // `name` is the word that begins each of its lines: "tick <name> <steady-clock ns>".
    explicit TickTrace(std::string name);

    void mark() {
        if (on_) {
            write_line();
        }
    }
    bool on() const { return on_; }

  private:
    void write_line() const;

    std::string line_start_;
    bool on_;
};

}  // namespace ombrax
