#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "logging/xlsx_export.h"

namespace ombrax {

struct ExportOptions {
    std::string log;                     // tab-separated (.xls) or CSV
    std::string workbook;                // .xlsx
    std::vector<std::string> run_dates;  // a tab-separated log's date of each run's first entry
    ExportChoice choice;                 // the part of the log: all of it unless asked
    std::string zone;                    // a tab log's zone ("Europe/Berlin"); empty: the machine's
};

// `export`: a log as a spreadsheet workbook; no board is needed.
class ExportCommand final : public CliCommand {
  public:
    CLI::App& add_to(CLI::App& app) override;
    void check(const GlobalOptions& global) override;
    int run(const GlobalOptions& global, CliSystem& system) override;
    bool prints() const override { return false; }

    const ExportOptions& options() const { return options_; }

  private:
    CLI::App* command_ = nullptr;
    ExportOptions options_;
    std::string from_;
    std::string to_;
    std::size_t run_ = 0;
};

// "2027-01-02", "2027-01-02 14:30", "2027-01-02T14:30:15.250", each with a "Z" for UTC, as
// milliseconds since 1970-01-01; `end_of_day` takes a date alone as its last millisecond. None
// when the text is not one of those forms or not a day of the calendar.
std::optional<std::int64_t> date_time_ms(const std::string& text, bool end_of_day, bool& utc);

}  // namespace ombrax
