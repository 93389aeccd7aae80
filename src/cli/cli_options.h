#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "logging/log_format.h"

namespace ombrax {

// What the user asked for on the command line.
struct CliOptions {
    enum class Command { list, read, watch, log, export_workbook, serve };
    enum class BoardKind { usb, sim };
    enum class WatchFormat { text, tsv, csv, jsonl };

    Command command = Command::read;
    BoardKind board = BoardKind::usb;
    std::string sim_script;          // empty: the simulated board's own choice
    std::string port;                // empty: the one board there is
    std::vector<std::string> ports;  // serve: the boards at these ports; none: every board
    std::string firmware;            // empty: OmbrixFW.hex beside the program
    bool power_down = false;

    // watch: interval between readings; log: delay between entries. Seconds: 0, or at least
    // kShortestInterval.
    double interval = 1.0;
    std::optional<std::int64_t> count;  // watch: readings; log: --max-lines
    std::optional<double> duration;     // seconds; with a count, whichever ends first
    WatchFormat watch_format = WatchFormat::text;
    LogFormat log_format = LogFormat::xls;
    std::string log_file;  // log, serve: the log written (serve: none when empty); export: read

    // export: the workbook written, and the dates of a tab-separated log's runs.
    std::string workbook;
    std::vector<std::string> run_dates;

    std::string listen;  // serve: HOST:PORT of the metrics; empty: none (MQTT only)

    // serve: the MQTT broker; none when `mqtt_host` is empty.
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

// The shortest interval between entries but 0: the stamps count milliseconds.
inline constexpr double kShortestInterval = 0.001;

// The exit statuses, as --help and the manual page list them.
enum ExitStatus : int {
    kExitOk = 0,
    kExitBoardFailure = 1,
    kExitUsage = 2,
    kExitFileNotWritable = 3,
};

struct ParsedCommandLine {
    std::optional<CliOptions> options;  // none: nothing to run (help, version, or an error)
    int exit_status = kExitOk;
};

// Parses the arguments in the usual GNU style. Help and the version go to `out`; an error goes
// to `err` as one line with the hint to --help, with kExitUsage.
ParsedCommandLine parse_command_line(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err);

}  // namespace ombrax
