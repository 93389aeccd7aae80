#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/global_options.h"
#include "cli/serve/prometheus/listen_address.h"
#include "logging/log_format.h"

namespace ombrax {

struct ServeOptions {
    std::optional<ListenAddress> listen;  // the metrics' address; none: MQTT only
    double interval = 1.0;  // seconds between reads of each board: 0, or at least 1 ms
    std::string log_file;   // every reading also logged, when given
    LogFormat log_format = LogFormat::xls;

    // The MQTT broker; none when `mqtt_host` is empty.
    std::string mqtt_host;
    int mqtt_port = 0;         // 0: MQTT's own (1883, or 8883 with TLS)
    std::string mqtt_host_id;  // empty: the machine's name
    int mqtt_qos = 0;
    double mqtt_keepalive = 30;  // seconds
    bool mqtt_discovery = false;
    bool mqtt_discovery_cleanup = false;
    std::string mqtt_credentials;  // a file holding user:password
    std::string mqtt_cafile;
};

// `serve`: every board's readings to Prometheus and over MQTT.
class ServeCommand final : public CliCommand {
  public:
    CLI::App& add_to(CLI::App& app) override;
    std::vector<OwnWord> own_words() const override { return {{"--delay", "--interval"}}; }
    bool takes_several_boards() const override { return true; }
    void check(const GlobalOptions& global) override;
    int run(const GlobalOptions& global, CliSystem& system) override;
    bool prints() const override { return true; }

    const ServeOptions& options() const { return options_; }

  private:
    void check_mqtt_options();

    CLI::App* command_ = nullptr;
    ServeOptions options_;
    std::string listen_;
    std::string mqtt_;
    std::string log_format_;
};

}  // namespace ombrax
