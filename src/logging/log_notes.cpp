/*
 * Turns the notes on a log into CSV text and back, and keeps them in a file whose path is derived
 * from the log's. Each row holds a pair of times and the note in quotes, with quotes inside it
 * doubled; notes_text() and the row check in read_notes() must agree on that form. Saving goes
 * through a second file that is renamed into place, and an empty string returned means success.
 */
#include "logging/log_notes.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>

#include "common/path_text.h"
#include "logging/beside_log.h"
#include "logging/log_fields.h"

namespace ombrax {

namespace {

// The quoted note at the line's end; none when it is not one.
std::optional<std::string> quoted(std::string_view field) {
    // At least two characters are needed, or a single quote would pass as both the opening and the
    // closing one. An empty pair of quotes is a valid, empty note.
    if (field.size() < 2 || field.front() != '"' || field.back() != '"') {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t at = 1; at + 1 < field.size(); ++at) {
        if (field[at] == '"') {
            // A quote must be followed by another one before the closing quote. "a""b" gives a"b,
            // while "a"" is refused because the second quote of the pair would be the closing one.
            if (at + 2 >= field.size() || field[at + 1] != '"') {
                return std::nullopt;  // a lone quote inside
            }
            ++at;
        }
        text.push_back(field[at]);
    }
    return text;
}

}  // namespace

std::filesystem::path notes_path_of(const std::filesystem::path& log) {
    return beside_log(log, ".notes.csv");
}

std::string notes_text(const std::vector<LogNote>& notes) {
    std::vector<LogNote> ordered = notes;
    // Sorts a copy, leaving the caller's order alone; notes of the same instant keep the order
    // they were given in.
    std::stable_sort(ordered.begin(), ordered.end(), [](const LogNote& a, const LogNote& b) {
        return a.instant_ms < b.instant_ms;
    });
    std::string text(kNotesHeader);
    for (const LogNote& note : ordered) {
        text += log_fields::time_pair_text({note.instant_ms, note.shown_ms}) + ",\"";
        for (const char c : note.text) {
            if (c == '"') {
                text += "\"\"";
            } else {
                // Rows are read back line by line, so a line break inside a note would split its
                // row. Each CR or LF becomes one space, so a CR LF comes back as two.
                text.push_back(c == '\r' || c == '\n' ? ' ' : c);
            }
        }
        text += "\"\r\n";
    }
    return text;
}

ReadNotes read_notes(std::string_view text) {
    ReadNotes read;
    read.error = read_beside_lines(
        text, kNotesHeader, "a notes file", "a note", [&read](std::string_view line) {
            // time_utc (23), ',', time_local (29), ',', the quoted note.
            const std::optional<log_fields::TimePair> times = log_fields::time_pair(line);
            // The length is tested before the comma is looked at, which keeps the index and the
            // substr() below within the line.
            if (!times || line.size() <= log_fields::kTimePairLength + 1 ||
                line[log_fields::kTimePairLength] != ',') {
                return false;
            }
            std::optional<std::string> words = quoted(line.substr(log_fields::kTimePairLength + 1));
            if (!words) {
                return false;
            }
            read.notes.push_back(LogNote{times->instant_ms, times->shown_ms, std::move(*words)});
            return true;
        });
    return read;
}

ReadNotes load_notes(const std::filesystem::path& path) {
    return load_beside(path, &read_notes);
}

std::string save_notes(const std::filesystem::path& path, const std::vector<LogNote>& notes) {
    // The suffix is added to the whole name, so the partial file lies in the same folder as the
    // notes and can be renamed over them.
    std::filesystem::path partial = path;
    partial += ".partial";
    const std::string text = notes_text(notes);
    std::error_code failure;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the check, since buffered text may fail to be written only now. A failed
        // open is caught by the same check.
        out.close();
        if (!out) {
            std::filesystem::remove(partial, failure);
            return "cannot write " + path_text(path);
        }
    }
    // Until this step the earlier notes are untouched at `path`, so a failed write does not cost
    // them.
    std::filesystem::rename(partial, path, failure);
    if (failure) {
        std::filesystem::remove(partial, failure);
        return "cannot write " + path_text(path) + ": " + failure.message();
    }
    return {};
}

}  // namespace ombrax
