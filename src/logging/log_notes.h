#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ombrax {

// Notes on a log ("door open"), kept beside it in a file of their own, never in the log: the
// log's name with ".notes.csv" in place of its ending ("run.csv" → "run.notes.csv",
// "day.xls" → "day.notes.csv"). The file is CSV: the header "time_utc,time_local,note", then a
// line a note in the order of their times: the instant as a CSV log writes it
// ("2027-01-02T09:00:00.000"), the time the log's rows show there with its offset
// ("2027-01-02T10:00:00.000+01:00"), and the note in double quotes (a quote in it doubled), one
// line of text. Lines end in CR LF.
struct LogNote {
    std::int64_t instant_ms = 0;
    std::int64_t shown_ms = 0;  // the time the log's rows show at the instant
    std::string text;
};

inline constexpr std::string_view kNotesHeader = "time_utc,time_local,note\r\n";

std::filesystem::path notes_path_of(const std::filesystem::path& log);

// The file's bytes for `notes` (their line ends made spaces: a note is one line).
std::string notes_text(const std::vector<LogNote>& notes);

// The notes a file holds, and what is wrong with it: the first damaged line, named ("line 3
// is not a note: ..."), the others still read.
struct ReadNotes {
    std::vector<LogNote> notes;
    std::string error;
};
ReadNotes read_notes(std::string_view text);

// The notes of the file at `path`: none, and no error, when there is none.
ReadNotes load_notes(const std::filesystem::path& path);
// Written whole: to "<path>.partial", then put in the file's place; the error, or empty.
std::string save_notes(const std::filesystem::path& path, const std::vector<LogNote>& notes);

}  // namespace ombrax
