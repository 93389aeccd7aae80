/*
 * Drives the strip chart, gauge and moving average through a started main form, while a scripted
 * board supplies the register words. A test queues words with answer(), clicks a button or calls
 * the graph's own methods, and then compares points, limits and captions. Board requests are
 * checked as a difference from a count taken just before the call, so those made earlier do not
 * matter. A running timer fires only while Qt's event loop turns, so a test that does not wait on
 * a signal gets just the ticks it calls.
 */
#include "graph/temperature_graph.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "controls/app_timer.h"
#include "graph/linear_gauge.h"
#include "graph/strip_chart.h"
#include "tests/support/main_form_fixture.h"

namespace ombrax {

namespace {

// The word counts steps of 1/32 degree: 0x0322 is 802, and 802 / 32 = 25.0625, which the program
// gives as 25.062.
constexpr std::uint16_t k25_062 = 0x0322;
// 806 / 32 = 25.1875, given as 25.188; far enough from the word above to tell two readings of one
// tick apart.
constexpr std::uint16_t k25_188 = 0x0326;
// Negative values are 14-bit two's complement: 16048 - 16384 = -336, and -336 / 32 = -10.5.
constexpr std::uint16_t kMinus10_5 = 0x3EB0;
const QString kNotNumeric = QStringLiteral("          Enter Numeric Values Only.");

class TemperatureGraphTest : public MainFormFixture {
  protected:
    void SetUp() override { started_form(); }

    // The board's next answers, the last one repeating.
    void answer(std::initializer_list<std::uint16_t> words) {
        // New words join the end of the queue, so answers left from earlier must go first or they
        // would be read before these.
        board.answers.clear();
        board.answer_words(words);
    }
    std::size_t reads() const { return board.requests.size(); }
    // Looked up through the form on each call, so the reference stays right after a test starts a
    // new form.
    TemperatureGraph& graph() { return form->temperature_graph(); }
    StripChart& chart() { return *controls().Strip2; }
    // Gives the chart limits that differ from the expected ones, so a call that failed to set them
    // would be noticed.
    void set_limits(double top, double bottom) {
        chart().set_y_top(top);
        chart().set_y_bottom(bottom);
    }
};

TEST_F(TemperatureGraphTest, StartStopAndRestartMoveThroughTheThreeStates) {
    const MainFormControls& c = controls();
    AppTimer& timer = *c.visual_timer;
    EXPECT_EQ(c.Command1->text(), "Start");
    EXPECT_FALSE(timer.enabled());
    EXPECT_EQ(timer.interval(), 50);
    EXPECT_FALSE(graph().graph_started());

    answer({k25_062});
    c.Command1->click();
    EXPECT_EQ(c.Command1->text(), "Stop");
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(timer.interval(), 50);
    EXPECT_TRUE(timer.running());
    EXPECT_TRUE(graph().graph_started());

    graph().tick();
    graph().tick();
    c.Command1->click();
    EXPECT_EQ(c.Command1->text(), "Start");
    EXPECT_TRUE(timer.enabled());
    // Stop leaves the timer enabled and sets its interval to 0 instead; running() is false
    // although enabled() is true.
    EXPECT_EQ(timer.interval(), 0);
    EXPECT_FALSE(timer.running());
    // The flag stays set after Stop, which is what tells a stopped graph from one that was never
    // started.
    EXPECT_TRUE(graph().graph_started());
    EXPECT_EQ(chart().point_count(0), 2u);  // Stop keeps the points
    const float mean_before_restart = form->moving_average().average_temperature();

    set_limits(1, -1);
    c.Command1->click();
    EXPECT_EQ(c.Command1->text(), "Stop");
    EXPECT_TRUE(timer.running());
    EXPECT_EQ(chart().point_count(0), 0u);
    EXPECT_EQ(chart().point_count(1), 0u);
    EXPECT_DOUBLE_EQ(chart().y_top(), 40.0620002746582);
    // The moving average goes on from the earlier run's samples.
    graph().tick();
    // The average spans 25 samples with the unfilled ones counting as 0: two ticks give 2 * 25.062
    // / 25 = 2.005, and a third gives 3.007. Had the restart emptied the average, one tick would
    // give only 1.002.
    EXPECT_GT(form->moving_average().average_temperature(), mean_before_restart);
}

// Points are put on both tracks beforehand, so that the first Start is seen to clear them and not
// merely to find an empty chart. The single request is the reading used for centring; nothing is
// plotted until a tick.
TEST_F(TemperatureGraphTest, FirstStartClearsResetsThenCentresOnOneReading) {
    chart().add_point(0, 20.0);
    chart().add_point(1, 20.0);
    answer({k25_062});
    const auto before = reads();
    controls().Command1->click();
    EXPECT_EQ(reads(), before + 1);
    EXPECT_EQ(chart().point_count(0), 0u);
    EXPECT_EQ(chart().point_count(1), 0u);
    // The single-precision reading widened to double, plus and minus 15.
    EXPECT_EQ(chart().y_top(), 40.0620002746582);
    EXPECT_EQ(chart().y_bottom(), 10.062000274658203);
    EXPECT_EQ(graph().current_temperature(), 25.062f);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TemperatureGraphTest, CentringPassesTheTypedRangeAsItIs) {
    const struct {
        const char* range;
        double top;
        double bottom;
    } cases[] = {
        {"30", 40.0620002746582, 10.062000274658203},
        {" 1e1 ", 30.062000274658203, 20.062000274658203},
        {"0", 25.062000274658203, 25.062000274658203},
        {"-10", 20.062000274658203, 30.062000274658203},  // inverted, as typed
    };
    answer({k25_062});
    for (const auto& c : cases) {
        controls().txtRange->setText(QString::fromLatin1(c.range));
        // No case produces these limits, so each pass proves that centring wrote both of them.
        set_limits(127, -128);
        const auto before = reads();
        graph().centre_graph();  // while stopped: no point is plotted
        EXPECT_EQ(reads(), before + 1) << c.range;
        EXPECT_EQ(chart().y_top(), c.top) << c.range;
        EXPECT_EQ(chart().y_bottom(), c.bottom) << c.range;
        EXPECT_EQ(chart().point_count(0), 0u) << c.range;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TemperatureGraphTest, ARangeThatIsNoNumberIsAnsweredAndChangesNothing) {
    // "1e400" reads as a number but gives limits the chart cannot show.
    for (const char* range : {"", "abc", "12abc", "3 0", "1e400", "-1e400"}) {
        boxes.shown.clear();
        controls().txtRange->setText(QString::fromLatin1(range));
        set_limits(50, 0);
        const auto before = reads();
        graph().centre_graph();
        // The text is checked before the board is asked, so a refused range costs no request.
        EXPECT_EQ(reads(), before) << '"' << range << '"';
        EXPECT_EQ(chart().y_top(), 50.0);
        EXPECT_EQ(chart().y_bottom(), 0.0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, kNotNumeric);
        EXPECT_EQ(boxes.shown[0].icon, MessageIcon::None);
        EXPECT_EQ(boxes.shown[0].title, "Ombrax Evaluation Software");
    }
}

// The first pass is a first Start and the second a restart after Stop, so both ways of starting
// are shown to undo the zoom.
TEST_F(TemperatureGraphTest, StartReturnsAZoomedChartToTheDefaultView) {
    answer({k25_062});
    for (const int level : {-2, -5}) {  // as the time axis's arrows dragged outward
        chart().set_zoom_level(level);
        // Guards the test itself: if the level did not change the time span, the check after Start
        // would prove nothing.
        ASSERT_NE(chart().time_span_ms(), StripChart::kTimeSpanMs);
        controls().Command1->click();  // Start
        EXPECT_EQ(chart().time_span_ms(), StripChart::kTimeSpanMs) << level;
        controls().Command1->click();  // Stop
    }
}

// The timer is already running when centring rejects the empty range, so ticks plot points while
// the message box is still open. Centring then changes no limits, and the chart keeps the 130 and
// -55 set by the reset.
TEST_F(TemperatureGraphTest, StartWithARangeThatIsNoNumberPlotsUnderTheMessage) {
    const MainFormControls& c = controls();
    c.txtRange->setText(QString());
    answer({k25_062});
    bool running_under_the_box = false;
    bool ticked_under_the_box = false;
    // Called while the box is shown. The spy is created here so that it sees only ticks from that
    // time, and wait() turns the event loop that lets the timer fire.
    boxes.while_shown = [&] {
        running_under_the_box = c.visual_timer->running();
        QSignalSpy ticks(c.visual_timer, &AppTimer::tick);
        ticked_under_the_box = ticks.wait(5000);
    };
    c.Command1->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, kNotNumeric);
    EXPECT_TRUE(running_under_the_box);
    EXPECT_TRUE(ticked_under_the_box);
    EXPECT_GE(chart().point_count(0), 1u);
    EXPECT_EQ(chart().y_top(), 130.0);
    EXPECT_EQ(chart().y_bottom(), -55.0);
}

TEST_F(TemperatureGraphTest, ATickPlotsItsReadingAndTheMeanThenTheGaugeReadsAgain) {
    const MainFormControls& c = controls();
    answer({k25_062});
    c.Command1->click();
    // Queued after the click, because Start uses up a reading of its own for centring. The tick
    // then plots the first word, and the gauge gets the second.
    answer({k25_062, k25_188});
    const auto before = reads();
    graph().tick();
    EXPECT_EQ(reads(), before + 2);
    EXPECT_EQ(chart().latest_value(0), 25.062f);  // the single-precision reading, widened
    // One sample in a window of 25 whose other places count as 0: 25.062 / 25 = 1.00248.
    EXPECT_EQ(chart().latest_value(1), 25.062f / 25.0f);
    EXPECT_EQ(c.lblAveTemp->text(), " 1.00248");
    EXPECT_DOUBLE_EQ(c.limits_gauge->value(), 25.188);  // the gauge's own, later reading
}

TEST_F(TemperatureGraphTest, AStoppedTickOnlyUpdatesTheGauge) {
    answer({kMinus10_5});
    // A form that was never started has an interval of 50 with the timer disabled; 0 is the
    // interval that Stop leaves behind.
    controls().visual_timer->set_interval(0);
    const auto before = reads();
    graph().tick();
    // One request instead of the two of a running tick: only the gauge reads.
    EXPECT_EQ(reads(), before + 1);
    EXPECT_EQ(chart().point_count(0), 0u);
    EXPECT_EQ(chart().point_count(1), 0u);
    EXPECT_DOUBLE_EQ(controls().limits_gauge->value(), -10.5);
}

// The comparison is case-sensitive, so \"both\" matches no choice. A recognised choice writes the
// visibility of both tracks and leaves track 1 selected; other text leaves visibility and
// selection as they were.
TEST_F(TemperatureGraphTest, TheTrackDisplayTextChoosesWhichTracksShow) {
    const struct {
        const char* selection;
        bool temperature_shown;
        bool average_shown;
        int selected;
        bool written;
    } cases[] = {
        {"Temperature", true, false, 1, true},
        {"Average", false, true, 1, true},
        {"Both", true, true, 1, true},
        {"both", false, true, 0, false},  // any other text: no track writes
        {"", false, true, 0, false},
    };
    answer({k25_062});
    controls().Command1->click();
    for (const auto& c : cases) {
        // Start from the opposite of what the tick should leave.
        const bool start_temperature = c.written ? !c.temperature_shown : c.temperature_shown;
        const bool start_average = c.written ? !c.average_shown : c.average_shown;
        // set_track_visible() acts on the selected track, hence the selection before each call.
        chart().select_track(0);
        chart().set_track_visible(start_temperature);
        chart().select_track(1);
        chart().set_track_visible(start_average);
        // Back to track 0, so that finding track 1 selected after the tick shows that the tick
        // moved the selection.
        chart().select_track(0);
        controls().cmbAverage->setEditText(QString::fromLatin1(c.selection));
        const auto points = chart().point_count(0);
        graph().tick();
        EXPECT_EQ(chart().track_visible(0), c.temperature_shown) << c.selection;
        EXPECT_EQ(chart().track_visible(1), c.average_shown) << c.selection;
        EXPECT_EQ(chart().selected_track(), c.selected) << c.selection;
        // Both tracks receive their points, shown or not.
        EXPECT_EQ(chart().point_count(0), points + 1) << c.selection;
        EXPECT_EQ(chart().point_count(1), points + 1) << c.selection;
    }
}

// The caption has a leading blank where a minus sign would stand, as in \" 25.062°C\" beside
// \"-10.5°C\".
TEST_F(TemperatureGraphTest, TheGaugeShowsTheReadingInValueAndCaption) {
    const struct {
        std::uint16_t word;
        double value;
        const char* caption;
    } cases[] = {
        {0x0000, 0.0, "°C"},  // exactly 0: no number in the caption
        {k25_062, 25.062, " 25.062°C"},
        {kMinus10_5, -10.5, "-10.5°C"},
    };
    LinearGauge& gauge = *controls().limits_gauge;
    for (const auto& c : cases) {
        answer({c.word});
        const auto before = reads();
        graph().update_gauge();
        EXPECT_EQ(reads(), before + 1);
        EXPECT_EQ(gauge.value(), c.value) << c.caption;  // from the text: 25.062, not 25.0620003
        EXPECT_EQ(gauge.caption(), QString::fromUtf8(c.caption));
        // A hold left in place after the update would be carried into later ones.
        EXPECT_FALSE(gauge.update_held());
    }
}

TEST_F(TemperatureGraphTest, ResetEmptiesTheChartAndSetsTheStartLimits) {
    chart().add_point(0, 1.0);
    // Neither value is a start limit, so both must have been written by the reset.
    set_limits(10, 5);
    graph().reset_chart();
    EXPECT_EQ(chart().point_count(0), 0u);
    EXPECT_EQ(chart().y_top(), 130.0);
    EXPECT_EQ(chart().y_bottom(), -55.0);
}

TEST_F(TemperatureGraphTest, TheGraphTimerIsPreciseAndTicksByItself) {
    const auto* timer = controls().visual_timer->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);  // a coarse one may fire 5 % off

    answer({k25_062});
    controls().Command1->click();
    QSignalSpy ticks(controls().visual_timer, &AppTimer::tick);
    // 5000 ms is only the longest wait; it returns at the first tick. How many points follow
    // depends on timing, hence \"at least one\" below.
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_GE(chart().point_count(0), 1u);
}

// A length in range is only marked as pending by the click. One out of range is corrected in the
// text box, 150 to 100 and 0 to 1, without being handed over or reported; text that is no number
// stays and brings a message.
TEST_F(TemperatureGraphTest, TheAverageButtonHandsOverALengthOrCorrectsTheText) {
    const struct {
        const char* typed;
        const char* text_after;
        bool pending;
        bool message;
    } cases[] = {
        {"10", "10", true, false},
        {"150", "100", false, false},
        {"0", "1", false, false},
        {"abc", "abc", false, true},
    };
    for (const auto& entry : cases) {
        boxes.shown.clear();
        // A new form for each entry, since the pending length from \"10\" would otherwise still be
        // set for \"150\".
        started_form();
        controls().txtAverage->setText(QString::fromLatin1(entry.typed));
        controls().cmdAverage->click();
        EXPECT_EQ(controls().txtAverage->text(), entry.text_after) << entry.typed;
        EXPECT_EQ(form->moving_average().average_length_changed(), entry.pending) << entry.typed;
        // The length in use is still 25 even for the accepted \"10\": the click alone does not
        // apply it.
        EXPECT_EQ(form->average_length(), 25) << entry.typed;
        EXPECT_EQ(boxes.shown.size(), entry.message ? 1u : 0u) << entry.typed;
    }
}

}  // namespace

}  // namespace ombrax
