#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/calibration.h"
#include "common/local_time.h"
#include "common/temperature_scale.h"
#include "common/zone_rules.h"

namespace ombrax {

class LogEntryStore;
class Workers;

// The formats of a log file: the window program's tab-separated text under an ".xls" name
// (log_records), and the CSV of ombrax-cli (csv_log_records).
enum class LogFormat { xls, csv };

// What the readings of one entry's interval came to, when the board is read faster than the
// log is written (`log --sample`): the entry's temperature is then their mean.
struct IntervalSummary {
    float minimum = 0;
    float maximum = 0;
    std::int64_t readings = 0;
    float standard_deviation = 0;  // the sample's; 0 for a single reading
};

// What a log's temperatures are. A log in °C without a calibration has the bytes it always had;
// one in another unit, or corrected by a calibration, says so in its header, for every reader
// of ours and for a spreadsheet, and the sensor's own reading can always be got back:
// - a tab log: "Temp (°F)" or "Temp (K)" for "Temp (°C)", and a calibration in the same
//   parentheses after a comma: "Time<TAB>Temp (°C, calibrated 25=25.3 80=80.1)"; its rows hold
//   the corrected value, the calibration's line gives the sensor's back;
// - a CSV log: the temperature columns end in the unit's letter ("temperature_f", "minimum_f",
//   "maximum_f", "sd_f"), and a calibration adds a last column "calibration" whose every row
//   holds its points ("25=25.3 80=80.1"); "temperature_c" is then the corrected value, while
//   "register" stays the sensor's own word.
// A run is added to a log only in the form its header says.
struct LogScale {
    TemperatureUnit unit = TemperatureUnit::celsius;
    bool calibrated = false;
    // The calibration, where the header holds it (a tab log's; a CSV log's rows hold theirs).
    std::optional<Calibration> calibration;

    static LogScale of(const TemperatureScale& scale) {
        return {scale.unit, scale.calibration.has_value(), scale.calibration};
    }
    // Whether a log that says this scale takes a run in `own`'s: of one unit, both calibrated
    // or neither, and with the same calibration where the header holds it.
    bool takes_run_in(const LogScale& own) const {
        return unit == own.unit && calibrated == own.calibrated &&
               (!calibration || calibration == own.calibration);
    }
    bool operator==(const LogScale&) const = default;
};

// What a log's first line says: its scale, and whether its entries are interval summaries.
struct LogHeader {
    LogScale scale;
    bool summaries = false;
};

// One entry as a format writes it.
struct LogEntry {
    LocalTime time;         // the entry's stamp
    float temperature = 0;  // as the window shows it, in the log's unit, rounded to 3 decimals
    std::uint16_t word = 0;
    LocalTime run_start;                     // when the run of entries began
    std::optional<IntervalSummary> summary;  // a format with summary columns writes them
    std::string calibration;                 // the points, for a format whose rows hold them
};

// One entry of a log as read back. Times are milliseconds since 1970-01-01 of a civil date and
// time, without a zone: a tab-separated log's local time of day on the date the run was given,
// a CSV log's UTC time.
struct ReadEntry {
    std::int64_t time_ms = 0;
    std::optional<std::int64_t> local_time_ms;  // a CSV log's local time, without its offset
    double temperature = 0.0;                   // in °C, whatever the log's unit
    std::optional<std::uint16_t> word;          // a CSV log's register word
    std::optional<IntervalSummary> summary;     // a CSV log's summary columns, when it has them
    // The entry's UTC instant, where the log's local times and the zone's rules give it (a tab
    // log read with the zone's rules); a CSV log's time_ms is one already.
    std::optional<std::int64_t> instant_ms;

    // The time the entries are ordered and their gaps measured by: the instant where known.
    std::int64_t instant() const { return instant_ms.value_or(time_ms); }
    // The lowest and highest reading the entry stands for: its interval's, or its own.
    double lowest() const { return summary ? summary->minimum : temperature; }
    double highest() const { return summary ? summary->maximum : temperature; }
    std::size_t run = 0;   // 0 for the first run of the file
    std::size_t line = 0;  // counted from 1
};

// A format's reading back of its lines after the first (LogReader reads the lines and tells the
// format by the first).
class LogEntryParser {
  public:
    virtual ~LogEntryParser() = default;
    // The entries of line `number` (without its line end) appended to `entries`; false, with
    // `error` naming the line, for a line that is no entry of the format.
    virtual bool parse(std::string_view line, std::size_t number, std::vector<ReadEntry>& entries,
                       std::string& error) = 0;
    // Whole lines at once, each ending in LF (or CR LF), numbered from `first_number`, into
    // `store`, as a log read whole is kept: the same entries and the same error as parse() gives
    // them line by line (those before a bad line are stored); `lines` tells how many lines
    // `text` held, or at an error how many came before the line that failed. A format whose lines
    // are read apart may read them on `workers`.
    virtual bool store_text(std::string_view text, std::size_t first_number, LogEntryStore& store,
                            std::size_t& lines, std::string& error, Workers& workers);
    // At the end: false, with `error`, when what was read does not add up.
    virtual bool finish(std::string& error) {
        (void)error;
        return true;
    }
    virtual std::size_t runs() const = 0;
    // What was read but is worth a word (a step back in time that no rule explains); taken once.
    virtual std::vector<std::string> take_warnings() { return {}; }
    // The last error was a line that is no entry, which a reader may pass over and read on; the
    // other errors (a tab log's run without its date) leave nothing after them to read.
    bool failed_on_a_line() const { return failed_on_a_line_; }

  protected:
    bool failed_on_a_line_ = false;
};

// What a log format is, said once; every part of the program that names, writes, recognises or
// reads back a log takes it from here. Adding a format is a file of its records and its reading
// back, a value of LogFormat, and its line of log_formats().
struct LogFormatDescription {
    LogFormat format;
    std::string_view name;    // as --format takes it: "xls"
    std::string_view ending;  // of a file's name, in any case: ".xls"
    // In messages: "a tab-separated log" and whose it is (" of the window program").
    std::string_view kind;
    std::string_view whose;
    // Whether its entries can carry interval summaries in columns of their own (a format
    // without them writes only the mean).
    bool summary_columns = false;
    // Whether each entry's stamp must differ from the last one's (its times count milliseconds,
    // and a reader tells entries apart by them).
    bool distinct_stamps = false;
    // The first line of a new file (with its line end) for entries of `scale` (with
    // `summaries`, the summary header where the format has one).
    std::string (*header_for)(bool summaries, const LogScale& scale);
    // What marks the start of a run in a file of that length (empty: nothing): a new file gets
    // its header, an existing one the restart record or nothing.
    std::string (*start_mark)(std::optional<std::uintmax_t> file_length, bool summaries,
                              const LogScale& scale);
    std::string (*entry_line)(const LogEntry& entry);
    // What a first line (without its line end) says, when it is a header of this format.
    std::optional<LogHeader> (*header_of)(std::string_view line);
    // True when a file that begins with `start` is a log of this format.
    bool (*begins)(std::string_view start);
    // The reader of its entries, for a log read back with the dates of its runs (a tab log's
    // rows hold times of day only), in the scale its header says.
    std::unique_ptr<LogEntryParser> (*make_parser)(const std::vector<std::string>& run_dates,
                                                   const ZoneRules* zone, const LogScale& scale);

    std::string described() const { return std::string(kind) + std::string(whose); }
};

// Every format, in the order the help names them.
std::span<const LogFormatDescription> log_formats();

const LogFormatDescription& description_of(LogFormat format);

// The format --format names ("xls", "csv"); none for another word.
const LogFormatDescription* log_format_named(std::string_view name);

// The format a file's name ends in; none for another ending.
const LogFormatDescription* log_format_of_name(std::string_view file_name);

// How much of a file's start tells its format: longer than every header and restart record.
inline constexpr std::size_t kLogStartBytes = 512;

// The format of a file that begins with `start` (its first kLogStartBytes, or all of a shorter
// file); none for another file.
std::optional<LogFormat> log_format_of_start(std::string_view start);

}  // namespace ombrax
