#pragma once

#include <optional>
#include <string>

#include "cli/alarm_options.h"
#include "cli/serve/http/listen_address.h"
#include "logging/log_format.h"

namespace ombrax {

// What `serve` was asked for, once its command's checks have passed.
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
    double mqtt_keepalive = 30;  // seconds, 5 to 65535
    std::string mqtt_client_id;  // empty: a random one
    bool mqtt5 = false;
    std::string mqtt_discovery_prefix = "homeassistant";
    bool mqtt_discovery = false;
    bool mqtt_discovery_cleanup = false;
    std::string mqtt_credentials;  // a file holding user:password
    std::string mqtt_cafile;

    AlarmOptions alarms;  // on every board
    // The readings' unit (MQTT's payload, the log) and calibration (every output).
    TemperatureScale scale;
};

}  // namespace ombrax
