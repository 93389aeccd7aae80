/*
 * Declares the options of `serve`, checks them and starts the serving. The parser writes into the
 * members that add_to binds; check then refuses combinations that make no sense and fills in
 * options_, and run adds the global scale and passes options_ to run_serve. The three must come in
 * that order: check asks command_ which options were given, and run relies on the checks having
 * passed. Whether HTTP, MQTT or both are served is settled in check, by what it leaves in
 * options_.listen and options_.mqtt_host.
 */
#include "cli/serve/serve_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/board_ids.h"
#include "board/board_listing.h"
#include "cli/diagnostics.h"
#include "cli/option_kinds.h"
#include "cli/serve/mqtt/mqtt_messages.h"
#include "cli/serve/serving.h"

namespace ombrax {

namespace {

// MQTT's keep-alive is a 16-bit count of seconds.
constexpr double kLongestMqttKeepalive = 65535;

}  // namespace

bool ServeCommand::in_this_build() const {
    return kServeAvailable;
}

// The options are bound to this object's members by reference, so the object must stay where it is
// until parsing is over. A member's value from before the parse is the default of its option.
CLI::App& ServeCommand::add_to(CLI::App& app) {
    command_ = app.add_subcommand(
        "serve", "Serve every board's readings to Prometheus (/metrics) and over MQTT");
    CLI::App& serve = *command_;
    // Set before the parse, so that without --listen the default address still goes through the
    // same parsing in check.
    listen_ = std::string(kDefaultListen);
    serve
        .add_option("--listen", listen_,
                    "Address and port of the metrics (default: " + std::string(kDefaultListen) +
                        "; port 0: any free one; another address than 127.x or [::1] lets "
                        "other machines read them)")
        ->type_name("HOST:PORT");
    add_interval(serve, "--interval", options_.interval,
                 "Time between reads of each board (default: 1 s; 0: as fast as it answers; "
                 "also --delay)");
    serve
        .add_option("--log", options_.log_file,
                    "Also log every reading, as 'log' does; with several boards (or without "
                    "--port) one file each, the board's port added to the name: "
                    "lab-1-2.4.csv")
        ->type_name("FILE");
    serve
        .add_option("--mqtt", mqtt_,
                    "Also publish every reading to this MQTT broker (port default 1883, 8883 "
                    "with --mqtt-cafile); without --listen, no HTTP")
        ->type_name("HOST[:PORT]");
    serve
        .add_option("--mqtt-host-id", options_.mqtt_host_id,
                    "This machine's level in the topics (default: its host name)")
        ->type_name("NAME");
    serve.add_option("--mqtt-qos", options_.mqtt_qos, "QoS of the readings (default: 0)")
        ->check(quiet(CLI::IsMember({0, 1})))
        ->type_name("0|1");
    add_seconds(serve, "--mqtt-keepalive", options_.mqtt_keepalive,
                "Keep-alive of the connection; the broker sends the last will (\"offline\") "
                "after 1.5 times it without an answer (default: 30 s; 5 s to 65535 s)",
                kLongestMqttKeepalive);
    serve
        .add_option("--mqtt-client-id", options_.mqtt_client_id,
                    "The client id at the broker (default: a random one; two clients with one "
                    "id take the connection from each other)")
        ->type_name("ID");
    // mqtt_version_ stays empty when the option is not given, which check_mqtt_options takes as
    // 3.1.1, since only "5" turns on mqtt5.
    serve.add_option("--mqtt-version", mqtt_version_, "The MQTT version (default: 3.1.1)")
        ->check(quiet(CLI::IsMember({"3.1.1", "5"})))
        ->type_name("3.1.1|5");
    serve.add_flag("--mqtt-discovery", options_.mqtt_discovery,
                   "Announce each board to Home Assistant (retained discovery configs)");
    serve.add_flag("--mqtt-discovery-cleanup", options_.mqtt_discovery_cleanup,
                   "Remove the discovery configs at a clean exit");
    serve
        .add_option("--mqtt-discovery-prefix", options_.mqtt_discovery_prefix,
                    "Home Assistant's discovery prefix (default: homeassistant)")
        ->type_name("PREFIX");
    serve
        .add_option("--mqtt-credentials", options_.mqtt_credentials,
                    "A file holding user:password on one line, that others cannot read")
        ->type_name("FILE");
    serve
        .add_option("--mqtt-cafile", options_.mqtt_cafile,
                    "Use TLS, with the broker's certificate checked against this CA file")
        ->check(existing_file())
        ->type_name("FILE");
    // There is no default text here: an empty log_format_ is how check knows that --format was not
    // given.
    serve.add_option("--format", log_format_, "The log's format, as for 'log'")
        ->check(one_of_the_log_formats())
        ->type_name("xls|csv");
    alarms_.add_to(serve);
    if (!kServeAvailable) {
        serve.group("");  // a build without serve's libraries lists it nowhere; given, it says so
    }
    return serve;
}

// Throws CLI::ValidationError at the first setting that does not fit. The MQTT part comes before
// the parsing of the listen address because it may clear that address.
void ServeCommand::check(const GlobalOptions& /*global*/) {
    alarms_.check();
    options_.alarms = alarms_.options();
    if (command_->count("--mqtt") > 0) {
        check_mqtt_options();
        // Asked by count, not by the text: listen_ holds the default address even when the option
        // was not given. So --mqtt alone means no HTTP, while --mqtt with --listen serves both.
        if (command_->count("--listen") == 0) {
            listen_.clear();  // MQTT alone: no HTTP
        }
    } else {
        // Every option that needs the broker has to be named here, or it would be ignored without
        // a word when --mqtt is missing. A name that add_to does not declare makes count throw.
        for (const char* name :
             {"--mqtt-host-id", "--mqtt-qos", "--mqtt-keepalive", "--mqtt-client-id",
              "--mqtt-version", "--mqtt-discovery", "--mqtt-discovery-cleanup",
              "--mqtt-discovery-prefix", "--mqtt-credentials", "--mqtt-cafile"}) {
            if (command_->count(name) > 0) {
                throw CLI::ValidationError(name, "is an MQTT setting: give --mqtt HOST");
            }
        }
    }
    // With listen_ cleared, options_.listen stays empty, and run_serve then makes neither metrics
    // nor endpoint.
    if (!listen_.empty()) {
        std::string error;
        options_.listen = ListenAddress::parse(listen_, error);
        if (!options_.listen) {
            throw CLI::ValidationError("--listen", error);
        }
    }
    if (!options_.log_file.empty()) {
        options_.log_format = log_format_of(options_.log_file, log_format_);
    } else if (!log_format_.empty()) {
        throw CLI::ValidationError("--format", "is the format of a log: give --log FILE");
    }
}

// The broker's address and the MQTT settings that go with it.
void ServeCommand::check_mqtt_options() {
    // Where the host ends: after its brackets ([IPv6]), or at the one colon of HOST:PORT (a bare
    // IPv6 address has several and no port).
    const std::string& broker = mqtt_;
    // npos means that no port can follow. Otherwise host_end is the index just past the host: 3
    // for "lab:1884", 5 for "[::1]:1884", and for "[::1]" also 5, which is the text's size and so
    // means no port.
    std::size_t host_end = std::string::npos;
    std::string host = broker;
    if (broker.starts_with('[')) {
        host_end = broker.find(']');
        if (host_end == std::string::npos) {
            throw CLI::ValidationError("--mqtt",
                                       "give the broker as HOST, HOST:PORT or [IPv6]:PORT");
        }
        // The brackets are left out of the host: "[::1]" gives "::1".
        host = broker.substr(1, host_end - 1);
        ++host_end;
    } else if (std::count(broker.begin(), broker.end(), ':') == 1) {
        host_end = broker.find(':');
        host = broker.substr(0, host_end);
    }
    // Whatever follows the host must be a colon and a port, so "[::1]x" is refused here. Without a
    // port, mqtt_port keeps its 0 and start_mqtt chooses the port.
    if (host_end != std::string::npos && host_end < broker.size()) {
        int port = 0;
        if (broker[host_end] != ':' ||
            !CLI::detail::lexical_cast(broker.substr(host_end + 1), port) || port < 1 ||
            port > 65535) {
            throw CLI::ValidationError("--mqtt", "the port must be a number from 1 to 65535");
        }
        options_.mqtt_port = port;
    }
    // Reached by an empty --mqtt, by ":1883" and by "[]". An empty host must not get through,
    // because start_mqtt takes it to mean that no broker was asked for.
    if (host.empty()) {
        throw CLI::ValidationError("--mqtt", "give the broker as HOST or HOST:PORT");
    }
    options_.mqtt_host = host;
    // The upper limit was given to add_seconds; the lower one is checked here.
    if (options_.mqtt_keepalive < 5) {
        throw CLI::ValidationError("--mqtt-keepalive", "must be 5 s or more");
    }
    options_.mqtt5 = mqtt_version_ == "5";
    // An empty id stands for a random one in the options, so one given as empty is refused instead
    // of being quietly replaced. MQTT puts a 16-bit length before its strings, hence the 65535
    // bytes.
    if (command_->count("--mqtt-client-id") > 0 &&
        (options_.mqtt_client_id.empty() || options_.mqtt_client_id.size() > 65535)) {
        throw CLI::ValidationError("--mqtt-client-id", "must be 1 to 65535 bytes long");
    }
    const std::string& prefix = options_.mqtt_discovery_prefix;
    if (command_->count("--mqtt-discovery-prefix") > 0 && !options_.mqtt_discovery) {
        throw CLI::ValidationError("--mqtt-discovery-prefix", "needs --mqtt-discovery");
    }
    // This also runs for the default prefix, which passes. + and # are MQTT's wildcards and cannot
    // stand in a topic that is published to.
    if (prefix.empty() || prefix.front() == '/' || prefix.back() == '/' ||
        prefix.find_first_of("+#") != std::string::npos ||
        std::any_of(prefix.begin(), prefix.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        throw CLI::ValidationError("--mqtt-discovery-prefix",
                                   "must be topic levels: no + or #, no / at either end");
    }
    // Empty is left alone: run_serve then takes the machine's name.
    if (!options_.mqtt_host_id.empty() && !mqtt_messages::topic_level(options_.mqtt_host_id)) {
        throw CLI::ValidationError("--mqtt-host-id",
                                   "must be one topic level: no /, + or #, no control characters");
    }
    if (options_.mqtt_discovery_cleanup && !options_.mqtt_discovery) {
        throw CLI::ValidationError("--mqtt-discovery-cleanup", "needs --mqtt-discovery");
    }
}

// The clock, the USB transport and the table are locals that the ServeSystem below refers to, so
// they must outlive run_serve, which returns only once the boards' threads have been joined.
int ServeCommand::run(const GlobalOptions& global, CliSystem& system) {
    options_.scale = global.scale;
    const std::unique_ptr<RunControl> clock = system.make_clock();
    const std::unique_ptr<UsbTransport> usb = system.make_usb();
    // The table of board ids, as the boards' own loads read it; a wrong entry is told once.
    std::string ids_error;
    const BoardIdTable table = BoardIdTable::with_user_entries(system.user_board_ids, ids_error);
    // A wrong entry does not end the run: it is told, and the table is used as it came back.
    if (!ids_error.empty()) {
        system.err << "usb board: " << ids_error << '\n' << std::flush;
    }
    // The fields are filled in by position, so their order here must follow the declaration of
    // ServeSystem.
    ServeSystem serve{
        *clock,
        [&](const std::string& port, std::ostream& diagnostics) {
            return system.make_board(global, port, diagnostics);
        },
        [&] {
            // run_serve calls this about once a second while it looks for boards, so a status that
            // is not ok is left untold here; telling it would repeat the line at each look.
            UsbStatus status = UsbStatus::ok;
            std::vector<std::string> ports;
            for (const ListedBoard& board : list_boards(*usb, table, status)) {
                ports.push_back(board.device.port_path());
            }
            return ports;  // none when the bus cannot be listed: the boards' loads say why
        },
        system.make_log_file,
        system.make_programs,
        system.program_folder,
        system.machine_name,
    };
    return run_serve(global, options_, serve, system.out, system.err);
}

}  // namespace ombrax
