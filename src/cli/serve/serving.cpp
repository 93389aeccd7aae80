/*
 * Runs `serve` from start to exit status. run_serve sets up the outputs first, the metrics with
 * their HTTP endpoint and the MQTT client, and then a ServedFleet that gives each board a thread
 * and passes its readings to those outputs through listeners. The main thread only looks for new
 * boards and waits, once a second, until the clock, a log or the broker ends the run. The boards'
 * threads hold references to the outputs, the clock and the shared lines, so the fleet is made
 * last and stopped first.
 */
#include "cli/serve/serving.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <list>
#include <optional>
#include <string_view>
#include <thread>

#include "cli/diagnostics.h"
#include "cli/exit_status.h"
#include "cli/option_kinds.h"
#include "cli/serve/boards/served_board.h"
#include "cli/serve/boards/shared_lines.h"
#include "cli/serve/boards/stop_latch.h"
#include "cli/serve/boards/worker_run_control.h"
#include "cli/serve/http/listen_address.h"
#include "cli/serve/mqtt/mqtt_board_topics.h"
#include "cli/serve/mqtt/mqtt_credentials.h"
#include "cli/serve/mqtt/mqtt_publisher.h"
#include "cli/serve/prometheus/board_metrics.h"
#include "cli/serve/prometheus/metrics_endpoint.h"
#include "common/path_text.h"

namespace ombrax {

namespace {

constexpr std::string_view kSimulatedBoardName = "sim";
// How often the bus is looked at for boards plugged in, and the main thread checks that every
// log can still be written.
constexpr auto kLookAround = std::chrono::seconds(1);
// How long the boards wait for the broker's first answer at start.
constexpr auto kBrokerWait = std::chrono::seconds(3);

// The boards being served, each on a thread of its own.
class ServedFleet {
  public:
    // Each board's readings go to the metrics and to the broker, each when there is one.
    ServedFleet(const GlobalOptions& global, const ServeOptions& options, ServeSystem& system,
                BoardMetrics* metrics, MqttPublisher* mqtt, std::string mqtt_host,
                SharedLines& lines)
        : global_(global),
          options_(options),
          system_(system),
          metrics_(metrics),
          mqtt_(mqtt),
          mqtt_host_(std::move(mqtt_host)),
          lines_(lines),
          clock_(system.clock, stop_) {}

    ~ServedFleet() { stop(); }
    ServedFleet(const ServedFleet&) = delete;
    ServedFleet& operator=(const ServedFleet&) = delete;

    // False when the board's log cannot take its entries (said on the lines).
    bool add(const std::string& name, const std::string& port, bool one_named_board) {
        // Sets up one board, opens it with begin() on the calling thread and only then gives it a
        // thread, so that a log that cannot be used is known before any reading.
        ServedBoardSetup setup;
        setup.name = name;
        setup.port = port;
        // The port is captured by value because the board keeps this function after add has
        // returned. Capturing this is sound as the fleet cannot be copied or moved and joins its
        // threads before it goes.
        setup.make_board = [this, port](std::ostream& diagnostics) {
            return system_.make_board(port, diagnostics);
        };
        setup.power_down = global_.power_down;
        setup.program_folder = system_.program_folder;
        setup.firmware = global_.firmware;
        setup.interval = nanoseconds_of(options_.interval);
        setup.retry = retry_interval(setup.interval);
        if (!options_.log_file.empty()) {
            // The name makes the file's name differ from board to board; without it several boards
            // would write to one file.
            setup.log_path =
                path_of_text(served_log_path(options_.log_file, name, one_named_board));
            setup.log_format = options_.log_format;
            setup.log_file = system_.make_log_file();
        }
        setup.alarms = options_.alarms;
        setup.scale = options_.scale;
        // Programs are made only when an alarm has one to start, and when the system can supply
        // them.
        if (!options_.alarms.on_alarm.empty() && system_.make_programs) {
            setup.programs = system_.make_programs();
        }
        // May stay empty or hold one or two listeners, depending on which outputs exist. The board
        // takes them over.
        std::vector<std::unique_ptr<BoardListener>> listeners;
        if (metrics_ != nullptr) {
            listeners.push_back(metrics_->board(name, options_.scale.calibration));
        }
        if (mqtt_ != nullptr) {
            MqttBoardTopics::Settings topics;
            topics.host = mqtt_host_;
            topics.board = name;
            topics.discovery = options_.mqtt_discovery;
            topics.discovery_prefix = options_.mqtt_discovery_prefix;
            topics.version = OMBRAX_VERSION;
            topics.scale = options_.scale;
            listeners.push_back(std::make_unique<MqttBoardTopics>(std::move(topics), *mqtt_));
        }
        ServedBoard& board =
            boards_.emplace_back(std::move(setup), std::move(listeners), clock_, lines_);
        // A board that fails here stays in boards_ without a thread, so serves() still finds its
        // name.
        if (!board.begin()) {
            return false;
        }
        // The thread keeps a reference to the board, which later additions to the list do not
        // move.
        threads_.emplace_back([&board] { board.run(); });
        return true;
    }

    bool serves(const std::string& name) const {
        return std::any_of(boards_.begin(), boards_.end(),
                           [&](const ServedBoard& board) { return board.name() == name; });
    }

    // run_serve asks for this after stop(), when no board's thread can add to the count any more.
    std::uint64_t unwritten_entries() const {
        std::uint64_t unwritten = 0;
        for (const ServedBoard& board : boards_) {
            unwritten += board.unwritten_entries();
        }
        return unwritten;
    }

    // Each board ends after the entry under way.
    void stop() {
        // The latch is set before the first join, so that all boards wind down at the same time
        // and not one after another. The joinable() test lets stop() run twice, as it does when
        // run_serve calls it and the destructor follows.
        stop_.stop();
        for (std::thread& thread : threads_) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

  private:
    const GlobalOptions& global_;
    const ServeOptions& options_;
    ServeSystem& system_;
    BoardMetrics* metrics_;
    MqttPublisher* mqtt_;
    std::string mqtt_host_;
    SharedLines& lines_;
    StopLatch stop_;
    // Must stay between stop_, which its constructor takes, and boards_, which are given it:
    // members are built in this order and destroyed in reverse.
    WorkerRunControl clock_;
    std::list<ServedBoard> boards_;  // stable addresses for their threads
    std::vector<std::thread> threads_;
};

}  // namespace

// For board "1-2.4", "logs/lab.csv" becomes "logs/lab-1-2.4.csv": the name goes between stem and
// extension, and the folder is kept. A single board named by the user gets the path exactly as
// given.
std::string served_log_path(const std::string& given, const std::string& board_name,
                            bool one_named_board) {
    if (one_named_board) {
        return given;
    }
    const std::filesystem::path path = path_of_text(given);
    const std::string extension = path_text(path.extension());
    std::filesystem::path named = path;
    named.replace_filename(path_of_text(path_text(path.stem()) + "-" + board_name + extension));
    return path_text(named);
}

namespace {

// The MQTT client of `serve`, set up from the options; none without --mqtt. False, after one
// line on `err`, when it cannot be.
bool start_mqtt(const ServeOptions& options, const std::string& host_id, BoardMetrics* metrics,
                SharedLines& lines, std::ostream& err, std::unique_ptr<MqttPublisher>& client) {
    if (options.mqtt_host.empty()) {
        return true;
    }
    MqttSettings settings;
    settings.host = options.mqtt_host;
    // A port that was given wins. Otherwise a CA file, which means TLS, selects 8883, and plain
    // MQTT 1883.
    settings.port =
        options.mqtt_port != 0 ? options.mqtt_port : (options.mqtt_cafile.empty() ? 1883 : 8883);
    settings.host_id = host_id;
    settings.qos = options.mqtt_qos;
    // A fraction of a second is cut off: 30.7 becomes 30. The command's check has kept the value
    // within 5 to 65535, so it fits.
    settings.keepalive_seconds = static_cast<int>(options.mqtt_keepalive);
    settings.cafile = options.mqtt_cafile;
    settings.remove_discovery_at_exit = options.mqtt_discovery_cleanup;
    settings.client_id = options.mqtt_client_id;
    settings.mqtt5 = options.mqtt5;
    settings.discovery_prefix = options.mqtt_discovery_prefix;
    std::string error;
    // Read before the client exists, so a bad file ends the start without any connection being
    // tried.
    if (!options.mqtt_credentials.empty()) {
        const std::optional<MqttCredentials> credentials =
            read_mqtt_credentials(options.mqtt_credentials, error);
        if (!credentials) {
            tell(err, error);
            return false;
        }
        settings.username = credentials->username;
        settings.password = credentials->password;
    }
    // Without HTTP there are no metrics to report to, and both callbacks stay unset.
    if (metrics != nullptr) {
        settings.dropped = metrics->mqtt_dropped();
        settings.connected = metrics->mqtt_connected();
        // The endpoint is listening already, so the broker is marked as not connected before the
        // client starts. This has to precede the move of the settings below.
        settings.connected(false);
    }
    client = std::make_unique<MqttPublisher>(std::move(settings), lines);
    if (!client->start(error)) {
        tell(err, error);
        return false;
    }
    client->await_broker(kBrokerWait);  // so that the first readings are not dropped
    return true;
}

}  // namespace

int run_serve(const GlobalOptions& global, const ServeOptions& options, ServeSystem& system,
              std::ostream& out, std::ostream& err) {
    // The HTTP server, the MQTT client and the boards all write through this, so it is declared
    // first and destroyed last.
    SharedLines lines(err);
    std::unique_ptr<BoardMetrics> metrics;
    std::optional<MetricsEndpoint> endpoint;
    if (options.listen) {
        metrics = std::make_unique<BoardMetrics>(OMBRAX_VERSION);
        HttpServer::Limits limits;
        limits.told = [&lines](const std::string& line) { lines.write(program_line(line)); };
        try {
            // The server's thread reads metrics through this reference. metrics is declared before
            // endpoint and therefore outlives the server.
            endpoint.emplace(
                *options.listen, [&metrics] { return metrics->text(); }, limits);
        } catch (const ListenFailed& failure) {
            tell(err, failure.what());
            return kExitFileNotWritable;
        }
        if (!options.listen->loopback()) {
            tell(err, "warning: listening on " + endpoint->bound_address() +
                          ": the metrics are readable by anyone who can reach this port");
        }
        // With port 0 this line is where the chosen port can be read; it is flushed at once
        // because the run then goes on without an end of its own.
        out << endpoint->bound_address() << '\n' << std::flush;
    }

    const std::string host_id =
        options.mqtt_host_id.empty() ? system.machine_name : options.mqtt_host_id;
    std::unique_ptr<MqttPublisher> mqtt;
    if (!start_mqtt(options, host_id, metrics.get(), lines, err, mqtt)) {
        return kExitFileNotWritable;
    }
    // Declared after metrics and mqtt, to which it holds plain pointers, so its destructor joins
    // the boards' threads before either is destroyed.
    ServedFleet fleet(global, options, system, metrics.get(), mqtt.get(), host_id, lines);
    const bool simulated = global.board == GlobalOptions::BoardKind::sim;
    // Only real boards without a --port are searched for. With ports given, or with the simulated
    // board, the set is fixed before the loop, which then just waits.
    const bool looks_around = !simulated && global.ports.empty();
    bool logs_ok = true;
    if (simulated && global.ports.empty()) {
        logs_ok = fleet.add(std::string(kSimulatedBoardName), "", true);
    }
    // A port given twice is served once. After the first log that fails, the short circuit starts
    // no further board.
    for (const std::string& port : global.ports) {
        logs_ok =
            logs_ok && (fleet.serves(port) || fleet.add(port, port, global.ports.size() == 1));
    }
    // Without MQTT nothing can refuse. It is asked again at the end, where it decides the exit
    // status.
    const auto refused = [&] { return mqtt && mqtt->refused(); };
    while (logs_ok && !refused()) {
        if (looks_around) {
            for (const std::string& port : system.find_boards()) {
                // Boards are never taken out of the fleet, so one that is unplugged and comes back
                // at the same port is not added again. The name of the log always carries the port
                // here, even when a single board is found, since others may follow.
                if (!fleet.serves(port) && !fleet.add(port, port, false)) {
                    logs_ok = false;
                }
            }
        }
        // A false return is the one way out of the loop with every log accepted and no refusal by
        // the broker.
        if (!system.clock.wait_until(system.clock.monotonic_now() + kLookAround)) {
            break;
        }
    }
    // The boards stop first because their listeners publish through the client; finish() comes
    // when no more readings can arrive.
    fleet.stop();
    if (mqtt) {
        mqtt->finish();
    }
    // A refusal by the broker takes precedence over a log that failed in the same run.
    if (refused()) {
        return kExitBoardFailure;
    }
    // Every board was served throughout; an entry that a log could not take still makes the run
    // one whose log is incomplete, as for `log`.
    return logs_ok && fleet.unwritten_entries() == 0 ? kExitOk : kExitFileNotWritable;
}

// This build has serve.
const bool kServeAvailable = true;

}  // namespace ombrax
