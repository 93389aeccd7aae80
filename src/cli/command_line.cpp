/*
 * Turns the command line into a ParsedCommandLine: the global options, the chosen command and an
 * exit status. The global options and the commands are registered with a CLI11 app first; then the
 * words pass through with_own_words, the parser, and last the checks that need to know the chosen
 * command. Errors from the parser and from those checks are both thrown as CLI11 exceptions and
 * meet in one try block, which turns them into a message on `err` and kExitUsage. The help's
 * footer is put together here too and changes with whether this build has a command for several
 * boards.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "board/simulated_board.h"
#include "cli/diagnostics.h"
#include "cli/option_kinds.h"
#include "common/calibration.h"
#include "common/temperature_unit.h"

namespace ombrax {

namespace {

// The width of the help's first column, in which the longest option names fit.
constexpr std::size_t kHelpColumn = 34;

using OwnWords = std::map<std::string, std::map<std::string, std::string>>;

// The words with each command's own words for the others' options put in (see
// CliCommand::own_words).
std::vector<std::string> with_own_words(const CLI::App& app, const OwnWords& own_words, int argc,
                                        const char* const* argv) {
    // The global options that take a value, whose value is no command's name.
    std::vector<std::string> options_with_values;
    // Only the form with a separate value, `--port 1-1`, needs this list: in `--port=1-1` the
    // value is part of a word that starts with a dash and is passed over anyway. Flags such as
    // --version expect no value and are filtered out.
    for (const CLI::Option* option : app.get_options(
             [](const CLI::Option* option) { return option->get_items_expected_min() > 0; })) {
        for (const std::string& name : option->get_lnames()) {
            options_with_values.push_back("--" + name);
        }
    }
    std::vector<std::string> words(argv, argv + argc);
    // Null until the command's name is met, then points into `own_words` at that command's
    // replacements. Commands without words of their own have no entry there, so meeting one ends
    // the search with nothing replaced.
    const std::map<std::string, std::string>* words_of_command = nullptr;
    for (std::size_t i = 1; i < words.size(); ++i) {
        std::string& word = words[i];
        if (words_of_command == nullptr) {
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
        // After `--` the rest are positional arguments, not options, so they stay as they are.
        if (word == "--") {
            break;
        }
        // Cut at '=' so that an attached value survives: where --a stands for --b, `--a=5` becomes
        // `--b=5`. Without a '=' the name is the whole word.
        const std::string name = word.substr(0, word.find('='));
        if (const auto found = words_of_command->find(name); found != words_of_command->end()) {
            word = found->second + word.substr(name.size());
        }
    }
    return words;
}

// The commands --help lists, in its order, joined by `separator` and the last by `last`.
std::string listed_commands(const CLI::App& app, const std::string& separator,
                            const std::string& last) {
    std::vector<std::string> names;
    // With a filter, get_subcommands looks through all the registered commands; without one it
    // gives only those parsed. An empty group is how CLI11 keeps a command out of the help, so
    // such a command is left out here too.
    for (const CLI::App* command : app.get_subcommands(
             [](const CLI::App* command) { return !command->get_group().empty(); })) {
        names.push_back(command->get_name());
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With ", " and " or ", three names give "a, b or c" and two give "a or b": `last` wins
        // over `separator` before the final name.
        text += (i == 0 ? "" : i + 1 == names.size() ? last : separator) + names[i];
    }
    return text;
}

// The first word that no command or option takes, as the user typed it.
std::string first_unknown_word(const CLI::App& app, const std::vector<std::string>& words) {
    // The app and the parsed command each keep their own leftovers, and joining them loses the
    // order of the command line. The walk over `words` below restores it, so the error names the
    // leftmost one.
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
            return "unknown option " + word.substr(0, word.find('='));
        }
        // No parsed command means that this word stood where a command's name belongs, so the
        // error lists the names. After a command, the same word is just one argument too many.
        if (app.get_subcommands().empty()) {
            return "unknown command " + word + " (commands: " + listed_commands(app, ", ", ", ") +
                   ")";
        }
        return "unexpected argument " + word;
    }
    return "unexpected arguments";
}

// The help's own lines are this wide at most, as a terminal of 100 columns shows them.
constexpr std::size_t kFooterWidth = 91;

// `text` broken into lines of at most `width` characters at its spaces (a paragraph break kept).
std::string wrapped(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t line_length = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n') {
            out += '\n';
            line_length = 0;
            ++at;
            continue;
        }
        // Without a further space or newline, find_first_of gives npos and the minimum makes the
        // word end with the text.
        const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
        const std::size_t length = end - at;
        // The 1 is the space before the word: at width 10, "abcd" and "efghij" need 4 + 1 + 6 = 11
        // and are parted. A word longer than the width goes alone on its line, since an empty line
        // is never broken again.
        if (line_length > 0 && line_length + 1 + length > width) {
            out += '\n';
            line_length = 0;
        } else if (line_length > 0) {
            out += ' ';
            ++line_length;
        }
        out.append(text, at, length);
        line_length += length;
        // Steps over a single space but leaves a newline in place, for the branch at the top of
        // the loop to copy and to reset the line length.
        at = end < text.size() && text[end] == ' ' ? end + 1 : end;
    }
    return out;
}

// The help's end: the exit statuses as this build has them, serve's only where it is built and
// the stops as the system makes them (signals, or the console's Ctrl+C on Windows).
std::string help_footer(bool with_serve) {
#ifdef _WIN32
    const std::string stop = "Ctrl+C";
    const std::string stopped_status = "0xC000013A (as Windows ends a program on Ctrl+C)";
#else
    const std::string stop = "SIGINT or SIGTERM";
    const std::string stopped_status = "128 + the signal's number";
#endif
    // The statuses are spelled out as digits in this text, so a change to the exit status
    // constants has to be made here by hand as well. The blank line after the first sentence
    // survives wrapped().
    std::string text = "TIME is in seconds, or a number with a unit: 250ms, 30s, 10m, 12h, 7d.\n\n";
    text += "Exit status: 0 ok (also after " + stop + " ended watch" +
            (with_serve ? ", log or serve" : " or log") +
            "); 1 the board failed (for watch and log, which go on through faults: an outage cost "
            "entries)";
    if (with_serve) {
        text += ", or the MQTT broker refused the credentials";
    }
    text +=
        " (one line on standard error names the cause); 2 usage error; 3 the log file or "
        "standard output cannot be written (a closed pipe too)";
    if (with_serve) {
        text += ", or serve cannot listen, use its MQTT files or write an entry of its log";
    }
    text += " (the cause is named); " + stopped_status + " when " + stop +
            " ended list, read or the firmware load. Nothing half-written is left in the log.";
    return text;
}

// The global options, bound to `options`; the mode is read from `mode` after the parse.
void add_global_options(CLI::App& app, GlobalOptions& options, std::string& board,
                        std::string& mode, bool with_serve) {
    app.add_option("--board", board, "usb (the real board, default) or sim (simulated)")
        ->check(one_of({"usb", "sim"}))
        ->type_name("usb|sim");
    app.add_option("--sim-script", options.sim_script,
                   "Scripted answers for the simulated board (implies --board sim); a folder: "
                   "each named board's script is the file of its name in it")
        ->check(existing_path())
        ->type_name("FILE|FOLDER");
    // As a list, the option would by default go on taking words: `--port 1-1 read` would swallow
    // the command as a second port. With allow_extra_args(false) each --port takes one value, and
    // repeating it adds another.
    app.add_option("--port", options.ports,
                   std::string("The board at this USB port path (as 'list' shows it), when there "
                               "are several; with --board sim, a simulated board of that name") +
                       (with_serve ? " (serve: may be given again for more boards)" : ""))
        ->type_name("PATH")
        ->allow_extra_args(false);
    app.add_option("--firmware", options.firmware,
                   "Firmware to load into a bare board (default: OmbrixFW.hex beside the program)")
        ->check(existing_file())
        ->type_name("FILE");
    app.add_option("--mode", mode, "Conversion mode of the reads (default: monitoring)")
        ->check(one_of({"monitoring", "power-down"}))
        ->type_name("monitoring|power-down");
    app.add_option("--unit", options.unit_name,
                   "The unit temperatures are shown and written in: C (default), F or K")
        ->check(one_of({"C", "F", "K", "c", "f", "k"}))
        ->type_name("C|F|K");
    app.add_option("--calibration", options.calibration_text,
                   "Correct the board's readings to a reference's: SENSOR=REFERENCE at one point "
                   "(an offset) or two (a line), in \u00B0C, as 25=25.3,80=80.1")
        ->check(CLI::Validator(
            [](std::string& text) {
                // A validator reports success with an empty string and failure with the message to
                // show. The parsed result is dropped here; check_global_options parses the text
                // again to keep it.
                std::string error;
                return Calibration::parse(text, error) ? std::string() : error;
            },
            ""))
        ->type_name("S=R[,S=R]");
}

// The checks of the global options with the command chosen, if any.
void check_global_options(const CLI::App& app, const CliCommand* command, const std::string& board,
                          GlobalOptions& options) {
    options.board = board == "sim" ? GlobalOptions::BoardKind::sim : GlobalOptions::BoardKind::usb;
    // A script alone switches to the simulated board. Because `board` starts as "usb", only the
    // count tells an explicit `--board usb`, which contradicts the script, from the default.
    if (!options.sim_script.empty()) {
        if (app.count("--board") > 0 && options.board != GlobalOptions::BoardKind::sim) {
            throw CLI::ValidationError("--sim-script", "needs the simulated board (--board sim)");
        }
        options.board = GlobalOptions::BoardKind::sim;
    }
    // Without a command several ports are refused too, so this error comes before the one about
    // the missing command.
    if (options.ports.size() > 1 && (command == nullptr || !command->takes_several_boards())) {
        throw CLI::ValidationError("--port", "names one board; only serve takes several");
    }
    if (options.board == GlobalOptions::BoardKind::sim) {
        // A simulated board's name goes into file names and topics: a plain word.
        for (const std::string& name : options.ports) {
            if (!SimulatedBoard::valid_name(name)) {
                throw CLI::ValidationError(
                    "--port", "'" + name +
                                  "' is no simulated board's name: letters, digits, '.', '_' "
                                  "and '-', beginning with a letter or digit, at most 64");
            }
        }
        // A set drops duplicates, so "a" given twice leaves one name against two ports.
        if (std::set<std::string>(options.ports.begin(), options.ports.end()).size() !=
            options.ports.size()) {
            throw CLI::ValidationError("--port", "names a simulated board twice");
        }
    }
    // For --unit and --calibration a missing command is let through, as the caller reports it
    // right after these checks.
    if (!options.unit_name.empty()) {
        if (command != nullptr && !command->shows_temperatures()) {
            throw CLI::ValidationError("--unit", "is for commands that show temperatures");
        }
        // Dereferenced without a test because the check on --unit lets only C, F and K through, in
        // either case. A name added there must be known to temperature_unit_named too.
        options.scale.unit = *temperature_unit_named(options.unit_name);
    }
    if (!options.calibration_text.empty()) {
        if (command != nullptr && !command->reads_the_board()) {
            throw CLI::ValidationError("--calibration",
                                       "corrects the board's readings: give it to read, watch, "
                                       "log or serve");
        }
        // Not looked at afterwards: the validator on --calibration has already refused text that
        // does not parse.
        std::string error;
        options.scale.calibration = Calibration::parse(options.calibration_text, error);
    }
}

}  // namespace

// Registers everything, parses, then checks, in that order. Each early return leaves `command`
// null, and the status stays kExitOk for help and the version.
ParsedCommandLine parse_command_line(const CliCommands& commands, int argc, const char* const* argv,
                                     std::ostream& out, std::ostream& err) {
    const std::string program(kProgramName);
    ParsedCommandLine parsed;
    CLI::App app{"Reads and logs the Ombrix temperature sensor on its USB evaluation board.",
                 program};
    app.set_version_flag("--version", OMBRAX_VERSION, "Print the version and exit");
    // At most one; none is reported below, after any unknown word, which says more.
    app.require_subcommand(0, 1);
    app.get_formatter()->column_width(kHelpColumn);
    // Serve, where the build has it.
    const bool with_serve = std::any_of(commands.begin(), commands.end(), [](const auto& command) {
        return command->takes_several_boards() && command->in_this_build();
    });
    app.footer(wrapped(help_footer(with_serve), kFooterWidth));
    // CLI11 keeps references to these two and writes to them during the parse, so they must live
    // until it is over. An option not given leaves the default set here.
    std::string board = "usb";
    std::string mode = "monitoring";
    add_global_options(app, parsed.global, board, mode, with_serve);

    OwnWords own_words;
    std::vector<std::pair<CLI::App*, CliCommand*>> subcommands;
    for (const auto& command : commands) {
        CLI::App& subcommand = command->add_to(app);
        subcommand.fallthrough();  // the global options may follow the command as well
        for (const auto& [word, own] : command->own_words()) {
            own_words[subcommand.get_name()][word] = own;
        }
        subcommands.emplace_back(&subcommand, command.get());
    }

    // Has to come after the global options and all the commands are added, as it reads the app's
    // options and the filled `own_words`.
    const std::vector<std::string> words = with_own_words(app, own_words, argc, argv);
    // These pointers lead into the strings of `words`, which must stay unchanged until the parse
    // is done.
    std::vector<const char*> word_pointers;
    word_pointers.reserve(words.size());
    for (const std::string& word : words) {
        word_pointers.push_back(word.c_str());
    }
    CliCommand* chosen = nullptr;
    // Help, version and leftover words are exceptions derived from CLI::ParseError, so their
    // handlers must stand before the general one, or it would report them as plain errors.
    try {
        app.parse(static_cast<int>(word_pointers.size()), word_pointers.data());
        // At most one can match, as require_subcommand(0, 1) allows no second command.
        for (const auto& [subcommand, command] : subcommands) {
            if (subcommand->parsed()) {
                chosen = command;
            }
        }
        // Runs before the command's own check, which is handed the global options with board, unit
        // and calibration already settled.
        check_global_options(app, chosen, board, parsed.global);
        if (chosen == nullptr) {
            throw CLI::RequiredError("a command: " + listed_commands(app, ", ", " or "));
        }
        chosen->check(parsed.global);
    } catch (const CLI::CallForHelp&) {
        // Once a command has been parsed, CLI11 gives that command's help instead of the app's, so
        // `read --help` describes read.
        std::string help = app.help();
        if (!help.empty() && help.back() != '\n') {
            help += '\n';
        }
        out << help;
        return parsed;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return parsed;
    } catch (const CLI::CallForVersion&) {
        out << program << ' ' << OMBRAX_VERSION << '\n';
        return parsed;
    } catch (const CLI::ExtrasError&) {
        tell(err, first_unknown_word(app, words) + " (see '" + program + " --help')");
        parsed.exit_status = kExitUsage;
        return parsed;
    } catch (const CLI::ParseError& error) {
        tell(err, std::string(error.what()) + " (see '" + program + " --help')");
        parsed.exit_status = kExitUsage;
        return parsed;
    }
    // `mode` is a local string, so its meaning is carried over here, on the successful path only.
    parsed.global.power_down = mode == "power-down";
    // A borrowed pointer: the object belongs to `commands`, which must outlive the result.
    parsed.command = chosen;
    return parsed;
}

}  // namespace ombrax
