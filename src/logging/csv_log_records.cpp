#include "logging/csv_log_records.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "common/number_text.h"
#include "common/workers.h"
#include "logging/log_entry_store.h"
#include "logging/log_fields.h"

namespace ombrax {

namespace csv_log_records {

namespace {

bool decimal_number(std::string_view text, double& value) {
    // The form the log is written in, read quickly to the same double (blanks are no part of a
    // field here, so a text with one takes the general reading, which refuses it).
    if (!text.empty() && text.front() != ' ' && text.back() != ' ') {
        if (const std::optional<double> plain = log_fields::plain_decimal(text)) {
            value = *plain;
            return true;
        }
    }
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size();
}

// A line read into its entry, apart from the others: all but its run, which depends on the
// lines before it.
struct DecodedLine {
    bool empty = false;
    bool good = false;
    ReadEntry entry;
    std::string_view run;  // the run column, as the line has it
};

// The dates each column's times were last read with: a reader's own.
struct DateMemory {
    log_fields::IsoTimes utc;
    log_fields::IsoTimes local;
};

// What a log's header says of its rows: their unit, and whether each ends in its calibration.
struct Columns {
    TemperatureUnit unit = TemperatureUnit::celsius;
    bool calibrated = false;
};

// Reads `line` without regard to the lines before it; false for a line that is no entry.
bool decode(std::string_view line, std::size_t number, DecodedLine& decoded, DateMemory& dates,
            const Columns& columns) {
    decoded.empty = line.empty();
    decoded.good = false;
    if (decoded.empty) {
        return true;
    }
    log_fields::FieldList fields = log_fields::fields_of(line, ',');
    if (columns.calibrated) {
        // The row's calibration, last: its points, which the header's column names.
        if (fields.size() != 6 && fields.size() != 10) {
            return false;
        }
        const std::string_view points = fields[fields.size() - 1];
        if (points.empty() || points.find('=') == std::string_view::npos) {
            return false;
        }
        fields.pop_back();
    }
    if (fields.size() != 5 && fields.size() != 9) {
        return false;
    }
    const std::optional<std::int64_t> utc = dates.utc.ms(fields[0]);
    const std::optional<std::int64_t> local = dates.local.ms(fields[1]);
    double temperature = 0.0;
    unsigned word = 0;
    const std::string_view hex = fields[3];
    const bool word_read =
        hex.size() == 6 && hex.starts_with("0x") &&
        std::from_chars(hex.data() + 2, hex.data() + 6, word, 16).ptr == hex.data() + 6;
    if (!utc || !local || !decimal_number(fields[2], temperature) || !word_read) {
        return false;
    }
    ReadEntry& entry = decoded.entry;
    entry = ReadEntry{};
    if (fields.size() == 9) {
        IntervalSummary summary;
        double minimum = 0;
        double maximum = 0;
        double deviation = 0;
        if (!decimal_number(fields[5], minimum) || !decimal_number(fields[6], maximum) ||
            !decimal_number(fields[8], deviation) ||
            std::from_chars(fields[7].data(), fields[7].data() + fields[7].size(), summary.readings)
                    .ptr != fields[7].data() + fields[7].size() ||
            summary.readings < 1) {
            return false;
        }
        if (columns.unit != TemperatureUnit::celsius) {
            minimum = celsius_from(minimum, columns.unit);
            maximum = celsius_from(maximum, columns.unit);
            deviation = deviation / difference_in_unit(1.0, columns.unit);
        }
        summary.minimum = static_cast<float>(minimum);
        summary.maximum = static_cast<float>(maximum);
        summary.standard_deviation = static_cast<float>(deviation);
        entry.summary = summary;
    }
    if (columns.unit != TemperatureUnit::celsius) {
        temperature = celsius_from(temperature, columns.unit);
    }
    entry.time_ms = *utc;
    entry.local_time_ms = *local;
    entry.temperature = temperature;
    entry.word = static_cast<std::uint16_t>(word);
    entry.line = number;
    decoded.run = fields[4];
    decoded.good = true;
    return true;
}

class CsvEntryParser final : public LogEntryParser {
  public:
    explicit CsvEntryParser(const Columns& columns) : columns_(columns) {}

    bool parse(std::string_view line, std::size_t number, std::vector<ReadEntry>& entries,
               std::string& error) override {
        DecodedLine decoded;
        if (!decode(line, number, decoded, dates_, columns_) || !take(decoded, entries)) {
            return bad(line, number, error);
        }
        return true;
    }

    // The text is cut at line ends into pieces read apart on several threads, each line kept as
    // the store keeps it; their runs are then told in order, and the store takes the pieces on
    // the threads again.
    bool store_text(std::string_view text, std::size_t first_number, LogEntryStore& store,
                    std::size_t& lines, std::string& error, Workers& workers) override {
        const std::vector<std::string_view> pieces = log_fields::pieces_of(text);
        pieces_.resize(pieces.size());
        workers.run(pieces.size(), 1, [&](std::size_t begin, std::size_t end) {
            DateMemory dates;
            DecodedLine decoded;
            for (std::size_t index = begin; index < end; ++index) {
                Piece& piece = pieces_[index];
                piece.clear();
                log_fields::LineReader reader(pieces[index]);
                std::string_view line;
                while (reader.next(line)) {
                    const std::size_t at = piece.lines++;
                    if (!decode(line, 0, decoded, dates, columns_)) {
                        piece.bad_line = at;
                        piece.bad_text = line;
                        break;  // nothing after it is taken
                    }
                    if (!decoded.empty) {
                        // Whether the run column changes here, told on the thread: in order,
                        // only each piece's first entry is compared with the run before.
                        RunMark mark = RunMark::same;
                        if (piece.runs.empty() || decoded.run != piece.runs.back()) {
                            mark =
                                log_fields::iso_ms(decoded.run) ? RunMark::changed : RunMark::bad;
                        }
                        piece.entries.push_back(LogEntryStore::stored(decoded.entry));
                        piece.runs.push_back(decoded.run);
                        piece.marks.push_back(mark);
                        piece.line_of.push_back(at);
                    }
                }
            }
        });
        // In order: the runs, up to a line that is no entry.
        lines = 0;
        std::vector<std::span<const LogEntryStore::StoredEntry>> parts;
        std::optional<std::size_t> bad_number;
        std::string_view bad_text;
        for (Piece& piece : pieces_) {
            std::size_t taken = 0;
            for (; taken < piece.entries.size(); ++taken) {
                const RunMark mark = piece.marks[taken];
                const bool another_run =
                    taken == 0 ? runs_ == 0 || piece.runs[0] != run_text_ : mark != RunMark::same;
                if (another_run) {
                    if (mark == RunMark::bad) {
                        break;
                    }
                    ++runs_;
                }
                piece.entries[taken].run = runs_ - 1;
            }
            if (taken > 0) {
                run_text_ = std::string(piece.runs[taken - 1]);
            }
            parts.emplace_back(piece.entries.data(), taken);
            if (taken < piece.entries.size()) {
                bad_number = first_number + lines + piece.line_of[taken];
                lines += piece.line_of[taken];
                bad_text = nth_line(pieces[static_cast<std::size_t>(&piece - pieces_.data())],
                                    piece.line_of[taken]);
                break;
            }
            if (piece.bad_line) {
                bad_number = first_number + lines + *piece.bad_line;
                lines += *piece.bad_line;
                bad_text = piece.bad_text;
                break;
            }
            lines += piece.lines;
        }
        store.append(parts, workers);
        return !bad_number || bad(bad_text, *bad_number, error);
    }

    std::size_t runs() const override { return runs_; }

  private:
    bool bad(std::string_view line, std::size_t number, std::string& error) {
        failed_on_a_line_ = true;
        error = "line " + std::to_string(number) +
                " is not an entry of a CSV log: " + std::string(line.substr(0, 60));
        return false;
    }

    // A decoded line in its place: its run, counted by the run column (read once a run: the same
    // text is the same time).
    bool take_run(DecodedLine& decoded) {
        if (runs_ == 0 || decoded.run != run_text_) {
            if (!log_fields::iso_ms(decoded.run)) {
                return false;
            }
            run_text_ = std::string(decoded.run);
            ++runs_;
        }
        decoded.entry.run = runs_ - 1;
        return true;
    }

    bool take(DecodedLine& decoded, std::vector<ReadEntry>& entries) {
        if (decoded.empty) {
            return true;
        }
        if (!take_run(decoded)) {
            return false;
        }
        entries.push_back(decoded.entry);
        return true;
    }

    std::size_t runs_ = 0;
    std::string run_text_;  // the run column of the run under way
    // Each entry's run column against the entry before it in its piece (the first against
    // none): the same, another, or another that is no time.
    enum class RunMark : std::uint8_t { same, changed, bad };
    // A piece of a text as its thread read it.
    struct Piece {
        std::vector<LogEntryStore::StoredEntry> entries;
        std::vector<std::string_view> runs;  // each entry's run column
        std::vector<RunMark> marks;
        std::vector<std::size_t> line_of;  // each entry's line, counted within the piece
        std::size_t lines = 0;
        std::optional<std::size_t> bad_line;  // a line that is no entry, and its text
        std::string_view bad_text;

        void clear() {
            entries.clear();
            runs.clear();
            marks.clear();
            line_of.clear();
            lines = 0;
            bad_line.reset();
            bad_text = {};
        }
    };

    static std::string_view nth_line(std::string_view text, std::size_t index) {
        log_fields::LineReader reader(text);
        std::string_view line;
        for (std::size_t at = 0; at <= index && reader.next(line); ++at) {
        }
        return line;
    }

    Columns columns_;
    std::vector<Piece> pieces_;  // a text's pieces, reused
    DateMemory dates_;           // for the lines parsed one by one
};

}  // namespace

namespace {

constexpr std::string_view kCalibrationColumn = "calibration";

// The header's columns, each temperature's name ending in the unit's letter.
std::string header_columns(bool summaries, TemperatureUnit unit, bool calibrated) {
    const std::string u(unit_suffix(unit));
    std::string header = "time_utc,time_local,temperature_" + u + ",register,run";
    if (summaries) {
        header += ",minimum_" + u + ",maximum_" + u + ",readings,sd_" + u;
    }
    if (calibrated) {
        header += ',';
        header += kCalibrationColumn;
    }
    return header;
}

}  // namespace

std::string header_line(bool summaries, const LogScale& scale) {
    return header_columns(summaries, scale.unit, scale.calibrated) + "\r\n";
}

std::optional<LogHeader> header_of(std::string_view line) {
    for (const TemperatureUnit unit :
         {TemperatureUnit::celsius, TemperatureUnit::fahrenheit, TemperatureUnit::kelvin}) {
        for (const bool summaries : {false, true}) {
            for (const bool calibrated : {false, true}) {
                if (line == header_columns(summaries, unit, calibrated)) {
                    return LogHeader{{unit, calibrated, std::nullopt}, summaries};
                }
            }
        }
    }
    return std::nullopt;
}

std::string start_mark(std::optional<std::uintmax_t> file_length, bool summaries,
                       const LogScale& scale) {
    if (file_length.value_or(0) != 0) {
        return {};
    }
    return header_line(summaries, scale);
}

std::string entry_line(const LocalTime& time, float temperature, std::uint16_t word,
                       const LocalTime& run_start, const std::optional<IntervalSummary>& summary,
                       std::string_view calibration) {
    std::string line = iso8601_utc_text(time);
    line += ',';
    line += iso8601_text(time);
    line += ',';
    line += plain_number_text(temperature);  // "." as the point, whatever the locale
    line += ',';
    line += hex_word_text(word);
    line += ',';
    line += iso8601_utc_text(run_start);
    if (summary) {
        line += ',';
        line += plain_number_text(summary->minimum);
        line += ',';
        line += plain_number_text(summary->maximum);
        line += ',';
        line += std::to_string(summary->readings);
        line += ',';
        line += plain_number_text(summary->standard_deviation);
    }
    if (!calibration.empty()) {
        line += ',';
        line += calibration;
    }
    line += "\r\n";
    return line;
}

std::unique_ptr<LogEntryParser> entry_parser(const std::vector<std::string>& /*run_dates*/,
                                             const ZoneRules* /*zone*/, const LogScale& scale) {
    return std::make_unique<CsvEntryParser>(Columns{scale.unit, scale.calibrated});
}

}  // namespace csv_log_records

}  // namespace ombrax
