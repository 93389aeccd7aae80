/*
 * Checks that one or two SENSOR=REFERENCE points become a gain and an offset, and that unusable
 * points are refused with an exact message.
 */
#include "common/calibration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ombrax {

namespace {

TEST(Calibration, OnePointIsAnOffsetTwoALineThroughBoth) {
    std::string error;
    const std::optional<Calibration> one = Calibration::parse("25=25.3", error);
    ASSERT_TRUE(one) << error;
    EXPECT_DOUBLE_EQ(one->gain(), 1.0);
    EXPECT_NEAR(one->offset(), 0.3, 1e-12);
    EXPECT_NEAR(one->corrected(80.0), 80.3, 1e-12);

    const std::optional<Calibration> two = Calibration::parse("25=25.3,80=80.85", error);
    ASSERT_TRUE(two) << error;
    EXPECT_NEAR(two->corrected(25.0), 25.3, 1e-12);  // through its points
    EXPECT_NEAR(two->corrected(80.0), 80.85, 1e-12);
    // The gain is (80.85 - 25.3) / (80 - 25) = 55.55 / 55 = 1.01, which leaves an offset of 0.05.
    // A sensor reading of -40 is thus corrected to -40.35, and sensor_reading() undoes that.
    EXPECT_NEAR(two->gain(), 1.01, 1e-12);
    EXPECT_NEAR(two->sensor_reading(two->corrected(-40.0)), -40.0, 1e-12);
    EXPECT_EQ(two->text(), "25=25.3,80=80.85");
    EXPECT_EQ(two->text(' '), "25=25.3 80=80.85");
    EXPECT_EQ(Calibration::parse(two->text(' '), error), two);  // the form a log writes

    // The gain's bounds and the largest temperature are taken, just past them is not.
    for (const char* taken : {"20=20,30=25", "20=20,30=40", "1000=-1000"}) {
        // The first two have gains of exactly 0.5 and 2; the refused pairs below have 0.499 and
        // 2.001. The limit of 1000 holds for either sign.
        EXPECT_TRUE(Calibration::parse(taken, error)) << taken << ": " << error;
    }
    for (const char* refused : {"20=20,30=24.99", "20=20,30=40.01", "1000.5=1000"}) {
        EXPECT_FALSE(Calibration::parse(refused, error)) << refused;
    }
}

TEST(Calibration, BadInputIsRefusedWithItsCause) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Two points at one sensor reading give no slope, as the gain would divide by zero, so they
    // are refused; an exact repeat has its own message. A falling line, such as 20=20,30=10 with
    // its gain of -1, fails the same bounds check as one too steep.
    for (const Case& c : std::vector<Case>{
             {"", "a calibration needs a point SENSOR=REFERENCE"},
             {"25", "'25' is not a point SENSOR=REFERENCE"},
             {"25=warm", "'warm' is not a temperature"},
             {"x=25", "'x' is not a temperature"},
             {"25=25.3,25=25.3", "the point 25=25.3 is given twice"},
             {"25=25.3,25=26", "two points at one reading (25)"},
             {"20=20,30=60", "the gain 4 is outside 0.5 to 2"},
             {"20=20,30=24", "the gain 0.4 is outside 0.5 to 2"},
             {"20=20,30=10", "the gain -1 is outside 0.5 to 2"},
             {"1=1,2=2,3=3", "a calibration takes one point or two"},
             {"25=nan", "'nan' is not a temperature"},
         }) {
        std::string error;
        EXPECT_FALSE(Calibration::parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace

}  // namespace ombrax
