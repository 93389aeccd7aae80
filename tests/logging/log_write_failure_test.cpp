/*
 * Makes writing to the log fail and checks that this ends in one error message with logging
 * switched off and no partial line kept. The first tests work on real files: they start logging on
 * a file of known length, break the path, the size limit or the file system, then tick again.
 * Those that need special rights skip where the system refuses them. The later tests replace the
 * file with an in-memory slot whose open, write or close fails on request, so that the message,
 * the count and the released handle can be checked for each step.
 */
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <QDir>
#include <cstdlib>

#include "board/conversion_mode.h"
#include "board/usb_comms.h"
#include "controls/paced_label.h"
#include "controls/timer_group.h"
#include "logging/log_records.h"
#include "tests/logging/log_write_failure_fixture.h"

namespace ombrax {

namespace {

TEST_F(LogWriteFailureTest, AFolderInTheFilesPlace) {
    logging_on_file_of_size(200);
    // The swap must come after logging has started, so that the fault meets an entry and not the
    // creation of the log. A folder cannot be opened for appending, not even by root.
    std::filesystem::remove(log_path);
    std::filesystem::create_directory(log_path);
    tick();
    expect_switched_off_once();
    EXPECT_TRUE(std::filesystem::is_directory(log_path));
}

TEST_F(LogWriteFailureTest, TheFolderRemoved) {
    // The path has to change before logging starts, because the helper writes its file at log_path
    // and logs to it.
    log_path = folder / "sub" / "log.xls";
    std::filesystem::create_directory(folder / "sub");
    logging_on_file_of_size(200);
    std::filesystem::remove_all(folder / "sub");
    tick();
    expect_switched_off_once();
    EXPECT_FALSE(std::filesystem::exists(folder / "sub"));
}

TEST_F(LogWriteFailureTest, TicksInsideTheMessageWriteNothing) {
    logging_on_file_of_size(200);
    std::filesystem::remove(log_path);
    std::filesystem::create_directory(log_path);
    // Removing the folder while the message is up frees the path again. A tick in there that still
    // tried to log would therefore succeed and create the file, which the last check would catch.
    boxes.while_shown = [this] {
        std::filesystem::remove(log_path);
        tick();
        tick();
    };
    tick();
    expect_switched_off_once();
    EXPECT_FALSE(std::filesystem::exists(log_path)) << "no tick inside the message wrote";
}

#ifndef _WIN32
// A file-size limit is a POSIX resource limit: Windows has none.
TEST_F(LogWriteFailureTest, AFileSizeLimit) {
    logging_on_file_of_size(200);
    // The limit must bind only a child: the death-test child runs this test's set-up afresh
    // and then the statement below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto in_child = [this] {
        // _Exit runs no destructor: the child removes its own folder first.
        const auto exit_child = [this](int status) {
            std::error_code ignored;
            std::filesystem::remove_all(folder.path(), ignored);
            std::_Exit(status);
        };
        // An entry here takes 18 bytes, so a limit 5 bytes past the end falls inside it: from 200
        // bytes the file may reach 205, not 218. The child must then find the file back at its old
        // content.
        const rlimit limit{before.size() + 5, before.size() + 5};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            exit_child(3);
        }
        tick();
        const bool one_message = boxes.shown.size() == 1 && boxes.shown[0].title == "Error";
        const bool off =
            controls().Check3->value() == GraphicalCheckBox::kGreyed && state().log_path.isEmpty();
        const bool unchanged = log() == before;
        // Status 1 means a check failed and 3 that the limit could not be set; the parent accepts
        // only 0.
        exit_child(one_message && off && unchanged ? 0 : 1);
    };
    EXPECT_EXIT(in_child(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(log(), before);
}
#endif

TEST_F(LogWriteFailureTest, AFullFileSystemKeepsExactlyTheCountedEntries) {
    SmallTmpfs tmpfs("8k");
    if (!tmpfs.mounted()) {
        GTEST_SKIP() << tmpfs.why();
    }
    log_path = tmpfs / "log.xls";
    const std::string entry = log_records::entry_line({10, 0, 0, 0}, 25.062f);  // 18 bytes
    // Room for two entries in the log's last page; the third gets 4 bytes in, then the disk is
    // full (a filler takes the other page).
    logging_on_file_of_size(4096 - 2 * entry.size() - 4);
    write_file(tmpfs / "filler", std::string(4096, 'x'));
    // A short filler would mean that the log had already spilled into the second page, and the
    // third entry would then not fail where intended.
    ASSERT_EQ(file_bytes(tmpfs / "filler").size(), 4096u);
    tick();
    tick();
    EXPECT_EQ(count(), " 2");
    EXPECT_TRUE(boxes.shown.empty());
    tick();
    expect_switched_off_once();
    EXPECT_EQ(log(), before + entry + entry) << "whole lines only, each one counted";
}

// Root writes through chmod 0444, so these use faults that bind root too.
TEST_F(LogWriteFailureTest, AFileSystemMadeReadOnly) {
    SmallTmpfs tmpfs("64k");
    if (!tmpfs.mounted()) {
        GTEST_SKIP() << tmpfs.why();
    }
    log_path = tmpfs / "log.xls";
    logging_on_file_of_size(200);
    write_entries(2);
    // Linux refuses this remount while a file there is open for writing, so a log handle held
    // between entries would turn the test into a skip.
    if (!tmpfs.remount_read_only()) {
        GTEST_SKIP() << tmpfs.why();
    }
    expect_fault_on_next_entry();
}

TEST_F(LogWriteFailureTest, AFileMadeImmutable) {
    logging_on_file_of_size(200);
    write_entries(2);
    // Being local, this clears the flag at the end of the test body, before the fixture's folder
    // is removed.
    const ImmutableFile immutable(log_path);
    if (!immutable.marked()) {
        GTEST_SKIP() << immutable.why();
    }
    expect_fault_on_next_entry();
}

// A slot whose steps fail on demand, to reach failures the file systems here do not give.
class FailingSlot final : public LogFileSlot {
  public:
    enum class Step { none, open, write, close };
    Step failing = Step::none;
    bool open = false;
    std::string written;

    std::optional<std::uintmax_t> file_length(const std::filesystem::path&) const override {
        // A length other than zero makes the log look like an existing one, so starting on it
        // writes the restart marker and not the header.
        return 1;
    }
    std::optional<std::uintmax_t> open_file_length() const override {
        return open ? std::optional<std::uintmax_t>(1) : std::nullopt;
    }
    std::error_code last_error() const override {
        return std::make_error_code(std::errc::no_space_on_device);
    }
    bool open_for_append(const std::filesystem::path&) override {
        open = failing != Step::open;
        return open;
    }
    bool write_record(std::string_view record) override {
        // The slot stays open after a failed write, so closing it is left to the caller.
        if (failing == Step::write) {
            return false;
        }
        written += record;
        return true;
    }
    // The slot ends closed even when the close is reported as failed. Closing one that is not open
    // succeeds, so a repeated close adds no second failure.
    bool close() override {
        const bool was_open = open;
        open = false;
        return !(was_open && failing == Step::close);
    }
    bool is_open() const override { return open; }
};

class LoggingOnFailingSlotTest : public testing::Test {
  protected:
    LoggingOnFailingSlotTest() {
        panel.Text1 = new QLineEdit(QStringLiteral("0"), &host);
        panel.Check3 = new GraphicalCheckBox(&host);
        panel.Check3->set_value(GraphicalCheckBox::kGreyed);
        panel.MakeLog_CMD = new QPushButton(&host);
        panel.Label8 = new QLabel(&host);
        panel.Label13 = new QLabel(&host);
        panel.Label14 = new PacedLabel(QStringLiteral("0"), &host);
        panel.Timer1 = new AppTimer(timers, &host);
        auto slot_owner = std::make_unique<FailingSlot>();
        // The plain pointer is taken before ownership moves into the logging object; the tests
        // steer the slot through it.
        slot = slot_owner.get();
        // The prompts answer at once: the path is fixed, and both kinds of message add to titles,
        // so an extra one of either kind would show.
        logging = std::make_unique<DataLogging>(
            panel, clock, comms,
            LoggingPrompts{
                [](const QString&) { return QStringLiteral("/logs/log.xls"); },
                [this](const QString& title, const QString&, const QString& detail) {
                    titles.push_back(title);
                    details.push_back(detail);
                },
                [this](const QString& title, const QString&) { titles.push_back(title); }},
            NumberFormat{}, scale, std::move(slot_owner));
        clock.now = {12, 0, 0, 0};
    }

    QWidget host;
    TimerGroup timers;
    LoggingPanel panel;
    FakeBoard board;
    ConversionMode mode;
    ThrowingFailureHandler board_failure;
    UsbComms comms{board, mode, board_failure, "/opt/ombrax"};
    FakeClock clock;
    TemperatureScale scale;
    std::vector<QString> titles;
    std::vector<QString> details;
    FailingSlot* slot = nullptr;
    // Declared last and so destroyed first, while the panel, clock and board objects given to it
    // still exist.
    std::unique_ptr<DataLogging> logging;
};

TEST_F(LoggingOnFailingSlotTest, EveryFailingStepIsReportedOnceAndLeavesTheFileClosed) {
    // Close has to be the last step. Its entry does get written and stays in the slot's text,
    // which would break the marker check at the start of a following pass.
    for (const auto step :
         {FailingSlot::Step::open, FailingSlot::Step::write, FailingSlot::Step::close}) {
        titles.clear();
        details.clear();
        slot->failing = FailingSlot::Step::none;
        logging->creation().make_new_log();
        EXPECT_EQ(slot->written, std::string(log_records::kRestartMarker));
        slot->written.clear();
        // Set only now, because starting the log goes through the same slot and has to succeed.
        slot->failing = step;
        logging->tick().tick();
        EXPECT_EQ(titles, std::vector<QString>{"Error"});
        EXPECT_EQ(details, std::vector<QString>{QDir::toNativeSeparators("/logs/log.xls") +
                                                ": No space left on device"})
            << "which file and what the system said";
        EXPECT_FALSE(slot->open) << "no handle left open";
        EXPECT_EQ(panel.Check3->value(), GraphicalCheckBox::kGreyed);
        EXPECT_TRUE(logging->state().log_path.isEmpty());
        // This holds for the failed close too: the record was accepted, yet an entry counts only
        // once its close has succeeded.
        EXPECT_EQ(panel.Label14->text(), "") << "nothing counted";
    }
}

TEST_F(LoggingOnFailingSlotTest, AFailedCloseWhenUntickingIsReported) {
    logging->creation().make_new_log();
    logging->tick().tick();
    ASSERT_EQ(panel.Label14->text(), " 1");
    // The tick above left the slot closed, and a closed slot never reports a failed close.
    slot->open = true;  // as if an entry had been left open
    slot->failing = FailingSlot::Step::close;
    panel.Check3->click();
    EXPECT_EQ(titles, std::vector<QString>{"Error"});
    EXPECT_FALSE(slot->open);
    EXPECT_EQ(panel.Check3->value(), GraphicalCheckBox::kGreyed);
    EXPECT_FALSE(panel.Check3->isEnabled());
    EXPECT_TRUE(logging->state().log_path.isEmpty());
    EXPECT_TRUE(panel.MakeLog_CMD->isEnabled());
    EXPECT_EQ(panel.Check3->text(), "Not Logging to File");
    EXPECT_EQ(panel.Label14->text(), " 1") << "the count keeps the state it had reached";
}

}  // namespace

}  // namespace ombrax
