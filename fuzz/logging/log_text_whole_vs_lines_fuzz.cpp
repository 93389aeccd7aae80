// A log's text read whole, on the threads (as the viewer reads a log), against the same text read
// line by line (as export and stats read it): the same entries, in the same order, with the same
// times, instants, temperatures and runs, and the same error at the same line, or none.
#include "common/workers.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/logging/log_text_input.h"
#include "logging/log_entry_store.h"
#include "logging/log_line_reader.h"

using namespace ombrax;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Longer inputs are made long enough to be cut into pieces for the threads.
    const fuzz_logs::LogText log =
        fuzz_logs::log_text(data, size, size > 64 ? std::size_t{600} * 1024 : 0);
    const std::string_view text = fuzz_logs::whole_lines(log.text);
    if (text.empty()) {
        return 0;
    }
    const fuzz_logs::ChangingZone zone;
    const ZoneRules* rules = log.with_zone ? &zone : nullptr;

    Workers workers;
    LogLineReader whole_reader(log.run_dates, rules);
    LogEntryStore whole;
    const bool whole_read = whole_reader.store(text, whole, workers);

    LogLineReader line_reader(log.run_dates, rules);
    LogEntryStore by_line;
    bool lines_read = true;
    std::vector<ReadEntry> entries;
    std::string_view rest = text;
    while (!rest.empty() && lines_read) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        entries.clear();
        lines_read = line_reader.line(line, entries);
        for (const ReadEntry& entry : entries) {
            by_line.append(entry);
        }
    }

    FUZZ_CHECK(whole_read == lines_read);
    FUZZ_CHECK(whole_reader.error() == line_reader.error());
    FUZZ_CHECK(whole_reader.lines() == line_reader.lines());
    FUZZ_CHECK(whole.size() == by_line.size());
    FUZZ_CHECK(whole.runs() == by_line.runs());
    for (std::size_t index = 0; index < whole.size(); ++index) {
        FUZZ_CHECK(whole.time_ms(index) == by_line.time_ms(index));
        FUZZ_CHECK(whole.instant_ms(index) == by_line.instant_ms(index));
        FUZZ_CHECK(whole.shown_time_ms(index) == by_line.shown_time_ms(index));
        FUZZ_CHECK(whole.temperature(index) == by_line.temperature(index));
        FUZZ_CHECK(whole.run_of(index) == by_line.run_of(index));
    }
    return 0;
}
