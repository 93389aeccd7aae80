// A log followed while it is written, in torn pieces (a line cut anywhere, its end in a later
// write), against the same file read at once: the same entries, the same lines passed over and
// the same failure, or none. The file is written under the temporary folder.
#include <chrono>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_check.h"
#include "fuzz/logging/log_text_input.h"
#include "logging/followed_log.h"

using namespace ombrax;

namespace {

std::filesystem::path followed_file() {
    // One name a run, on every system: the clock at the first input.
    static const auto run = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::filesystem::temp_directory_path() /
           ("ombrax_followed_log_fuzz_" + std::to_string(run) + ".log");
}

struct Result {
    std::vector<std::int64_t> instants;
    std::vector<double> temperatures;
    std::size_t passed_over = 0;
    std::vector<std::string> named;
    bool failed = false;
};

Result result_of(FollowedLog& log, bool failed) {
    Result result;
    for (std::size_t index = 0; index < log.entries().size(); ++index) {
        result.instants.push_back(log.entries().instant_ms(index));
        result.temperatures.push_back(log.entries().temperature(index));
    }
    result.passed_over = log.lines_passed_over();
    result.named = log.passed_over();
    result.failed = failed;
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The second byte sets the cuts: a write every `step` bytes.
    const std::size_t step = std::size_t{1} + data[1] % 61;
    const fuzz_logs::LogText log = fuzz_logs::log_text(data, size);
    const fuzz_logs::ChangingZone zone;
    const ZoneRules* rules = log.with_zone ? &zone : nullptr;
    const std::filesystem::path path = followed_file();

    std::ofstream(path, std::ios::binary | std::ios::trunc).flush();
    FollowedLog followed(path, log.run_dates, rules);
    bool followed_failed = false;
    for (std::size_t at = 0; at < log.text.size() && !followed_failed; at += step) {
        std::ofstream(path, std::ios::binary | std::ios::app)
            << std::string_view(log.text).substr(at, step);
        followed_failed = followed.update() == FollowedLog::Change::failed;
    }
    if (!followed_failed) {
        followed_failed = followed.update() == FollowedLog::Change::failed;
    }
    const Result in_pieces = result_of(followed, followed_failed);

    FollowedLog at_once(path, log.run_dates, rules);
    const bool failed_at_once = at_once.update() == FollowedLog::Change::failed;
    const Result whole = result_of(at_once, failed_at_once);
    std::filesystem::remove(path);

    FUZZ_CHECK(in_pieces.failed == whole.failed);
    FUZZ_CHECK(in_pieces.instants == whole.instants);
    FUZZ_CHECK(in_pieces.temperatures == whole.temperatures);
    FUZZ_CHECK(in_pieces.passed_over == whole.passed_over);
    FUZZ_CHECK(in_pieces.named == whole.named);
    FUZZ_CHECK(followed.caught_up() && at_once.caught_up());
    return 0;
}
