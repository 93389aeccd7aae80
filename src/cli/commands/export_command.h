#pragma once

#include <string>
#include <vector>

#include "cli/cli_command.h"

namespace ombrax {

struct ExportOptions {
    std::string log;                     // tab-separated (.xls) or CSV
    std::string workbook;                // .xlsx
    std::vector<std::string> run_dates;  // a tab-separated log's date of each run's first entry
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
    ExportOptions options_;
};

}  // namespace ombrax
