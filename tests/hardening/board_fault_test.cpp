/*
 * Makes the board fail at each request of each listed step and checks that the program ends
 * cleanly. every_position() turns the table of steps into test parameters, prepare() brings the
 * form to the point where the step is possible, and run() performs it. A failure must surface as a
 * ProgramEnded exception, after one message, with the timers halted and the log unchanged.
 * Position 0 runs the step without a fault and checks the table's own request count, on which the
 * other positions depend.
 */
#include <QLineEdit>
#include <QPushButton>
#include <ostream>
#include <vector>

#include "controls/app_timer.h"
#include "controls/tab_control.h"
#include "graph/temperature_graph.h"
#include "shell/tab_switching.h"
#include "tests/logging/logging_fixture.h"

namespace ombrax {

namespace {

// Each step of the program that talks to the board, and how many requests it makes.
enum class Step {
    start_up,
    power_on,
    enter_read_write,
    enter_visual_display,
    start_graph,
    graph_tick,
    gauge_update,
    centring,
    continuous_reading_tick,
    log_entry,
};

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
struct StepRequests {
    Step step;
    const char* name;
    int requests;
};

// The counts must match what the steps really request: too low a number leaves a request untested,
// and too high a one asks for a failure that is never reached. Being constexpr, the table is ready
// when the test parameters are built during static initialisation.
constexpr StepRequests kSteps[] = {
    {Step::start_up, "StartUp", 2},
    {Step::power_on, "PowerOn", 2},
    {Step::enter_read_write, "EnterReadWrite", 2},
    {Step::enter_visual_display, "EnterVisualDisplay", 1},
    {Step::start_graph, "StartGraph", 1},
    {Step::graph_tick, "GraphTick", 2},
    {Step::gauge_update, "GaugeUpdate", 1},
    {Step::centring, "Centring", 1},
    {Step::continuous_reading_tick, "ContinuousReadingTick", 2},
    {Step::log_entry, "LogEntry", 1},
};

// A step with the board failing at its `position`-th request (1 is the first); 0: no failure.
struct FaultPosition {
    StepRequests step;
    int position;
};

// GoogleTest uses this to print the parameter when a test fails.
std::ostream& operator<<(std::ostream& out, const FaultPosition& fault) {
    return out << fault.step.name << " failing at request " << fault.position;
}

// A step with n requests yields n + 1 cases, from 0 to n: PowerOn with 2 gives no fault, failure
// at 1 and failure at 2.
std::vector<FaultPosition> every_position() {
    std::vector<FaultPosition> positions;
    for (const StepRequests& step : kSteps) {
        for (int position = 0; position <= step.requests; ++position) {
            positions.push_back({step, position});
        }
    }
    return positions;
}

// Logging is on (after start-up) and has written whole lines when the step runs.
class BoardFaultTest : public LoggingFixture, public testing::WithParamInterface<FaultPosition> {
  protected:
    void SetUp() override {
        if (step() == Step::start_up) {
            return;  // no window, no log yet
        }
        LoggingFixture::SetUp();
        // With no delay both ticks below write an entry, which the count of 2 confirms.
        set_delay("0");
        make_log();
        tick();
        tick();
        ASSERT_EQ(count(), " 2");
        prepare();
        // Taken after prepare(), so the comparison at the end covers the tested step alone.
        lines_before = log();
        ASSERT_TRUE(lines_before.ends_with("\r\n"));
        ASSERT_TRUE(boxes.shown.empty());
    }

    Step step() const { return GetParam().step.step; }

    void enter(int tab) {
        TabControl& tabs = *controls().Main_Form_Tab;
        // Read before the index changes, because the signal carries the tab being left.
        const int previous = tabs.current_index();
        tabs.set_current_index(tab);
        emit tabs.tab_clicked(previous);
    }

    // What has to happen before the step can run.
    void prepare() {
        switch (step()) {
            case Step::power_on:
                // The same handler switches power both ways; the call in run() then switches it
                // on, with its two requests.
                form->cmdPower_click();  // off, without a request
                break;
            case Step::graph_tick:
            case Step::centring:
                enter(TabSwitching::kVisualDisplayTab);
                // This click uses an answer from before the test's own queue is set and is not
                // counted, since counting begins later.
                controls().Command1->click();  // "Start"
                break;
            case Step::start_graph:
            case Step::gauge_update:
                enter(TabSwitching::kVisualDisplayTab);
                break;
            case Step::continuous_reading_tick:
                enter(TabSwitching::kReadWriteTab);
                controls().Timer3->set_interval(100);
                controls().Timer3->set_enabled(true);
                break;
            default:
                break;
        }
    }

    void run() {
        switch (step()) {
            case Step::start_up:
                make_form().load();
                break;
            case Step::power_on:
                form->cmdPower_click();
                break;
            case Step::enter_read_write:
                enter(TabSwitching::kReadWriteTab);
                break;
            case Step::enter_visual_display:
                enter(TabSwitching::kVisualDisplayTab);
                break;
            // The two buttons' handlers are called directly: the failure ends the program by
            // throwing here, and a throw through QAbstractButton::click() skips its pointer
            // guard's cleanup (the real program leaves the process at that point instead).
            case Step::start_graph:
                form->temperature_graph().start_stop_clicked();
                break;
            case Step::graph_tick:
                // Emitted directly instead of waiting for the timer, so exactly one tick runs and
                // its requests can be counted.
                emit controls().visual_timer->tick();
                break;
            case Step::gauge_update:
                form->temperature_graph().update_gauge();
                break;
            case Step::centring:
                form->temperature_graph().centre_graph();
                break;
            case Step::continuous_reading_tick:
                emit controls().Timer3->tick();
                break;
            case Step::log_entry:
                tick();
                break;
        }
    }

    std::string lines_before;
};

TEST_P(BoardFaultTest, EndsTheProgramWithOneMessageAndWholeLogLines) {
    const FaultPosition fault = GetParam();
    board.answers.clear();
    // For position 2 this queues one good word and then the failure, so the second request is the
    // one that fails.
    for (int request = 1; request < fault.position; ++request) {
        board.answer_words({0x0322});
    }
    if (fault.position > 0) {
        board.answer_failure();
    } else {
        // The last answer repeats, so one word serves however many requests the step makes.
        board.answer_words({0x0322});
    }
    const std::size_t requests_before = board.requests.size();

    if (fault.position == 0) {
        run();
        EXPECT_EQ(board.requests.size() - requests_before,
                  static_cast<std::size_t>(fault.step.requests))
            << "the table's count of requests";
        EXPECT_TRUE(boxes.shown.empty());
        return;
    }
    try {
        run();
        // FAIL() returns from the test instead of throwing, so the handler below does not take it
        // for the program's end.
        FAIL() << "the program went on after the failure";
    } catch (const ProgramEnded& ended) {
        EXPECT_NE(ended.status, 0);
    }
    // The failed request is itself counted, so equality means that none came after it.
    EXPECT_EQ(board.requests.size() - requests_before, static_cast<std::size_t>(fault.position))
        << "no request after the failed one";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Communication failure - Check USB connections");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(form->timers().halted());
    // At start-up there is no log yet, and lines_before was never filled.
    if (step() != Step::start_up) {
        EXPECT_EQ(log(), lines_before) << "whole lines only, as written before the failure";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPosition, BoardFaultTest, testing::ValuesIn(every_position()),
                         [](const testing::TestParamInfo<FaultPosition>& info) {
                             // Gives names such as PowerOn_NoFault and PowerOn_Request2.
                             return std::string(info.param.step.name) + "_" +
                                    (info.param.position == 0
                                         ? std::string("NoFault")
                                         : "Request" + std::to_string(info.param.position));
                         });

}  // namespace

}  // namespace ombrax
