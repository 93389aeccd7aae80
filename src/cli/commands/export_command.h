#pragma once

#include <string>

#include "cli/cli_command.h"
#include "cli/commands/log_part_options.h"

namespace ombrax {

struct ExportOptions {
    std::string log;       // tab-separated (.xls) or CSV
    std::string workbook;  // .xlsx
};

// `export`: a log as a spreadsheet workbook; no board is needed.
class ExportCommand final : public CliCommand {
  public:
    CLI::App& add_to(CLI::App& app) override;
    void check(const GlobalOptions& global) override;
    int run(const GlobalOptions& global, CliSystem& system) override;
    bool prints() const override { return false; }

    const ExportOptions& options() const { return options_; }
    const LogPartOptions& part() const { return part_options_; }

  private:
    CLI::App* command_ = nullptr;
    ExportOptions options_;
    LogPartOptions part_options_;
};

}  // namespace ombrax
