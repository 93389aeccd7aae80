#include "logging/log_notes.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "common/path_text.h"
#include "logging/log_fields.h"

namespace ombrax {

namespace {

// The quoted note at the line's end; none when it is not one.
std::optional<std::string> quoted(std::string_view field) {
    if (field.size() < 2 || field.front() != '"' || field.back() != '"') {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t at = 1; at + 1 < field.size(); ++at) {
        if (field[at] == '"') {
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
    std::filesystem::path notes = log;
    notes.replace_extension();
    notes += ".notes.csv";
    return notes;
}

std::string notes_text(const std::vector<LogNote>& notes) {
    std::vector<LogNote> ordered = notes;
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
                text.push_back(c == '\r' || c == '\n' ? ' ' : c);
            }
        }
        text += "\"\r\n";
    }
    return text;
}

ReadNotes read_notes(std::string_view text) {
    ReadNotes read;
    log_fields::LineReader lines(text);
    std::string_view line;
    std::size_t number = 0;
    while (lines.next(line)) {
        ++number;
        if (number == 1) {
            if (std::string(line) + "\r\n" != kNotesHeader) {
                read.error = "line 1 is not the header of a notes file";
                return read;
            }
            continue;
        }
        if (line.empty()) {
            continue;
        }
        // time_utc (23), ',', time_local (29), ',', the quoted note.
        std::optional<LogNote> note;
        const std::optional<log_fields::TimePair> times = log_fields::time_pair(line);
        if (times && line.size() > log_fields::kTimePairLength + 1 &&
            line[log_fields::kTimePairLength] == ',') {
            if (std::optional<std::string> words =
                    quoted(line.substr(log_fields::kTimePairLength + 1))) {
                note = LogNote{times->instant_ms, times->shown_ms, std::move(*words)};
            }
        }
        if (!note) {
            if (read.error.empty()) {
                read.error = "line " + std::to_string(number) +
                             " is not a note: " + std::string(line.substr(0, 60));
            }
            continue;
        }
        read.notes.push_back(std::move(*note));
    }
    return read;
}

ReadNotes load_notes(const std::filesystem::path& path) {
    std::error_code failure;
    if (!std::filesystem::exists(path, failure)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) {
        return {{}, "cannot read " + path_text(path)};
    }
    ReadNotes read = read_notes(bytes.str());
    if (!read.error.empty()) {
        read.error = path_text(path.filename()) + ": " + read.error;
    }
    return read;
}

std::string save_notes(const std::filesystem::path& path, const std::vector<LogNote>& notes) {
    std::filesystem::path partial = path;
    partial += ".partial";
    const std::string text = notes_text(notes);
    std::error_code failure;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::filesystem::remove(partial, failure);
            return "cannot write " + path_text(path);
        }
    }
    std::filesystem::rename(partial, path, failure);
    if (failure) {
        std::filesystem::remove(partial, failure);
        return "cannot write " + path_text(path) + ": " + failure.message();
    }
    return {};
}

}  // namespace ombrax
