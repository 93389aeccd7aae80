#include "controls/frame_centring.h"

#include <gtest/gtest.h>

namespace ombrax {

namespace {

struct Placement {
    QRect available;
    QSize client;
    QMargins frame;
    QPoint expected;
};

TEST(FrameCentring, TheWholeFrameIsCentredAndNeverPushedOffTheTopOrLeft) {
    const Placement cases[] = {
        // No frame: the client area is the frame.
        {QRect(0, 0, 1024, 768), QSize(601, 369), QMargins(), QPoint(211, 199)},
        // A title bar 30 high and borders of 4: the frame, 609 x 403, is centred.
        {QRect(0, 0, 1024, 768), QSize(601, 369), QMargins(4, 30, 4, 4), QPoint(207, 182)},
        // A second screen, and a panel at the top of the available area.
        {QRect(1920, 32, 1280, 992), QSize(601, 369), QMargins(1, 24, 1, 1), QPoint(2258, 331)},
        // A frame larger than the screen keeps its title bar reachable.
        {QRect(0, 0, 800, 300), QSize(601, 369), QMargins(4, 30, 4, 4), QPoint(95, 0)},
    };
    for (const Placement& placement : cases) {
        EXPECT_EQ(centred_frame_position(placement.available, placement.client, placement.frame),
                  placement.expected)
            << placement.frame.top();
    }
}

}  // namespace

}  // namespace ombrax
