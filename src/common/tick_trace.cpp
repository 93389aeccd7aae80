#include "common/tick_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace ombrax {

namespace {

bool trace_requested() {
    const char* value = std::getenv(TickTrace::kVariable);
    return value != nullptr && *value != '\0';
}

}  // namespace

TickTrace::TickTrace(std::string name)
    : line_start_("tick " + std::move(name) + ' '), on_(trace_requested()) {}

void TickTrace::write_line() const {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    // One write a line, so lines from other threads or ticks never interleave.
    std::string line = line_start_ + std::to_string(ns) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace ombrax
