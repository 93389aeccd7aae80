#include "logging/csv_log_records.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "tests/logging/log_test_files.h"

namespace ombrax {

namespace {

using namespace std::chrono_literals;

#ifndef _WIN32
// A time zone by its POSIX rule, for as long as this lives.
class ZoneRule {
  public:
    explicit ZoneRule(const char* rule) {
        if (const char* before = std::getenv("TZ")) {
            before_ = before;
        }
        set(rule);
    }
    ~ZoneRule() { set(before_.empty() ? nullptr : before_.c_str()); }
    ZoneRule(const ZoneRule&) = delete;
    ZoneRule& operator=(const ZoneRule&) = delete;

  private:
    static void set(const char* rule) {
        if (rule != nullptr) {
            ::setenv("TZ", rule, 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    std::string before_;
};
#endif

// The log that the readers' test reads (fixtures/clock_change.csv) is what this program writes:
// two runs in Central Europe across the start of summer time on 2026-03-29.
TEST(CsvLogRecords, AcrossAChangeOfTheClocksUtcRunsOnAndTheLocalOffsetChanges) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX time zone rules";
#else
    const ZoneRule central_europe("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::chrono::system_clock::time_point start{1'774'745'998s};  // 2026-03-29T00:59:58Z
    const auto at = [&](std::chrono::milliseconds after) { return local_time_at(start + after); };
    struct Entry {
        std::chrono::milliseconds after;
        float temperature;
        std::uint16_t word;
        std::chrono::milliseconds run;
    };
    std::string log(csv_log_records::start_mark(std::nullopt, false));
    for (const Entry& e : {Entry{1000ms, 25.062f, 0x0322, 0ms}, Entry{1500ms, -0.5f, 0x3FF0, 0ms},
                           Entry{2000ms, 0.5f, 0x0010, 0ms}, Entry{2500ms, 25.062f, 0x0322, 0ms},
                           Entry{1802000ms, 255.969f, 0x1FFF, 1802000ms}}) {
        log += csv_log_records::entry_line(at(e.after), e.temperature, e.word, at(e.run));
    }
    EXPECT_EQ(log, fixture_bytes("clock_change.csv"));
#endif
}

}  // namespace

}  // namespace ombrax
