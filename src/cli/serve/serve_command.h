/*
 * Keeps what the command line gave for `serve` between the three steps of a command: add_to
 * declares, check validates, run serves. Options that need no further work are parsed straight
 * into options_; the others wait as text until check.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/global_options.h"
#include "cli/serve/serve_options.h"

namespace ombrax {

// `serve`: every board's readings to Prometheus and over MQTT.
class ServeCommand final : public CliCommand {
  public:
    CLI::App& add_to(CLI::App& app) override;
    std::vector<OwnWord> own_words() const override { return {{"--delay", "--interval"}}; }
    bool takes_several_boards() const override { return true; }
    bool in_this_build() const override;
    void check(const GlobalOptions& global) override;
    int run(const GlobalOptions& global, CliSystem& system) override;
    bool prints() const override { return true; }
    bool reads_the_board() const override { return true; }

    const ServeOptions& options() const { return options_; }

  private:
    void check_mqtt_options();

    // Null until add_to has run; check uses it to ask which options were given.
    CLI::App* command_ = nullptr;
    AlarmOptionsDeclared alarms_;
    ServeOptions options_;
    // As typed. check parses it into options_.listen, or clears it when only MQTT is served.
    std::string listen_;
    std::string mqtt_;
    std::string log_format_;
    std::string mqtt_version_;
};

}  // namespace ombrax
