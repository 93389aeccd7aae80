#include "review/copied_values.h"

#include <gtest/gtest.h>

namespace ombrax {

namespace {

constexpr std::int64_t kStart = 1'800'000'000'000;

LogEntryStore log_of(int from_second, int to_second, double offset) {
    LogEntryStore log;
    for (int second = from_second; second < to_second; ++second) {
        ReadEntry entry;
        entry.time_ms = kStart + second * 1000LL;
        entry.temperature = 20.0 + second * 0.125 + offset;
        log.append(entry);
    }
    return log;
}

// A line a quantity, a column a log, plain numbers: a log that has no entry at a moment (the
// reference began later) leaves its cell empty, and each log's figures are over the same span.
TEST(CopiedValues, AreALineAQuantityAndAColumnALogInPlainNumbers) {
    const LogEntryStore measured = log_of(0, 60, 0.0);
    const LogEntryStore reference = log_of(20, 100, -0.5);
    const LogReview measured_review(measured);
    const LogReview reference_review(reference);
    const CopiedMoments moments{
        kStart + 30'000, kStart + 10'000, kStart + 40'000, {kStart + 10'000, kStart + 40'000}};
    const std::string text = copied_values(
        {{"dut.csv", &measured_review}, {"reference.csv", &reference_review}}, moments);
    const auto line = [&text](std::string_view caption) {
        const std::size_t at = text.find("\r\n" + std::string(caption) + "\t");
        return at == std::string::npos ? std::string()
                                       : text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
    };
    EXPECT_TRUE(text.starts_with("Log\tdut.csv\treference.csv\r\n")) << text;
    EXPECT_EQ(line("Crosshair (°C)"), "Crosshair (°C)\t23.75\t23.25");
    EXPECT_EQ(line("A"), "A\t2027-01-15 08:00:10.000\t");  // no entry at A in the reference
    EXPECT_EQ(line("Δt B − A (s)"), "Δt B − A (s)\t30.000\t");
    EXPECT_EQ(line("Rate (°C/min)"), "Rate (°C/min)\t+7.5000\t");
    EXPECT_EQ(line("Entries"), "Entries\t31\t21");
    EXPECT_EQ(line("Mean (°C)"), "Mean (°C)\t23.125\t23.25");
    EXPECT_TRUE(text.ends_with("Largest gap (s)\t1.000\t1.000\r\n")) << text;
}

}  // namespace

}  // namespace ombrax
