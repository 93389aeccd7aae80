#include "logging/csv_log_records.h"
#include "logging/log_records.h"
#include "readout/window_scale.h"
#include "tests/logging/logging_fixture.h"

namespace ombrax {

namespace {

using LogCreationTest = LoggingFixture;

TEST_F(LogCreationTest, CancellingChangesNothingAndShowsNothing) {
    // An empty answer is what the dialog returns on a cancel.
    file_dialog.answer.clear();
    controls().MakeLog_CMD->click();
    EXPECT_EQ(file_dialog.filters, std::vector<QString>{"Excel Files (*.xls)|*.xls"});
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(state().log_path.isEmpty());
    EXPECT_EQ(controls().Check3->value(), GraphicalCheckBox::kGreyed);
    EXPECT_FALSE(controls().Check3->isEnabled());
    EXPECT_EQ(count(), "0");
    EXPECT_FALSE(controls().Timer1->enabled());
    EXPECT_EQ(controls().Timer1->interval(), 200);
}

TEST_F(LogCreationTest, NamesNotEndingInLowerCaseXlsAreRejectedWithTheWarning) {
    // The ending is compared with its case and at the very end of the name: "log.XLS" fails on
    // case, "log.xls.txt" has ".xls" in the wrong place, and "xls" and "a.x" are shorter than the
    // ending itself.
    for (const char* name :
         {"log.XLS", "log.Xls", "log.xlsx", "log", "xls", "a.x", "log.xls.txt"}) {
        SCOPED_TRACE(name);
        // Boxes pile up over the loop; without this the second name would find two.
        boxes.shown.clear();
        make_log(folder / name);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "There was a Problem!");
        EXPECT_EQ(boxes.shown[0].text,
                  "Either an invalid filename or no file was selected, no settings were loaded.");
        EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(state().log_path.isEmpty());
        expect_stopped();
        EXPECT_FALSE(controls().Timer1->enabled());
        // The name has to be rejected before the file is opened for writing, or an empty file
        // would stay behind.
        EXPECT_FALSE(std::filesystem::exists(folder / name));
    }
}

TEST_F(LogCreationTest, ANewNameGetsExactlyTheHeaderAndLoggingStarts) {
    make_log();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(state().log_path, QString::fromStdString(log_path.string()));
    expect_logging();
    // No tick has run yet, so the header is written when the file is chosen and not with the first
    // entry.
    EXPECT_EQ(log(), fixture_bytes("header.xls"));
}

TEST_F(LogCreationTest, AnEmptyFileGetsTheHeader) {
    // The file exists but has no bytes, so it counts as new and gets no restart marker.
    write_file(log_path, "");
    make_log();
    EXPECT_EQ(log(), fixture_bytes("header.xls"));
}

TEST_F(LogCreationTest, LaterRunsOnTheSameFileAppendRestartMarkersOnRowsOfTheirOwn) {
    set_delay("1");
    // The fixture's own answers must go first, or they would be read before the three words below.
    board.answers.clear();
    board.answer_words({0x0322, 0x0000, 0x3FF0});
    make_log();
    tick();  // 10:00:00, 25.062
    at(10, 0, 1);
    tick();  // 0
    EXPECT_EQ(log(), fixture_bytes("new_log.xls"));
    untick();
    // Even a run without entries leaves its marker, so the expected file has two markers in a row
    // before the last entry.
    make_log();  // a run with no entry
    untick();
    at(11, 0, 0);
    make_log();
    tick();  // -.5
    EXPECT_EQ(log(), fixture_bytes("restarted_log.xls"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LogCreationTest, AWorkbookBinaryFileOrCsvLogIsRefusedAndLeftUnchanged) {
    struct Case {
        const char* what;
        std::string bytes;
        QString text;
    };
    const std::string csv_log = std::string(csv_log_records::kHeaderLine) +
                                "2026-12-14T09:00:00.000,2026-12-14T10:00:00.000+01:00,25.062,"
                                "0x0322,2026-12-14T09:00:00.000\r\n";
    // The NUL case stands after 5000 bytes of plain lines, so a look at the first 4096 bytes alone
    // would take the file for text.
    for (const Case& c :
         {Case{"workbook_compound.xls", fixture_bytes("workbook_compound.xls"),
               "\"log.xls\" is a spreadsheet workbook, not a log file. "
               "Choose a new name."},
          Case{"workbook_zip.xls", fixture_bytes("workbook_zip.xls"),
               "\"log.xls\" is a spreadsheet workbook, not a log file. "
               "Choose a new name."},
          Case{"binary_nul.xls", fixture_bytes("binary_nul.xls"),
               "\"log.xls\" holds binary data, not a log file. Choose a new name."},
          Case{"a NUL past the first 4 KiB", whole_lines_of_size(5000) + '\0',
               "\"log.xls\" holds binary data, not a log file. Choose a new name."},
          Case{"a CSV log", csv_log,
               "\"log.xls\" is a CSV log of ombrax-cli, not a log file of this program. "
               "Choose a new name."}}) {
        SCOPED_TRACE(c.what);
        boxes.shown.clear();
        const std::string& before = c.bytes;
        write_file(log_path, before);
        make_log();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "There was a Problem!");
        EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Warning);
        EXPECT_EQ(boxes.shown[0].text, c.text);
        EXPECT_TRUE(state().log_path.isEmpty());
        expect_stopped();
        // With a delay of 0 an entry is due at the next tick, so the tick shows that a refused
        // file is not written to later either.
        set_delay("0");
        tick();
        EXPECT_EQ(log(), before) << "not a byte written";
    }
}

TEST_F(LogCreationTest, AnExistingPlainLogIsAppendedTo) {
    // This log was not begun through the window in this test, so the marker can only follow from
    // what make_log finds in the file.
    const std::string before = fixture_bytes("restarted_log.xls");
    write_file(log_path, before);
    make_log();
    EXPECT_TRUE(boxes.shown.empty());
    expect_logging();
    EXPECT_EQ(log(), before + std::string(log_records::kRestartMarker));
}

TEST_F(LogCreationTest, ALogSaysTheWindowsUnitAndCalibrationAndOneOfAnotherIsRefused) {
    std::string error;
    form->window_scale().set_calibration(Calibration::parse("25=25.3", error));
    form->window_scale().set_unit(TemperatureUnit::fahrenheit);
    set_delay("0");
    make_log();
    tick();
    // The pair 25=25.3 shifts a reading by 0.3: 25.062 becomes 25.362, and 25.362 * 1.8 + 32 is
    // 77.652. The degree sign is the single byte B0 in the file, while the message below has it as
    // a Unicode character.
    const std::string written =
        "Time\tTemp (\xB0"
        "F, calibrated 25=25.3)\r\n10:00:00\t 77.652\r\n";
    EXPECT_EQ(log(), written);
    untick();
    make_log();  // the same scale: added to
    untick();
    EXPECT_EQ(log(), written + std::string(log_records::kRestartMarker));
    EXPECT_TRUE(boxes.shown.empty());

    // The calibration still matches here; a different unit alone is enough for the refusal.
    form->window_scale().set_unit(TemperatureUnit::celsius);
    make_log();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "\"log.xls\" holds temperatures in \u00B0F, calibrated 25=25.3. Set the window's "
              "unit and calibration to match, or choose a new name.");
    expect_stopped();

    write_file(log_path, fixture_bytes("restarted_log.xls"));
    form->window_scale().set_calibration(std::nullopt);
    form->window_scale().set_unit(TemperatureUnit::kelvin);
    make_log();
    // The boxes were not cleared, so this refusal is the second one.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text,
              "\"log.xls\" holds temperatures in \u00B0C without a calibration. Set the "
              "window's unit and calibration to match, or choose a new name.");
    EXPECT_EQ(log(), fixture_bytes("restarted_log.xls"));
}

TEST_F(LogCreationTest, TicksInsideTheDialogWriteNothing) {
    make_log();
    untick();  // Timer1 keeps ticking
    const std::string before = log();
    // The callback runs while the dialog is open, with an entry due at once, so a tick that
    // ignored the stopped logging would show up in the file.
    file_dialog.while_open = [this] {
        set_delay("0");
        tick();
    };
    make_log();
    // The one marker comes from the second make_log; an entry from inside the dialog would stand
    // before it.
    EXPECT_EQ(log(), before + std::string(log_records::kRestartMarker));
}

TEST_F(LogCreationTest, AFileThatCannotBeOpenedIsReportedByTheFirstEntryOnly) {
    // A folder is classified as text, so choosing it raises no objection and the failure appears
    // when the first entry is written.
    std::filesystem::create_directory(log_path);  // a folder in the file's place
    make_log();
    EXPECT_TRUE(boxes.shown.empty());
    expect_logging();
    tick();
    expect_one_failure_message();
    expect_stopped();
}

}  // namespace

}  // namespace ombrax
