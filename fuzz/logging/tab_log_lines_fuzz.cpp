// The tab-separated log's reader fed any lines after its header, with any run dates and a zone
// whose clocks change (see log_lines_check.h).
#include "fuzz/logging/log_lines_check.h"

using namespace ombrax;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_logs::LogText log = fuzz_logs::log_text(data, size);
    if (!log.text.empty() && log.text.starts_with(csv_log_records::kHeaderLine)) {
        log.text.replace(0, csv_log_records::kHeaderLine.size(), log_records::kHeaderLine);
    }
    fuzz_logs::check_lines(log);
    return 0;
}
