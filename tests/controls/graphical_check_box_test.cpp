/*
 * Checks the three-valued check box: 0 unticked, 1 ticked, 2 greyed. A change of value runs the
 * click handling whether it comes from code or from the mouse, and the new value is already in
 * place when the handling starts. The parameterised tests cover the changes from code and from
 * clicks; the last test sets the value from inside the handling.
 */
#include "controls/graphical_check_box.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <ostream>
#include <vector>

namespace ombrax {

namespace {

// The caller owns the box and wraps it in a unique_ptr. The starting value is set before anyone
// listens, so it adds nothing to the counts in the tests.
GraphicalCheckBox* make_box(int value) {
    auto* box = new GraphicalCheckBox;
    box->setText(QStringLiteral("Not Logging to File"));
    box->resize(105, 25);
    box->set_value(value);
    return box;
}

struct CodeSetCase {
    int from;
    int to;
    int expected_value;
    // False both when the value stays the same and when the new one is refused.
    bool runs_click_handling;
};

void PrintTo(const CodeSetCase& c, std::ostream* out) {
    *out << c.from << " set to " << c.to;
}

class CheckBoxCodeSet : public testing::TestWithParam<CodeSetCase> {};

TEST_P(CheckBoxCodeSet, RunsClickHandlingExactlyWhenTheValueChanges) {
    const CodeSetCase c = GetParam();
    std::unique_ptr<GraphicalCheckBox> box(make_box(c.from));
    QSignalSpy spy(box.get(), &GraphicalCheckBox::click_handling);

    box->set_value(c.to);

    EXPECT_EQ(box->value(), c.expected_value);
    // One signal for a change, none otherwise; a refused value such as 3 on a box at 1 leaves 1
    // and stays silent.
    EXPECT_EQ(spy.count(), c.runs_click_handling ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckBoxCodeSet,
                         testing::Values(CodeSetCase{2, 1, 1, true}, CodeSetCase{1, 0, 0, true},
                                         CodeSetCase{0, 2, 2, true}, CodeSetCase{1, 1, 1, false},
                                         CodeSetCase{2, 2, 2, false},
                                         // Values outside 0..2 are refused.
                                         CodeSetCase{1, 3, 1, false},
                                         CodeSetCase{1, -1, 1, false}));

struct ClickCase {
    // The value before the click. The cases give 1 to 0, 0 to 1 and 2 to 1, so a click never leads
    // to greyed.
    int from;
    int to;
};

void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << "click on " << c.from;
}

class CheckBoxUserClick : public testing::TestWithParam<ClickCase> {};

TEST_P(CheckBoxUserClick, UnticksATickedBoxAndTicksAnyOther) {
    const ClickCase c = GetParam();
    std::unique_ptr<GraphicalCheckBox> box(make_box(c.from));
    std::vector<int> seen_by_handling;
    QObject::connect(box.get(), &GraphicalCheckBox::click_handling,
                     [&] { seen_by_handling.push_back(box->value()); });

    QTest::mouseClick(box.get(), Qt::LeftButton);

    EXPECT_EQ(box->value(), c.to);
    // Braces make a list of one element, so this checks both that the handling ran once and that
    // it saw the new value.
    EXPECT_EQ(seen_by_handling, std::vector<int>{c.to});
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckBoxUserClick,
                         testing::Values(ClickCase{1, 0}, ClickCase{0, 1}, ClickCase{2, 1}));

TEST(GraphicalCheckBox, DisabledBoxIgnoresClicks) {
    std::unique_ptr<GraphicalCheckBox> box(make_box(1));
    box->setEnabled(false);
    QSignalSpy spy(box.get(), &GraphicalCheckBox::click_handling);

    QTest::mouseClick(box.get(), Qt::LeftButton);

    EXPECT_EQ(box->value(), 1);
    EXPECT_EQ(spy.count(), 0);
}

TEST(GraphicalCheckBox, HandlingThatSetsTheValueAgainRunsOnceMoreInside) {
    // Unticking greys the box from inside its own handling, which runs the handling again.
    std::unique_ptr<GraphicalCheckBox> box(make_box(1));
    std::vector<int> seen_by_handling;
    QObject::connect(box.get(), &GraphicalCheckBox::click_handling, [&] {
        seen_by_handling.push_back(box->value());
        // Ends the recursion: the click takes 1 to 0, the first run sets 2, and the nested run
        // sees 2 and sets nothing.
        if (box->value() == GraphicalCheckBox::kUnticked) {
            box->set_value(GraphicalCheckBox::kGreyed);
        }
    });

    QTest::mouseClick(box.get(), Qt::LeftButton);

    EXPECT_EQ(box->value(), GraphicalCheckBox::kGreyed);
    // The extra parentheses stop the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(seen_by_handling, (std::vector<int>{0, 2}));
}

}  // namespace

}  // namespace ombrax
