/*
 * Checks that a TickTrace writes a line to standard error per mark when its environment variable
 * is "1", and nothing when it is unset or empty. The variable belongs to the whole process, so the
 * fixture puts its earlier state back.
 */
#include "common/tick_trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include "tests/support/test_environment.h"

namespace ombrax {

namespace {

// Each case sets the variable before the trace is made and restores it after.
struct TraceCase {
    const char* value;  // nullptr: unset
    bool writes;
};

class TickTraceTest : public testing::TestWithParam<TraceCase> {
  protected:
    void SetUp() override {
        // Copied into a string at once, since the pointer from getenv may no longer be valid after
        // the variable changes.
        if (const char* before = std::getenv(TickTrace::kVariable)) {
            saved_ = before;
        }
        if (GetParam().value != nullptr) {
            set_environment_variable(TickTrace::kVariable, GetParam().value);
        } else {
            unset_environment_variable(TickTrace::kVariable);
        }
    }
    void TearDown() override {
        if (saved_) {
            set_environment_variable(TickTrace::kVariable, saved_->c_str());
        } else {
            unset_environment_variable(TickTrace::kVariable);
        }
    }

  private:
    // Empty if the variable was unset before, which differs from a variable set to an empty text.
    std::optional<std::string> saved_;
};

TEST_P(TickTraceTest, WritesOneLineATickOnlyWhenAsked) {
    TickTrace trace("graph");
    testing::internal::CaptureStderr();
    trace.mark();
    trace.mark();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(trace.on(), GetParam().writes);
    if (GetParam().writes) {
        // The whole output must match, so a missing, additional or differently named line fails.
        EXPECT_TRUE(std::regex_match(written, std::regex("(tick graph [0-9]+\n){2}"))) << written;
    } else {
        EXPECT_EQ(written, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Variable, TickTraceTest,
                         testing::Values(TraceCase{nullptr, false}, TraceCase{"", false},
                                         TraceCase{"1", true}));

}  // namespace

}  // namespace ombrax
