/*
 * Turns the program's arguments into one set of options, or into printed text and an exit status.
 * The grammar is declared first, because the rewriting of one command's words into another's reads
 * the declared options; then CLI11 parses the rewritten words, and checks that span several
 * options follow. Those checks throw CLI11's own error types, so that a bad value and a bad
 * combination reach the same handlers and end as one line with the usage status. Values that
 * depend on the command wait in local variables and are copied into the result once it is known
 * which command was chosen.
 */
#include "cli/cli_options.h"

#include "cli/listen_address.h"
#include "cli/mqtt_messages.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ombrax {

namespace {

constexpr const char* kProgram = "ombrax-cli";
// Longest delay between entries, and longest run: the monotonic schedule counts nanoseconds.
constexpr double kMaxDelaySeconds = 7 * 86400.0;
// 10 * 366 * 86400 is 316,224,000 s, or about 3.2e17 ns, which a signed 64-bit count (up to about
// 9.2e18) holds with room to spare.
constexpr double kMaxDurationSeconds = 10 * 366 * 86400.0;

// Factors to seconds: 250ms becomes 0.25 and 12h becomes 43200. A number without a unit is taken
// as it stands, so it already means seconds.
const std::map<std::string, double>& time_units() {
    static const std::map<std::string, double> units{
        {"ms", 0.001}, {"s", 1.0}, {"m", 60.0}, {"h", 3600.0}, {"d", 86400.0}};
    return units;
}

// A check whose rule the option's own help text already states.
CLI::Validator quiet(CLI::Validator validator) {
    // CLI11 prints a validator's description beside the option in the help; an empty one keeps the
    // rule from appearing twice.
    validator.description("");
    return validator;
}

CLI::Validator one_of(std::vector<std::string> names) {
    return quiet(CLI::IsMember(std::move(names)));
}

// A whole number of at least `least`; CLI11's own range checks print the type's whole range.
CLI::Validator whole_number_from(std::int64_t least) {
    // CLI11 takes an empty return as accepted and a non-empty one as the error text. The text is
    // converted here only to test it; the bound variable is filled separately.
    return CLI::Validator(
        [least](std::string& text) {
            std::int64_t value = 0;
            if (!CLI::detail::lexical_cast(text, value) || value < least) {
                return "must be a whole number of " + std::to_string(least) + " or more";
            }
            return std::string();
        },
        "");
}

CLI::Option* add_seconds(CLI::App& command, const std::string& name, double& value,
                         const std::string& help, double max) {
    // The transform rewrites the text in seconds before the checks run, so they compare plain
    // numbers: for 10m the range check sees 600. Without it, a text with a unit would fail the
    // conversion below.
    return command.add_option(name, value, help)
        ->transform(
            quiet(CLI::AsNumberWithUnit(time_units(), CLI::AsNumberWithUnit::CASE_SENSITIVE)))
        ->check(CLI::Validator(
            [max](std::string& text) {
                double seconds = -1;
                // Written as a negated range so that a NaN, for which both comparisons are false,
                // is refused too.
                if (!CLI::detail::lexical_cast(text, seconds) ||
                    !(seconds >= 0 && seconds <= max)) {
                    return "must be a time from 0 to " + std::to_string(static_cast<long>(max)) +
                           " seconds";
                }
                return std::string();
            },
            ""))
        ->type_name("TIME");
}

// A time between entries: 0 (as fast as the board answers), or one the stamps can tell apart.
CLI::Option* add_interval(CLI::App& command, const std::string& name, double& value,
                          const std::string& help) {
    // This check is added after the range check of add_seconds and so runs after it. Text that is
    // no number has been refused by then, which is why the result of the conversion below is not
    // looked at.
    return add_seconds(command, name, value, help, kMaxDelaySeconds)
        ->check(CLI::Validator(
            [](std::string& text) {
                double seconds = 0;
                CLI::detail::lexical_cast(text, seconds);
                if (seconds > 0 && seconds < kShortestInterval) {
                    return std::string("must be 0 or at least 1ms: the stamps count milliseconds");
                }
                return std::string();
            },
            ""));
}

// watch counts readings over an interval, log lines over a delay: each command takes the
// other's words as its own, so that a user need not remember which is which.
std::vector<std::string> with_own_words(const CLI::App& app, int argc, const char* const* argv) {
    static const std::map<std::string, std::map<std::string, std::string>> own_words{
        {"log", {{"--interval", "--delay"}, {"--count", "--max-lines"}}},
        {"watch", {{"--delay", "--interval"}, {"--max-lines", "--count"}}},
        {"serve", {{"--delay", "--interval"}}},
    };
    // The common options that take a value, whose value is no command's name.
    std::vector<std::string> options_with_values;
    // Read from the declared options, so a new common option with a value is covered without a
    // change here. Flags expect no value and are left out. CLI11 gives long names without their
    // dashes, hence the prefix added below.
    for (const CLI::Option* option : app.get_options(
             [](const CLI::Option* option) { return option->get_items_expected_min() > 0; })) {
        for (const std::string& name : option->get_lnames()) {
            options_with_values.push_back("--" + name);
        }
    }
    std::vector<std::string> words(argv, argv + argc);
    const std::map<std::string, std::string>* words_of_command = nullptr;
    // Starts at 1 to pass over the program's name. Until the command is found, words are only
    // skipped; after that, its options are renamed in place.
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::string& word = words[i];
        if (words_of_command == nullptr) {
            // In "--port 1-2 log --interval 5" the word 1-2 is passed over here; otherwise it
            // would look like an unlisted command and end the search before log is seen. The form
            // --port=1-2 does not match, and needs no skip, as its value is in the same word.
            if (std::find(options_with_values.begin(), options_with_values.end(), word) !=
                options_with_values.end()) {
                ++i;  // its value
            } else if (const auto found = own_words.find(word); found != own_words.end()) {
                words_of_command = &found->second;
            } else if (!word.starts_with("-")) {
                break;  // another command
            }
            continue;
        }
        // What follows a bare -- is positional, so a file that happens to be called --interval
        // keeps its name.
        if (word == "--") {
            break;
        }
        // Only the part before = is looked up and the rest is put back: --interval=5 splits into
        // --interval and =5 and becomes --delay=5. Without an = the whole word is the name.
        const std::string name = word.substr(0, word.find('='));
        if (const auto found = words_of_command->find(name); found != words_of_command->end()) {
            word = found->second + word.substr(name.size());
        }
    }
    return words;
}

// True when `name` ends in `ending`, in any case.
bool ends_in(std::string name, std::string_view ending) {
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which bytes outside ASCII can have.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.ends_with(ending);
}

// The log's format: as asked, or else from the name's ending. Names that cannot be a log are
// refused here, before the board is touched.
LogFormat log_format_of(const std::string& file, const std::string& asked) {
    // The name is checked even when a format was asked for, so --format csv does not let an empty
    // name or - through.
    if (file.empty()) {
        throw CLI::ValidationError("FILE", "the log file's name is empty");
    }
    if (file == "-") {
        throw CLI::ValidationError(
            "FILE", "a log goes to a file; for readings on standard output use 'ombrax-cli watch'");
    }
    // An explicit format wins over the ending: data.csv with --format xls is written as xls. The
    // option's own check has limited the value to the two names, so whatever is not csv is xls.
    if (!asked.empty()) {
        return asked == "csv" ? LogFormat::csv : LogFormat::xls;
    }
    if (ends_in(file, ".csv")) {
        return LogFormat::csv;
    }
    if (ends_in(file, ".xls")) {
        return LogFormat::xls;
    }
    throw CLI::ValidationError("--format", "cannot tell the format from the name " + file +
                                               ": give --format xls or --format csv");
}

// The commands --help lists, in its order, joined by `separator` and the last by `last`.
std::string listed_commands(const CLI::App& app, const std::string& separator,
                            const std::string& last) {
    // An empty group is how CLI11 hides a command from the help, and the filter follows the same
    // rule.
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands(
             [](const CLI::App* command) { return !command->get_group().empty(); })) {
        names.push_back(command->get_name());
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With ", " and " or ", three names a, b, c give "a, b or c". The first name takes no
        // joiner, so a single name stands alone.
        text += (i == 0 ? "" : i + 1 == names.size() ? last : separator) + names[i];
    }
    return text;
}

// The first word that no command or option takes, as the user typed it.
std::string first_unknown_word(const CLI::App& app, const std::vector<std::string>& words) {
    // CLI11 keeps leftovers separately for the program and for the command that was parsed, so
    // both lists are gathered. Their order need not be that of the command line, which is why the
    // words themselves are walked below.
    std::vector<std::string> extras = app.remaining();
    for (const CLI::App* command : app.get_subcommands()) {
        const std::vector<std::string> more = command->remaining();
        extras.insert(extras.end(), more.begin(), more.end());
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (std::find(extras.begin(), extras.end(), words[i]) == extras.end()) {
            continue;
        }
        const std::string& word = words[i];
        if (word.starts_with("-")) {
            // The value is cut off: --colour=red is reported as --colour.
            return "unknown option " + word.substr(0, word.find('='));
        }
        // No command was parsed, so a stray word can only have been meant as one. After a command,
        // the same word is an argument too many.
        if (app.get_subcommands().empty()) {
            return "unknown command " + word + " (commands: " + listed_commands(app, ", ", ", ") +
                   ")";
        }
        return "unexpected argument " + word;
    }
    // Reached when no leftover equals a whole word of the command line.
    return "unexpected arguments";
}

// The broker's address and the MQTT settings that go with it.
void read_mqtt_options(const std::string& broker, bool listens, CliOptions& options) {
    // Where the host ends: after its brackets ([IPv6]), or at the one colon of HOST:PORT (a bare
    // IPv6 address has several and no port).
    std::size_t host_end = std::string::npos;
    // Examples: [::1]:8883 gives host ::1 and host_end 5, the place of the colon before the port;
    // broker:1883 gives host broker and host_end 6; a bare ::1 has two colons, so it is all host
    // and host_end stays npos.
    std::string host = broker;
    if (broker.starts_with('[')) {
        host_end = broker.find(']');
        if (host_end == std::string::npos) {
            throw CLI::ValidationError("--mqtt",
                                       "give the broker as HOST, HOST:PORT or [IPv6]:PORT");
        }
        host = broker.substr(1, host_end - 1);
        ++host_end;
    } else if (std::count(broker.begin(), broker.end(), ':') == 1) {
        host_end = broker.find(':');
        host = broker.substr(0, host_end);
    }
    // False for [::1], where host_end equals the length: mqtt_port then keeps what it held, so
    // that the absence of a port can be told from a given one. Anything but a colon after the
    // bracket, as in [::1]x, is refused.
    if (host_end != std::string::npos && host_end < broker.size()) {
        int port = 0;
        if (broker[host_end] != ':' ||
            !CLI::detail::lexical_cast(broker.substr(host_end + 1), port) || port < 1 ||
            port > 65535) {
            throw CLI::ValidationError("--mqtt", "the port must be a number from 1 to 65535");
        }
        options.mqtt_port = port;
    }
    // Catches forms such as :1883 and [], whose host part is empty although the rest could be
    // read.
    if (host.empty()) {
        throw CLI::ValidationError("--mqtt", "give the broker as HOST or HOST:PORT");
    }
    options.mqtt_host = host;
    // options.listen holds the default address from before the parse, so it alone does not show
    // whether --listen was given. The caller passes that in, and clearing the address also skips
    // its check later.
    if (!listens) {
        options.listen.clear();  // MQTT alone: no HTTP
    }
    // add_seconds accepts any time from 0 up, so the lower bound of this option has to be enforced
    // here.
    if (options.mqtt_keepalive < 5) {
        throw CLI::ValidationError("--mqtt-keepalive", "must be 5 s or more");
    }
    if (!options.mqtt_host_id.empty() && !mqtt_messages::topic_level(options.mqtt_host_id)) {
        throw CLI::ValidationError("--mqtt-host-id",
                                   "must be one topic level: no /, + or #, no control characters");
    }
    if (options.mqtt_discovery_cleanup && !options.mqtt_discovery) {
        throw CLI::ValidationError("--mqtt-discovery-cleanup", "needs --mqtt-discovery");
    }
}

const char* const kFooter =
    "TIME is in seconds, or a number with a unit: 250ms, 30s, 10m, 12h, 7d.\n"
    "\n"
    "Exit status: 0 ok (also after SIGINT or SIGTERM ended watch, log or serve); 1 the board\n"
    "failed, or the MQTT broker refused the credentials (one line on standard error names the\n"
    "cause); 2 usage error; 3 the log file or standard output cannot be written, or serve\n"
    "cannot listen or use its MQTT files (the cause is named); 128 + the signal's number when\n"
    "SIGINT or SIGTERM ended list, read or the firmware load. Nothing half-written is left in\n"
    "the log.";

}  // namespace

// Returns options together with kExitOk, or no options and the status to end with after the text
// has been written to `out` or `err`. CLI11 holds references to the bound variables, so the locals
// declared along the way must outlive the call to parse.
ParsedCommandLine parse_command_line(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err) {
    CliOptions options;
    CLI::App app{"Reads and logs the Ombrix temperature sensor on its USB evaluation board.",
                 kProgram};
    app.set_version_flag("--version", OMBRAX_VERSION, "Print the version and exit");
    // At most one; none is reported below, after any unknown word, which says more.
    app.require_subcommand(0, 1);
    app.get_formatter()->column_width(34);
    app.footer(kFooter);

    std::string board = "usb";
    app.add_option("--board", board, "usb (the real board, default) or sim (simulated)")
        ->check(one_of({"usb", "sim"}))
        ->type_name("usb|sim");
    app.add_option("--sim-script", options.sim_script,
                   "Scripted answers for the simulated board (implies --board sim)")
        ->check(quiet(CLI::ExistingFile))
        ->type_name("FILE");
    // The option fills a vector, and CLI11 would let one --port go on taking the words after it.
    // Limited to one value each time, "--port 1-2 log" leaves log to be read as the command.
    app.add_option("--port", options.ports,
                   "The board at this USB port path (as 'list' shows it), when there are several "
                   "(serve: may be given again for more boards)")
        ->type_name("PATH")
        ->allow_extra_args(false);
    app.add_option("--firmware", options.firmware,
                   "Firmware to load into a bare board (default: OmbrixFW.hex beside the program)")
        ->check(quiet(CLI::ExistingFile))
        ->type_name("FILE");
    std::string mode = "monitoring";
    app.add_option("--mode", mode, "Conversion mode of the reads (default: monitoring)")
        ->check(one_of({"monitoring", "power-down"}))
        ->type_name("monitoring|power-down");

    CLI::App* list = app.add_subcommand("list", "List the boards on the USB bus, one a line");
    CLI::App* read = app.add_subcommand("read", "Read the temperature once");
    CLI::App* watch = app.add_subcommand("watch", "Print a reading every interval, one a line");
    CLI::App* log = app.add_subcommand("log", "Append time-stamped readings to a log file");
    CLI::App* export_command =
        app.add_subcommand("export", "Write a log as a spreadsheet workbook (.xlsx)");
    CLI::App* serve = app.add_subcommand(
        "serve", "Serve every board's readings to Prometheus (/metrics) and over MQTT");
    for (CLI::App* command : {list, read, watch, log, export_command, serve}) {
        command->fallthrough();  // the common options may follow the command as well
    }
    // The command is declared in either case, so its name still parses. The empty group also takes
    // it out of the command list in error messages.
    if (!OMBRAX_HAVE_SERVE) {
        // Not in the help of a build without its libraries; given, it says so when it runs.
        serve->group("");
    }

    add_interval(*watch, "--interval", options.interval,
                 "Time between readings (default: 1 s; 0: as fast as the board answers; also "
                 "--delay)");
    std::int64_t count = 0;
    watch->add_option("--count", count, "Stop after this many readings (also --max-lines)")
        ->check(whole_number_from(1))
        ->type_name("N");
    double watch_duration = 0;
    add_seconds(*watch, "--duration", watch_duration, "Stop after this time", kMaxDurationSeconds);
    std::string watch_format = "text";
    watch->add_option("--format", watch_format, "Output format (default: text)")
        ->check(one_of({"text", "tsv", "csv", "jsonl"}))
        ->type_name("text|tsv|csv|jsonl");

    // options.log_file is bound here, to export's log and to serve's --log. At most one command is
    // accepted in a run, so they do not overwrite each other.
    log->add_option("file", options.log_file, "The log file (created when missing)")
        ->required()
        ->type_name("FILE");
    // Held apart because --interval of watch is bound straight to options.interval; the value is
    // copied over only when log is the chosen command.
    double delay = 1.0;
    add_interval(*log, "--delay", delay,
                 "Time between entries (default: 1 s; 0: as fast as the board answers; also "
                 "--interval)");
    double log_duration = 0;
    add_seconds(*log, "--duration", log_duration, "Stop after this time", kMaxDurationSeconds);
    std::int64_t max_lines = 0;
    log->add_option("--max-lines", max_lines, "Stop after this many entries (also --count)")
        ->check(whole_number_from(0))
        ->type_name("N");
    std::string log_format;
    log->add_option("--format", log_format,
                    "xls (the window program's tab-separated log) or csv; default: from the "
                    "file's name (.xls or .csv)")
        ->check(one_of({"xls", "csv"}))
        ->type_name("xls|csv");
    // Export reads a log, so the file must exist already; the log command's own file has no such
    // check because it may be created.
    export_command->add_option("log", options.log_file, "The log: tab-separated (.xls) or CSV")
        ->required()
        ->check(quiet(CLI::ExistingFile))
        ->type_name("LOG");
    export_command->add_option("workbook", options.workbook, "The workbook to write")
        ->required()
        ->type_name("OUT.xlsx");
    export_command
        ->add_option("--date", options.run_dates,
                     "A tab-separated log's date of the first entry of each run with entries, "
                     "once a run, in order (its rows hold times of day only)")
        ->type_name("YYYY-MM-DD")
        ->allow_extra_args(false);
    // Set before the parse, so the default stays in place unless --listen replaces it or MQTT
    // settings clear it.
    options.listen = std::string(kDefaultListen);
    serve
        ->add_option("--listen", options.listen,
                     "Address and port of the metrics (default: " + std::string(kDefaultListen) +
                         "; port 0: any free one; another address than 127.x or [::1] lets "
                         "other machines read them)")
        ->type_name("HOST:PORT");
    double serve_interval = 1.0;
    add_interval(*serve, "--interval", serve_interval,
                 "Time between reads of each board (default: 1 s; 0: as fast as it answers; "
                 "also --delay)");
    serve
        ->add_option("--log", options.log_file,
                     "Also log every reading, as 'log' does; with several boards (or without "
                     "--port) one file each, the board's port added to the name: "
                     "lab-1-2.4.csv")
        ->type_name("FILE");
    std::string mqtt;
    serve
        ->add_option("--mqtt", mqtt,
                     "Also publish every reading to this MQTT broker (port default 1883, 8883 "
                     "with --mqtt-cafile); without --listen, no HTTP")
        ->type_name("HOST[:PORT]");
    serve
        ->add_option("--mqtt-host-id", options.mqtt_host_id,
                     "This machine's level in the topics (default: its host name)")
        ->type_name("NAME");
    serve->add_option("--mqtt-qos", options.mqtt_qos, "QoS of the readings (default: 0)")
        ->check(quiet(CLI::IsMember({0, 1})))
        ->type_name("0|1");
    add_seconds(*serve, "--mqtt-keepalive", options.mqtt_keepalive,
                "Keep-alive of the connection; the broker sends the last will (\"offline\") "
                "after 1.5 times it without an answer (default: 30 s, at least 5 s)",
                kMaxDelaySeconds);
    serve->add_flag("--mqtt-discovery", options.mqtt_discovery,
                    "Announce each board to Home Assistant (retained discovery configs)");
    serve->add_flag("--mqtt-discovery-cleanup", options.mqtt_discovery_cleanup,
                    "Remove the discovery configs at a clean exit");
    serve
        ->add_option("--mqtt-credentials", options.mqtt_credentials,
                     "A file holding user:password on one line, that others cannot read")
        ->type_name("FILE");
    serve
        ->add_option("--mqtt-cafile", options.mqtt_cafile,
                     "Use TLS, with the broker's certificate checked against this CA file")
        ->check(quiet(CLI::ExistingFile))
        ->type_name("FILE");
    std::string serve_log_format;
    serve->add_option("--format", serve_log_format, "The log's format, as for 'log'")
        ->check(one_of({"xls", "csv"}))
        ->type_name("xls|csv");
    for (CLI::App* command : {watch, log, export_command, serve}) {
        command->get_formatter()->column_width(34);
    }

    // Comes after the declarations, since the rewriting asks `app` which options take a value.
    const std::vector<std::string> words = with_own_words(app, argc, argv);
    // These pointers lead into the strings of `words`, which must be neither changed nor destroyed
    // before the parse is done. The same words serve again to name an unknown one.
    std::vector<const char*> word_pointers;
    word_pointers.reserve(words.size());
    for (const std::string& word : words) {
        word_pointers.push_back(word.c_str());
    }
    try {
        app.parse(static_cast<int>(word_pointers.size()), word_pointers.data());
        options.board = board == "sim" ? CliOptions::BoardKind::sim : CliOptions::BoardKind::usb;
        // A script selects the simulated board by itself. The default text is also "usb", so the
        // count is what tells a typed --board usb, which contradicts the script, from no --board
        // at all.
        if (!options.sim_script.empty()) {
            if (app.count("--board") > 0 && options.board != CliOptions::BoardKind::sim) {
                throw CLI::ValidationError("--sim-script",
                                           "needs the simulated board (--board sim)");
            }
            options.board = CliOptions::BoardKind::sim;
        }
        if (options.ports.size() > 1 && !serve->parsed()) {
            throw CLI::ValidationError("--port", "names one board; only serve takes several");
        }
        options.port = options.ports.empty() ? std::string() : options.ports.front();
        // Tested after the script has had its effect on the board kind, so --sim-script together
        // with --port is refused as well as --board sim with --port.
        if (!options.port.empty() && options.board == CliOptions::BoardKind::sim) {
            throw CLI::ValidationError("--port",
                                       "chooses between USB boards, not the simulated one");
        }
        if (app.get_subcommands().empty()) {
            // CLI11 adds " is required" to this text, which is why it starts as the subject of a
            // sentence.
            throw CLI::RequiredError("a command: " + listed_commands(app, ", ", " or "));
        }
        if (log->parsed()) {
            options.log_format = log_format_of(options.log_file, log_format);
        }
        if (serve->parsed()) {
            // The MQTT settings are read before the listen address is checked, because a broker
            // without --listen empties that address.
            if (serve->count("--mqtt") > 0) {
                read_mqtt_options(mqtt, serve->count("--listen") > 0, options);
            } else {
                // Counts what was typed rather than comparing values, so a setting repeated at its
                // default, such as --mqtt-qos 0, is still refused without a broker.
                for (const char* name :
                     {"--mqtt-host-id", "--mqtt-qos", "--mqtt-keepalive", "--mqtt-discovery",
                      "--mqtt-discovery-cleanup", "--mqtt-credentials", "--mqtt-cafile"}) {
                    if (serve->count(name) > 0) {
                        throw CLI::ValidationError(name, "is an MQTT setting: give --mqtt HOST");
                    }
                }
            }
            std::string error;
            // Parsed only to report a bad address as a usage error now; the options carry the text
            // on, not the parsed result.
            if (!options.listen.empty() && !ListenAddress::parse(options.listen, error)) {
                throw CLI::ValidationError("--listen", error);
            }
            if (!options.log_file.empty()) {
                options.log_format = log_format_of(options.log_file, serve_log_format);
            } else if (!serve_log_format.empty()) {
                // serve has no log unless asked for one, so a format alone would have no effect
                // and is refused.
                throw CLI::ValidationError("--format", "is the format of a log: give --log FILE");
            }
        }
        if (export_command->parsed() && !ends_in(options.workbook, ".xlsx")) {
            throw CLI::ValidationError("OUT.xlsx", "the workbook's name must end in .xlsx");
        }
    } catch (const CLI::CallForHelp&) {
        // When a command was given before --help, CLI11 returns that command's help instead of the
        // program's.
        std::string help = app.help();
        if (!help.empty() && help.back() != '\n') {
            help += '\n';
        }
        out << help;
        return {std::nullopt, kExitOk};
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return {std::nullopt, kExitOk};
    } catch (const CLI::CallForVersion&) {
        out << kProgram << ' ' << OMBRAX_VERSION << '\n';
        return {std::nullopt, kExitOk};
    } catch (const CLI::ExtrasError&) {
        // ExtrasError is a ParseError too, so this handler has to stand before the general one, or
        // the unknown word would be reported in CLI11's own wording.
        err << kProgram << ": " << first_unknown_word(app, words) << " (see '" << kProgram
            << " --help')\n";
        return {std::nullopt, kExitUsage};
    } catch (const CLI::ParseError& error) {
        err << kProgram << ": " << error.what() << " (see '" << kProgram << " --help')\n";
        return {std::nullopt, kExitUsage};
    }

    options.power_down = mode == "power-down";
    if (list->parsed()) {
        options.command = CliOptions::Command::list;
    } else if (read->parsed()) {
        options.command = CliOptions::Command::read;
    } else if (watch->parsed()) {
        options.command = CliOptions::Command::watch;
        const std::map<std::string, CliOptions::WatchFormat> formats{
            {"text", CliOptions::WatchFormat::text},
            {"tsv", CliOptions::WatchFormat::tsv},
            {"csv", CliOptions::WatchFormat::csv},
            {"jsonl", CliOptions::WatchFormat::jsonl}};
        // at() finds its key because the option's check accepts the same four names. A new format
        // has to be added in both places, or at() throws outside the handlers above.
        options.watch_format = formats.at(watch_format);
        // The count of uses separates a limit that was given from the zero the local starts with;
        // without --count, options.count is left untouched.
        if (watch->count("--count") > 0) {
            options.count = count;
        }
        if (watch->count("--duration") > 0) {
            options.duration = watch_duration;
        }
    } else if (export_command->parsed()) {
        options.command = CliOptions::Command::export_workbook;
    } else if (serve->parsed()) {
        options.command = CliOptions::Command::serve;
        options.interval = serve_interval;
    } else {
        // Log is what remains once the other five commands are ruled out. A new command needs its
        // own branch above, or it would run as log.
        options.command = CliOptions::Command::log;
        options.interval = delay;
        if (log->count("--max-lines") > 0) {
            options.count = max_lines;
        }
        if (log->count("--duration") > 0) {
            options.duration = log_duration;
        }
    }
    return {options, kExitOk};
}

}  // namespace ombrax
