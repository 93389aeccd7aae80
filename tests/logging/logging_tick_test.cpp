/*
 * Checks when a tick writes an entry, what it writes, how entries are counted and how long the
 * timer may sleep in between. Tests move a fake clock, send ticks by hand and compare the whole
 * log or its growth in bytes. The delay counts from the last entry and carries across midnight and
 * into a new log. Timer1 runs on real time even though the clock is fake, so checks on its
 * remaining time allow some slack.
 */
#include <QSignalSpy>

#include "logging/logging_tick.h"

#include "logging/log_records.h"
#include "tests/logging/logging_fixture.h"

namespace ombrax {

namespace {

using LoggingTickTest = LoggingFixture;

std::string header() {
    return std::string(log_records::kHeaderLine);
}
// The line an entry should give, for example "10:00:00\t 25.062\r\n" with its 18 bytes. The
// temperature is spelled out here, not formatted by the code under test.
std::string entry(int hours, int minutes, int seconds, const char* temperature = " 25.062") {
    return log_records::time_of_day_text({hours, minutes, seconds, 0}) + "\t" + temperature +
           "\r\n";
}

TEST_F(LoggingTickTest, DelayTextDecidesWhichTicksWrite) {
    // After the entry at 9:00:00, three ticks come at 9:00:01. With "1" the first is due and the
    // other two are 0 s after it, which gives 1; with "1.5" none is due. Zero, empty, unreadable
    // and negative text makes every tick due, which gives 3.
    struct Case {
        const char* delay;
        int entries_from_three_ticks;
    };
    // Three ticks within the same second, the first one a second after the last entry.
    for (const Case c : {Case{"1", 1}, Case{"1.5", 0}, Case{"0", 3}, Case{"", 3}, Case{"ab", 3},
                         Case{"-1", 3}, Case{"-9", 3}}) {
        SCOPED_TRACE(c.delay);
        TempFolder run_folder;
        log_path = run_folder / "log.xls";
        // Back to 0 so that the first entry is due whatever delay and entry time the round before
        // left behind.
        set_delay("0");
        at(9, 0, 0);
        make_log();
        tick();  // the entry the delay counts from
        at(9, 0, 1);
        set_delay(c.delay);
        const std::size_t before = log().size();
        for (int n = 0; n < 3; ++n) {
            tick();
        }
        // Entries here have the same length, so growth in bytes divided by that length is the
        // number of entries.
        EXPECT_EQ(log().size() - before, entry(9, 0, 1).size() * c.entries_from_three_ticks);
        // Makes "Make New Log" available to the next round.
        untick();
    }
}

TEST_F(LoggingTickTest, EntriesFollowTheDelayAndItsChangesAndAreCounted) {
    // No delay is set, so the form's own starting text applies, which the steps below expect to
    // mean one second.
    make_log();
    EXPECT_EQ(count(), "0");
    tick();  // due at once: no entry yet today
    EXPECT_EQ(count(), " 1");
    at(10, 0, 0, 995);
    tick();  // not a second yet
    at(10, 0, 1);
    tick();
    EXPECT_EQ(count(), " 2");
    // Counted from the entry at 10:00:01, so the next one is due at 10:00:04.
    set_delay("3");     // takes effect at the next tick
    at(10, 0, 3, 990);  // 3.999 would already round up to 4 on the single-precision clock
    tick();
    at(10, 0, 4);
    tick();
    EXPECT_EQ(count(), " 3");
    EXPECT_EQ(log(), header() + entry(10, 0, 0) + entry(10, 0, 1) + entry(10, 0, 4));

    untick();
    EXPECT_EQ(count(), "");
    at(10, 0, 5);
    // The last entry was at 10:00:04 with a delay of 3, so a new log does not write before
    // 10:00:07.
    make_log();  // within the delay of the last entry: waits for it
    tick();
    EXPECT_EQ(count(), "");
    at(10, 0, 7);
    tick();
    EXPECT_EQ(count(), " 1");  // every run counts from 1
}

TEST_F(LoggingTickTest, UntickingStopsLoggingWhileTheTimerKeepsTicking) {
    make_log();
    set_delay("0");
    tick();
    untick();
    expect_stopped();
    EXPECT_TRUE(controls().Timer1->enabled());
    EXPECT_EQ(state().log_path, QString::fromStdString(log_path.string()));
    const std::string before = log();
    // Counted as well as the file, because a tick that asked the board and then wrote nothing
    // would leave the log unchanged.
    const auto reads = board.requests.size();
    tick();
    tick();
    EXPECT_EQ(log(), before);
    EXPECT_EQ(board.requests.size(), reads) << "a tick with nothing due reads nothing";
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LoggingTickTest, TheEntryThatMakesTheCountPassOneMillionIsTheLast) {
    make_log();
    set_delay("0");
    // The count goes on from the label's text, so setting it spares a million ticks. The next
    // entry makes 1000000 and logging goes on; the one after it passes the limit, is still
    // written, and then logging stops.
    controls().Label14->setText(QStringLiteral(" 999999"));
    tick();
    EXPECT_EQ(count(), " 1000000");
    expect_logging();
    const std::size_t before = log().size();
    tick();
    EXPECT_EQ(log().size(), before + entry(10, 0, 0).size()) << "written and counted";
    expect_stopped();
    tick();
    EXPECT_EQ(log().size(), before + entry(10, 0, 0).size());
}

TEST_F(LoggingTickTest, EntriesLateInTheDayKeepTheDelayAcrossMidnight) {
    set_delay("60");
    at(23, 53, 20);  // 86000 s
    make_log();
    tick();
    at(23, 53, 21);
    tick();
    // From 65536 s on, single precision has steps of 1/128 s. 86059.990 becomes about 86059.992,
    // still short of the 86060 at which the entry is due.
    at(23, 54, 19, 990);
    tick();
    EXPECT_EQ(count(), " 1") << "no entry before the delay has passed, late in the day too";
    at(23, 54, 20);
    tick();
    at(23, 59, 20);
    tick();
    // 23:59:20 is 86360 s, so 40 s remain until midnight and 19.99 s after it make 59.99, just too
    // early.
    at(0, 0, 19, 990);
    tick();
    EXPECT_EQ(count(), " 3");
    at(0, 0, 20);
    tick();
    EXPECT_EQ(count(), " 4") << "60 s after 23:59:20";
    EXPECT_EQ(log(), header() + entry(23, 53, 20) + entry(23, 54, 20) + entry(23, 59, 20) +
                         entry(0, 0, 20));
}

TEST_F(LoggingTickTest, TheDelayCountsFromTheEntrysMillisecond) {
    set_delay("1");
    at(10, 0, 0, 600);
    make_log();
    tick();
    at(10, 0, 1, 0);
    tick();
    EXPECT_EQ(count(), " 1") << "only 0.4 s after the entry";
    // Dropping the milliseconds would have written at 10:00:01.000 already. Here 0.995 s have
    // passed, and single precision keeps this time below the due one.
    at(10, 0, 1, 595);
    tick();
    EXPECT_EQ(count(), " 1");
    at(10, 0, 1, 600);
    tick();
    EXPECT_EQ(count(), " 2");
}

TEST_F(LoggingTickTest, ALongDelayCarriesOverMidnight) {
    set_delay("1000");
    at(23, 45, 0);  // 85500 s: the next entry falls due 100 s after midnight
    make_log();
    tick();
    // 85500 + 1000 - 86400 = 100 s after midnight, which is 0:01:40; this tick comes one second
    // before.
    at(0, 1, 39);
    tick();
    EXPECT_EQ(count(), " 1");
    at(0, 1, 40);
    tick();
    EXPECT_EQ(count(), " 2");
    EXPECT_EQ(log(), header() + entry(23, 45, 0) + entry(0, 1, 40));
}

TEST_F(LoggingTickTest, Timer1TicksEveryFiveMillisecondsOnItsOwn) {
    set_delay("0");
    make_log();
    // The only test here that lets the real timer fire. The clock stands still, but with a delay
    // of 0 each tick is due, and more than one may come, hence "at least" one entry below.
    QSignalSpy ticks(controls().Timer1, &AppTimer::tick);
    ASSERT_TRUE(ticks.wait(2000));
    EXPECT_GE(log().size(), header().size() + entry(10, 0, 0).size());
}

TEST_F(LoggingTickTest, Timer1SleepsUntilAnEntryCanBeDueAndNotAtAllWhileLoggingIsOff) {
    AppTimer& timer = *controls().Timer1;
    // The lower bound leaves 100 ms for real time that passes between the tick and the check.
    const auto expect_sleep = [&timer](int ms) {
        // The single-precision clock may add a millisecond.
        EXPECT_LE(timer.remaining_ms(), ms + 1);
        EXPECT_GT(timer.remaining_ms(), ms - 100) << "about " << ms << " ms";
    };
    set_delay("1");
    at(10, 0, 0, 600);
    make_log();
    EXPECT_LE(timer.remaining_ms(), 5) << "the first tick comes at once";
    tick();
    EXPECT_EQ(count(), " 1");
    expect_sleep(1000);
    // 0.7 s of the 1 s have passed, so 300 ms are left.
    at(10, 0, 1, 300);
    tick();  // early (a clock set forward): nothing due, sleeps the rest
    EXPECT_EQ(count(), " 1");
    expect_sleep(300);

    // Without the re-arming, the timer would sleep on through the 300 ms worked out for the old
    // delay, although 0.7 s already exceeds the new one.
    set_delay("0.5");  // re-armed: the next tick within one interval
    EXPECT_LE(timer.remaining_ms(), 5);
    tick();
    EXPECT_EQ(count(), " 2") << "0.7 s after the entry";
    expect_sleep(500);

    // The tick just written to makes nothing due for an hour, but the sleep is capped at
    // kLongestSleepMs.
    set_delay("3600");
    tick();
    expect_sleep(LoggingTick::kLongestSleepMs);

    set_delay("0");
    tick();
    EXPECT_LE(timer.remaining_ms(), 5) << "every tick due: every tick comes";

    untick();
    EXPECT_EQ(timer.remaining_ms(), -1) << "logging off: no wake-up";
    tick();
    EXPECT_EQ(timer.remaining_ms(), -1);
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(timer.interval(), 5);
    set_delay("2");
    EXPECT_EQ(timer.remaining_ms(), -1) << "an edit while off wakes nothing";
    make_log();
    EXPECT_LE(timer.remaining_ms(), 5) << "awake again";
}

// Half a second typed as the user's number format writes it.
class LoggingTickInALocale : public LoggingFixture,
                             public testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        // Must come before the base set-up, which starts the form with this format.
        number_format = NumberFormat{GetParam()};
        LoggingFixture::SetUp();
    }
};

TEST_P(LoggingTickInALocale, ADelayTypedInTheUsersFormatIsReadAsItMeans) {
    const std::string half = std::string("0") + GetParam() + "5";
    set_delay(half.c_str());
    make_log();
    tick();
    // Text that cannot be read counts as no delay, and so would a reading that stopped at the
    // separator. Either would write here, at 0.4 s, and make the count 2.
    at(10, 0, 0, 400);
    tick();
    EXPECT_EQ(count(), " 1") << half << ": not due before half a second";
    at(10, 0, 0, 500);
    tick();
    EXPECT_EQ(count(), " 2") << half;
}

// The separators are not allowed in test names, so the cases go by their index.
INSTANTIATE_TEST_SUITE_P(Separators, LoggingTickInALocale, testing::Values(",", ".", "\u066B"));

TEST_F(LoggingTickTest, AnEntryJustAfterMidnightIsSleptUntilAndNoLonger) {
    AppTimer& timer = *controls().Timer1;
    set_delay("60");
    at(23, 59, 30);
    make_log();
    tick();
    EXPECT_EQ(count(), " 1");
    at(0, 0, 29, 500);  // the next entry falls due at 00:00:30
    tick();
    EXPECT_EQ(count(), " 1");
    // Half a second is left until 00:00:30. The upper bound would catch a sleep that ran past the
    // entry because the time of day had started again.
    EXPECT_LE(timer.remaining_ms(), 501);
    EXPECT_GT(timer.remaining_ms(), 400);
}

TEST_F(LoggingTickTest, AfterAFailedWriteTheTimerSleepsForGood) {
    set_delay("0");
    make_log();
    tick();
    std::filesystem::remove(log_path);
    std::filesystem::create_directory(log_path);  // the next open fails
    tick();
    expect_one_failure_message();
    EXPECT_EQ(controls().Timer1->remaining_ms(), -1) << "nothing can be due: no wake-up";
    tick();
    EXPECT_EQ(controls().Timer1->remaining_ms(), -1);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// Both kinds of rotation leave an empty file once it is opened, so the log gets a header and not a
// restart marker. The count belongs to the run and goes on to 3.
TEST_F(LoggingTickTest, ALogThatGoesDuringTheRunIsBegunAgainWithItsHeader) {
    set_delay("0");
    make_log();
    tick();
    std::filesystem::rename(log_path, folder / "rotated.xls");  // a log rotation
    at(10, 0, 1);
    tick();
    EXPECT_EQ(log(), header() + entry(10, 0, 1));
    std::filesystem::resize_file(log_path, 0);  // rotated by copying and emptying
    at(10, 0, 2);
    tick();
    EXPECT_EQ(log(), header() + entry(10, 0, 2));
    EXPECT_EQ(count(), " 3");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LoggingTickTest, AFailedReadEndsTheProgramWithNothingWritten) {
    make_log();
    // The standing answer is cleared so that the failure is what the next read meets. The header
    // alone in the file shows that the board is read before anything of the entry is written.
    board.answers.clear();
    board.answer_failure();
    EXPECT_THROW(tick(), ProgramEnded);
    EXPECT_EQ(log(), header());
}

}  // namespace

}  // namespace ombrax
