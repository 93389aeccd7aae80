/*
 * Takes notes to text and back, then to a file and back. notes_text sorts and quotes them and
 * read_notes parses them; save_notes and load_notes do the same with a path. Failures come back as
 * text, and an empty text means success.
 */
#include "logging/log_notes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/test_files.h"

namespace ombrax {

namespace {

constexpr std::int64_t kInstant = 1'798'880'400'000;  // 2027-01-02T09:00:00Z

// Notes in the order of their times, each a line whatever it says (commas, quotes, letters
// beyond ASCII, a line end), read back as they were written.
TEST(LogNotes, AreWrittenAsALineEachAndReadBack) {
    // Each note has its instant, the local time shown and its words; the difference of the two
    // times is the offset. 3'660'000 - 60'000 is one hour, written +01:00, and -18'000'000 is
    // written -05:00. The first two stand in the wrong order on purpose.
    const std::vector<LogNote> notes{
        {kInstant + 60'000, kInstant + 3'660'000, "door \"open\", 2 min"},
        {kInstant, kInstant + 3'600'000, "Kühlung an, Юлия"},
        {kInstant + 120'000, kInstant - 18'000'000 + 120'000, "two\r\nlines"},
    };
    const std::string text = notes_text(notes);
    EXPECT_EQ(text,
              "time_utc,time_local,note\r\n"
              "2027-01-02T09:00:00.000,2027-01-02T10:00:00.000+01:00,\"Kühlung an, Юлия\"\r\n"
              "2027-01-02T09:01:00.000,2027-01-02T10:01:00.000+01:00,"
              "\"door \"\"open\"\", 2 min\"\r\n"
              "2027-01-02T09:02:00.000,2027-01-02T04:02:00.000-05:00,\"two  lines\"\r\n");
    // The line end does not survive: CR and LF each became a space, so every note keeps to one
    // line.
    const ReadNotes read = read_notes(text);
    EXPECT_TRUE(read.error.empty()) << read.error;
    ASSERT_EQ(read.notes.size(), 3u);
    EXPECT_EQ(read.notes[1].text, "door \"open\", 2 min");
    // The shown time is restored from the local column, so the offset of each note is kept.
    EXPECT_EQ(read.notes[2].shown_ms, kInstant - 18'000'000 + 120'000);
    EXPECT_EQ(notes_path_of("/data/run 1.csv"), std::filesystem::path("/data/run 1.notes.csv"));
    EXPECT_EQ(notes_path_of("day.xls"), std::filesystem::path("day.notes.csv"));
}

// A damaged file is named by its first bad line; the good lines are still read.
TEST(LogNotes, ADamagedLineIsNamedAndTheOthersRead) {
    const std::string good = "2027-01-02T09:00:00.000,2027-01-02T10:00:00.000+01:00,\"ok\"\r\n";
    struct Case {
        std::string text;
        std::size_t notes;
        std::string error;
    };
    // In the second case 10:00 local is one hour from 09:00 UTC, which contradicts +02:00. The
    // third drops the closing quote and ends in a doubled one, so the quoted text never closes.
    // Without the right header no line is read, not even a good one.
    for (const Case& c :
         {Case{"time_utc,time_local,note\r\n" + good + "garbage\r\n" + good, 2,
               "line 3 is not a note: garbage"},
          Case{"time_utc,time_local,note\r\n"
               "2027-01-02T09:00:00.000,2027-01-02T10:00:00.000+02:00,\"offset wrong\"\r\n",
               0, "line 2 is not a note"},
          Case{"time_utc,time_local,note\r\n" + good.substr(0, good.size() - 3) + "x\"\"\r\n", 0,
               "line 2 is not a note"},
          Case{"notes\r\n" + good, 0, "line 1 is not the header of a notes file"}}) {
        const ReadNotes read = read_notes(c.text);
        EXPECT_EQ(read.notes.size(), c.notes) << c.text;
        EXPECT_TRUE(read.error.starts_with(c.error)) << read.error;
    }
}

TEST(LogNotes, AreSavedWholeAndAMissingFileHasNone) {
    const std::filesystem::path path = test_file_path("log_notes", ".notes.csv");
    EXPECT_TRUE(load_notes(path).notes.empty());
    EXPECT_TRUE(load_notes(path).error.empty());
    ASSERT_EQ(save_notes(path, {{kInstant, kInstant, "a"}}), "");
    // A second save replaces the file: appending would give three notes below.
    ASSERT_EQ(save_notes(path, {{kInstant, kInstant, "a"}, {kInstant + 1, kInstant + 1, "b"}}), "");
    EXPECT_EQ(load_notes(path).notes.size(), 2u);
    // The += adds to the file name itself, giving the name of the partial file that must be gone
    // after a save.
    std::filesystem::path partial = path;
    partial += ".partial";
    EXPECT_FALSE(std::filesystem::exists(partial));
    EXPECT_NE(save_notes(path.parent_path() / "no such folder" / "x.notes.csv", {}), "");
    std::filesystem::remove(path);
}

}  // namespace

}  // namespace ombrax
