#include "logging/csv_log_records.h"

#include <charconv>
#include <system_error>

#include "common/number_text.h"
#include "logging/log_fields.h"

namespace ombrax {

namespace csv_log_records {

namespace {

bool decimal_number(std::string_view text, double& value) {
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size();
}

class CsvEntryParser final : public LogEntryParser {
  public:
    bool parse(std::string_view line, std::size_t number, std::vector<ReadEntry>& entries,
               std::string& error) override {
        if (line.empty()) {
            return true;
        }
        const std::vector<std::string_view> fields = log_fields::fields_of(line, ',');
        const auto bad = [&] {
            error = "line " + std::to_string(number) +
                    " is not an entry of a CSV log: " + std::string(line.substr(0, 60));
            return false;
        };
        if (fields.size() != 5 && fields.size() != 9) {
            return bad();
        }
        const std::optional<std::int64_t> utc = log_fields::iso_ms(fields[0]);
        const std::optional<std::int64_t> local = log_fields::iso_ms(fields[1]);
        double temperature = 0.0;
        const std::string_view text = fields[2];
        const auto [end, failure] =
            std::from_chars(text.data(), text.data() + text.size(), temperature);
        unsigned word = 0;
        const std::string_view hex = fields[3];
        const bool word_read =
            hex.size() == 6 && hex.starts_with("0x") &&
            std::from_chars(hex.data() + 2, hex.data() + 6, word, 16).ptr == hex.data() + 6;
        if (!utc || !local || failure != std::errc() || end != text.data() + text.size() ||
            !word_read || !log_fields::iso_ms(fields[4])) {
            return bad();
        }
        if (runs_ == 0 || fields[4] != run_text_) {
            run_text_ = std::string(fields[4]);
            ++runs_;
        }
        ReadEntry entry;
        if (fields.size() == 9) {
            IntervalSummary summary;
            double minimum = 0;
            double maximum = 0;
            double deviation = 0;
            if (!decimal_number(fields[5], minimum) || !decimal_number(fields[6], maximum) ||
                !decimal_number(fields[8], deviation) ||
                std::from_chars(fields[7].data(), fields[7].data() + fields[7].size(),
                                summary.readings)
                        .ptr != fields[7].data() + fields[7].size() ||
                summary.readings < 1) {
                return bad();
            }
            summary.minimum = static_cast<float>(minimum);
            summary.maximum = static_cast<float>(maximum);
            summary.standard_deviation = static_cast<float>(deviation);
            entry.summary = summary;
        }
        entry.time_ms = *utc;
        entry.local_time_ms = *local;
        entry.temperature = temperature;
        entry.word = static_cast<std::uint16_t>(word);
        entry.run = runs_ - 1;
        entry.line = number;
        entries.push_back(entry);
        return true;
    }

    std::size_t runs() const override { return runs_; }

  private:
    std::size_t runs_ = 0;
    std::string run_text_;  // the run column of the run under way
};

}  // namespace

std::string_view start_mark(std::optional<std::uintmax_t> file_length, bool summaries) {
    if (file_length.value_or(0) != 0) {
        return {};
    }
    return summaries ? kSummaryHeaderLine : kHeaderLine;
}

std::string entry_line(const LocalTime& time, float temperature, std::uint16_t word,
                       const LocalTime& run_start, const std::optional<IntervalSummary>& summary) {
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
    line += "\r\n";
    return line;
}

std::unique_ptr<LogEntryParser> entry_parser(const std::vector<std::string>& /*run_dates*/,
                                             const ZoneRules* /*zone*/) {
    return std::make_unique<CsvEntryParser>();
}

}  // namespace csv_log_records

}  // namespace ombrax
