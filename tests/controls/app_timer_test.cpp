/*
 * Checks when a timer ticks, as decided by its enabled flag, its interval, its sleep state and the
 * group it belongs to. Ticks arrive through the event loop, so a test sees them while a signal spy
 * waits. Silence is proved by letting a reference timer in a separate group tick several times
 * meanwhile. The group tests show that a halt, or the group's destruction, outranks any later
 * setting of its timers.
 */
#include "controls/app_timer.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <memory>
#include <ostream>

#include "controls/timer_group.h"

namespace ombrax {

namespace {

constexpr int kShortMs = 5;

// Lets time pass by waiting for a live timer of a group of its own to tick several times: a silent
// timer under test would have fired many times over if it were running.
void let_ticks_pass(int ticks = 8) {
    // The separate group keeps the reference ticking even after the group under test has been
    // halted.
    TimerGroup own_group;
    AppTimer reference(own_group);
    reference.set_interval(kShortMs);
    reference.set_enabled(true);
    QSignalSpy spy(&reference, &AppTimer::tick);
    while (spy.count() < ticks) {
        // Gives each tick up to 2 s. A failure leaves this helper and not the calling test.
        ASSERT_TRUE(spy.wait(2000));
    }
}

struct TimerCase {
    bool enabled;
    int interval_ms;
    // Whether ticks are expected: true just for an enabled timer with an interval above zero.
    bool ticks;
};

void PrintTo(const TimerCase& c, std::ostream* out) {
    *out << (c.enabled ? "enabled" : "disabled") << ", interval " << c.interval_ms;
}

class AppTimerRule : public testing::TestWithParam<TimerCase> {};

TEST_P(AppTimerRule, TicksOnlyWhenEnabledWithAnIntervalAboveZero) {
    const TimerCase c = GetParam();
    TimerGroup group;
    AppTimer timer(group);
    timer.set_interval(c.interval_ms);
    timer.set_enabled(c.enabled);
    // Attached after the timer starts without missing a tick, since none is delivered until the
    // event loop runs.
    QSignalSpy spy(&timer, &AppTimer::tick);

    EXPECT_EQ(timer.running(), c.ticks);
    if (c.ticks) {
        EXPECT_TRUE(spy.wait(2000));
    } else {
        let_ticks_pass();
        EXPECT_EQ(spy.count(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AppTimerRule,
                         testing::Values(TimerCase{true, kShortMs, true}, TimerCase{true, 0, false},
                                         TimerCase{true, -5, false},
                                         TimerCase{false, kShortMs, false},
                                         TimerCase{false, 0, false}));

TEST(AppTimer, IntervalZeroStopsAnEnabledTimerAndANewIntervalResumesIt) {
    TimerGroup group;
    AppTimer timer(group);
    timer.set_interval(kShortMs);
    timer.set_enabled(true);
    QSignalSpy spy(&timer, &AppTimer::tick);
    ASSERT_TRUE(spy.wait(2000));

    timer.set_interval(0);
    // Drops the ticks counted before the stop, so the zero below covers just the time after it.
    spy.clear();
    let_ticks_pass();
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(spy.count(), 0);

    // The enabled flag outlived the interval of 0, so a positive interval alone starts the ticks
    // again.
    timer.set_interval(kShortMs);
    EXPECT_TRUE(spy.wait(2000));
}

TEST(AppTimer, SettingTheIntervalRestartsThePeriod) {
    TimerGroup group;
    AppTimer timer(group);
    timer.set_interval(10000);
    timer.set_enabled(true);
    let_ticks_pass(10);  // at least 50 ms
    // After 50 ms about 9950 ms of the 10000 remain; 9960 leaves 10 ms of slack. Setting the same
    // interval again must bring the figure back above 9950.
    ASSERT_LT(timer.remaining_ms(), 9960);

    timer.set_interval(10000);
    EXPECT_GT(timer.remaining_ms(), 9950);

    // Enabling an enabled timer is no restart.
    let_ticks_pass(10);
    timer.set_enabled(true);
    EXPECT_LT(timer.remaining_ms(), 9960);
}

TEST(TimerGroup, HaltStopsEveryTimerForGood) {
    TimerGroup group;
    AppTimer running(group);
    running.set_interval(kShortMs);
    running.set_enabled(true);
    AppTimer idle(group);
    QSignalSpy running_spy(&running, &AppTimer::tick);
    QSignalSpy idle_spy(&idle, &AppTimer::tick);
    ASSERT_TRUE(running_spy.wait(2000));

    group.halt();
    EXPECT_TRUE(group.halted());
    running_spy.clear();
    // Code that goes on driving the timers after the halt gets no ticks.
    running.set_enabled(false);
    running.set_enabled(true);
    running.set_interval(kShortMs);
    idle.set_interval(kShortMs);
    idle.set_enabled(true);
    // A timer that joins after the halt must be as silent as those that were there before.
    AppTimer created_later(group);
    created_later.set_interval(kShortMs);
    created_later.set_enabled(true);
    QSignalSpy later_spy(&created_later, &AppTimer::tick);

    let_ticks_pass();
    EXPECT_EQ(running_spy.count(), 0);
    EXPECT_EQ(idle_spy.count(), 0);
    EXPECT_EQ(later_spy.count(), 0);
    EXPECT_FALSE(running.running());
}

TEST(TimerGroup, HaltFromATickHandlerSilencesTheWholeGroupAtOnce) {
    // The fatal failure is shown from inside a tick; no other tick may follow it.
    TimerGroup group;
    AppTimer failing(group);
    AppTimer other(group);
    for (AppTimer* timer : {&failing, &other}) {
        // Both timers are due almost together, which makes a tick already pending at the halt
        // likely.
        timer->set_interval(1);
        timer->set_enabled(true);
    }
    int failing_ticks = 0;
    int other_ticks = 0;
    // Taken inside the failing handler just before the halt. The other timer may tick or not
    // before that point, so the test compares against this count and not a fixed number.
    int other_ticks_at_halt = -1;
    QObject::connect(&other, &AppTimer::tick, [&] { ++other_ticks; });
    QObject::connect(&failing, &AppTimer::tick, [&] {
        ++failing_ticks;
        other_ticks_at_halt = other_ticks;
        group.halt();
    });

    let_ticks_pass();
    EXPECT_EQ(failing_ticks, 1);
    EXPECT_EQ(other_ticks, other_ticks_at_halt);
}

TEST(TimerGroup, TimersOutlivingTheirGroupStayStopped) {
    auto group = std::make_unique<TimerGroup>();
    AppTimer timer(*group);
    timer.set_interval(kShortMs);
    timer.set_enabled(true);
    // The group goes first here, so the timer must cope with setting its interval when there is no
    // group left.
    group.reset();

    QSignalSpy spy(&timer, &AppTimer::tick);
    timer.set_interval(kShortMs);
    let_ticks_pass();
    EXPECT_EQ(spy.count(), 0);
}

}  // namespace

namespace {

TEST(AppTimer, ASleepSkipsTicksThenThePeriodGoesOn) {
    TimerGroup group;
    AppTimer timer(group);
    timer.set_interval(kShortMs);
    timer.set_enabled(true);
    QSignalSpy ticks(&timer, &AppTimer::tick);

    timer.sleep_for(60);
    // A 60 ms sleep must show as more than two 5 ms intervals; a plain restart would leave 5 ms at
    // most.
    EXPECT_GT(timer.remaining_ms(), 2 * kShortMs);
    ASSERT_TRUE(ticks.wait(2000));
    EXPECT_LE(timer.remaining_ms(), kShortMs) << "back to its interval after the sleep";
    // The sleep stretches one period and leaves the configured interval alone.
    EXPECT_EQ(timer.interval(), kShortMs);

    timer.sleep_for(1);  // never shorter than the interval
    EXPECT_LE(timer.remaining_ms(), kShortMs);

    timer.sleep();
    // Asleep with no end set, the timer has no time remaining, shown as -1, yet it still counts as
    // enabled.
    EXPECT_EQ(timer.remaining_ms(), -1);
    EXPECT_TRUE(timer.enabled());
    const int before = static_cast<int>(ticks.count());
    let_ticks_pass();
    EXPECT_EQ(ticks.count(), before) << "asleep";
    timer.wake();
    ASSERT_TRUE(ticks.wait(2000));

    timer.sleep();
    // The value is unchanged, so it is the call itself that wakes the timer.
    timer.set_interval(kShortMs);  // a setting ends the sleep
    ASSERT_TRUE(ticks.wait(2000));
}

}  // namespace

}  // namespace ombrax
