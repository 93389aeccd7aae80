#pragma once

#include <string>

#include "logging/log_records.h"
#include "tests/logging/logging_fixture.h"

namespace ombrax {

// Logging on a file of whole lines when a fault strikes: each fault gives one message, switches
// logging off, and leaves the file holding the lines written before it.
class LogWriteFailureTest : public LoggingFixture {
  protected:
    // Logging on `log_path`, which holds whole lines up to `size` bytes.
    void logging_on_file_of_size(std::size_t size) {
        write_file(log_path, whole_lines_of_size(size - log_records::kRestartMarker.size()));
        set_delay("0");
        make_log();
        before = log();
        ASSERT_EQ(before.size(), size);
    }
    // `n` entries more, each written and counted: `before` grows by each.
    void write_entries(int n) {
        for (int i = 0; i < n; ++i) {
            tick();
            before += log_records::entry_line(clock.now, kReading);
        }
        ASSERT_EQ(log(), before);
        ASSERT_TRUE(boxes.shown.empty());
    }
    // The fault's tick: one message, logging off, and the file as a run without the fault had
    // written it up to here (whole lines only, each one counted).
    void expect_fault_on_next_entry() {
        const QString counted = count();
        tick();
        expect_switched_off_once();
        EXPECT_EQ(log(), before) << "counted before the fault: " << counted.toStdString();
    }
    void expect_switched_off_once() {
        expect_one_failure_message();
        expect_stopped();
        EXPECT_TRUE(state().log_path.isEmpty());
        tick();
        EXPECT_EQ(boxes.shown.size(), 1u) << "one message only";
    }

    static constexpr float kReading = 25.062f;  // the fixture's board word 0x0322
    std::string before;
};

}  // namespace ombrax
