/*
 * Runs word lists through parse_command_line with the program's real command table and checks
 * which command was chosen, its typed options, the global options, the exit status and the text on
 * both streams. The parse helper makes a new table for each call and returns it inside the Outcome
 * with the results, and options() then reaches the chosen command's own settings. Most checks are
 * tables of cases walked in a loop; some also read the help text itself for its wording and
 * layout. The tests stop at the parsed result and run no command.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli_command_table.h"
#include "cli/commands/log_command.h"
#include "cli/commands/watch_command.h"
#include "cli/serve/http/listen_address.h"
#include "cli/serve/serve_command.h"
#include "cli/serve/serving.h"
#include "logging/log_format.h"

namespace ombrax {

namespace {

// The chosen command is held in `parsed` as a plain pointer, so the table it was chosen from is
// kept beside it. A pointer got from options() leads into that command and must not be used after
// the Outcome is gone.
struct Outcome {
    CliCommands commands;
    ParsedCommandLine parsed;
    std::string out;
    std::string err;

    // The options of the command chosen, which must be a `Command`; none when another (or none)
    // was chosen.
    template <typename Command>
    const auto* options() const {
        // A dynamic_cast of a null pointer gives null, so a refused command line needs no check of
        // its own here. Callers assert the result before they dereference it.
        const auto* command = dynamic_cast<const Command*>(parsed.command);
        return command != nullptr ? &command->options() : nullptr;
    }
};

Outcome parse(std::vector<std::string> words) {
    words.insert(words.begin(), "ombrax-cli");
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    // A new table for each parse, because the commands hold their options: with a shared one,
    // values set by one command line could show up in the next. The braces fill the members in
    // their declared order.
    Outcome outcome{cli_command_table(), {}, {}, {}};
    // The parser gets the table inside `outcome`, not a temporary one, so that the command it
    // chooses lives on with the result.
    outcome.parsed =
        parse_command_line(outcome.commands, static_cast<int>(argv.size()), argv.data(), out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// A log that exists, by a name relative to the test's folder (a path from the root would read
// as an option on Windows).
class ExistingLog {
  public:
    ExistingLog() {
        // The literal is split after \xB0 because C is a hexadecimal digit too and would be read
        // as part of the escape. The stream is a temporary, so the file is closed and complete
        // when this statement ends.
        std::ofstream(kName) << "Time\tTemp (\xB0"
                                "C)\r\n";
    }
    ~ExistingLog() { std::filesystem::remove(kName); }
    static constexpr const char* kName = "cli_options_test.xls";
};

TEST(CliOptions, UsageErrorsGiveStatus2AndOneLineWithTheHint) {
    // Keeps a real log in place for the stats row below, so that the refusal there cannot come
    // from a missing file.
    const ExistingLog log;
    // Several rows sit just past a limit: 0.0009 is 0.9 ms where 1 ms is the least, port 65536 is
    // one above the highest, and a keepalive of 4s is refused where a later test has 5s taken. Of
    // the calibrations, 25=25.3,25=26 gives one reading two values, and 20=20,30=60 would stretch
    // 10 degrees into 40. When adding a row, let it break one rule only, or it may be refused for
    // another reason than the one meant.
    const std::vector<std::vector<std::string>> wrong{
        {},
        {"frobnicate"},
        {"read", "--no-such-option"},
        {"--board", "serial", "read"},
        {"--mode", "fast", "read"},
        {"watch", "--count", "0"},
        {"watch", "--count", "2.5"},
        {"watch", "--interval", "0.5ms"},  // stamps count milliseconds
        {"log", "a.csv", "--delay", "0.0009"},
        {"log", "a.csv", "--count", "1", "--max-lines", "2"},  // the same option twice
        {"log", "-"},
        {"log", ""},
        {"log", "day.txt"},  // no format in the name, none given
        {"watch", "--interval", "-1"},
        {"watch", "--interval", "nan"},
        {"watch", "--interval", "8d"},  // past a week
        {"watch", "--format", "xml"},
        {"log"},  // no file
        {"log", "out.xls", "--format", "tsv"},
        {"log", "out.xls", "--max-lines", "-1"},
        {"--board", "usb", "--sim-script", "/dev/null", "read"},
        {"--board", "sim", "--port", "../lab", "read"},  // a simulated board's name is a word
        {"--board", "sim", "--port", "-a", "read"},
        {"--board", "sim", "--port", "a", "--port", "a", "serve"},
        {"--firmware", "/no/such/OmbrixFW.hex", "read"},
        {"--port", "1-1", "--port", "1-2", "read"},  // only serve takes several boards
        {"serve", "--listen", "localhost:8613"},     // a name, not an address
        {"serve", "--listen", "127.0.0.1"},
        {"serve", "--listen", "127.0.0.1:65536"},
        {"serve", "--listen", "256.0.0.1:80"},
        {"serve", "--listen", "[zz::1]:80"},
        {"serve", "--format", "csv"},  // no log to take it
        {"serve", "--log", "day.txt"},
        {"serve", "--interval", "0.5ms"},
        {"serve", "--mqtt", "broker:0"},
        {"serve", "--mqtt", "broker:"},
        {"serve", "--mqtt", "[::1]x"},
        {"serve", "--mqtt", ""},
        {"serve", "--mqtt", "b", "--mqtt-qos", "2"},
        {"serve", "--mqtt", "b", "--mqtt-keepalive", "4s"},
        {"serve", "--mqtt", "b", "--mqtt-host-id", "a/b"},
        {"serve", "--mqtt", "b", "--mqtt-discovery-cleanup"},
        {"serve", "--mqtt-discovery"},  // an MQTT setting without a broker
        {"watch", "--alarm", "above warm"},
        {"log", "a.csv", "--alarm", "silent"},  // silent needs its time
        {"watch", "--alarm", "above 30", "--on-alarm", "say 'hi"},
        {"watch", "--on-alarm", "notify"},  // no alarm to run it for
        {"--unit", "R", "read"},
        {"--unit", "F", "list"},  // shows no temperature
        {"--calibration", "25=25.3,25=26", "read"},
        {"--calibration", "20=20,30=60", "watch"},
        {"--calibration", "25=25.3", "stats", "cli_options_test.xls"},  // reads no board
        {"--calibration", "25=25.3", "list"},
    };
    for (const auto& words : wrong) {
        std::string shown;
        for (const std::string& word : words) {
            shown += word + ' ';
        }
        const Outcome outcome = parse(words);
        // A null command is what marks the refusal; the status then tells it from a request for
        // help, which leaves the command null too.
        EXPECT_EQ(outcome.parsed.command, nullptr) << shown;
        EXPECT_EQ(outcome.parsed.exit_status, kExitUsage) << shown;
        EXPECT_EQ(outcome.out, "") << shown;
        EXPECT_EQ(outcome.err.rfind("ombrax-cli: ", 0), 0u) << shown << outcome.err;
        EXPECT_NE(outcome.err.find("--help"), std::string::npos) << shown << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
}

// --alarm and --on-alarm as each command reads them: the rules, the command's words as this
// system's shell would split them (a Windows path keeps its backslashes).
TEST(CliOptions, AlarmsAndTheirCommandAreReadForEachRunningCommand) {
    const ExistingLog existing;
    const Outcome watch =
        parse({"watch", "--alarm", "above 30 for 10s", "--alarm", "silent for 1min", "--on-alarm",
               R"(notify 'Too warm' C:\alarm\x)"});
    ASSERT_NE(watch.options<WatchCommand>(), nullptr) << watch.err;
    // This reference leads into the command owned by `watch`, which lives to the end of the test.
    const AlarmOptions& alarms = watch.options<WatchCommand>()->alarms;
    ASSERT_EQ(alarms.rules.size(), 2u);
    EXPECT_EQ(alarms.rules[1].text(), "silent for 1min");
#ifdef _WIN32
    EXPECT_EQ(alarms.on_alarm, (std::vector<std::string>{"notify", "Too warm", R"(C:\alarm\x)"}));
#else
    // Here an unquoted backslash only protects the character after it and is dropped, so
    // C:\alarm\x comes out as C:alarmx. The single quotes go as well but keep "Too warm" one word.
    EXPECT_EQ(alarms.on_alarm, (std::vector<std::string>{"notify", "Too warm", "C:alarmx"}));
#endif
    // The commands that read the board take a calibration and every one that shows a
    // temperature a unit.
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"--calibration", "25=25.3", "read"},
                                               {"--calibration", "25=25.3", "watch"},
                                               {"--calibration", "25=25.3", "log", "a.csv"},
                                               {"--unit", "K", "stats", "cli_options_test.xls"}}) {
        const Outcome taken = parse(words);
        EXPECT_NE(taken.parsed.command, nullptr) << words.back() << taken.err;
        // The row's first word gives the expected answer: three rows start with --calibration and
        // must have one stored, while the --unit K row must leave it empty.
        EXPECT_EQ(taken.parsed.global.scale.calibration.has_value(), words[0] == "--calibration");
    }
    if (kServeAvailable) {
        EXPECT_NE(parse({"--calibration", "25=25.3", "serve"}).parsed.command, nullptr);
    }
    // An alarm needs no command to go with it, though the reverse, --on-alarm without an alarm, is
    // refused. The minus sign in "below -5" is part of the value and does not begin an option.
    const Outcome log = parse({"log", "a.csv", "--alarm", "below -5"});
    ASSERT_NE(log.options<LogCommand>(), nullptr) << log.err;
    EXPECT_EQ(log.options<LogCommand>()->alarms.rules.size(), 1u);
    EXPECT_TRUE(log.options<LogCommand>()->alarms.on_alarm.empty());
}

TEST(CliOptions, TheFirstUnknownWordIsNamed) {
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    // A build without serve's libraries lists serve nowhere.
    const std::string commands = kServeAvailable ? "list, read, watch, log, export, stats, serve"
                                                 : "list, read, watch, log, export, stats";
    // The messages are compared whole, so these rows fix the wording as well as the choice of
    // word. For "read --bogus=1 --more" the message names --bogus without its value and says
    // nothing of --more.
    const Case cases[] = {
        {{"--bogus"}, "ombrax-cli: unknown option --bogus (see 'ombrax-cli --help')\n"},
        {{"--board", "sim", "frob"},
         "ombrax-cli: unknown command frob (commands: " + commands +
             ") (see 'ombrax-cli --help')\n"},
        {{"read", "--bogus=1", "--more"},
         "ombrax-cli: unknown option --bogus (see 'ombrax-cli --help')\n"},
        {{"log", "a.xls", "b.xls"},
         "ombrax-cli: unexpected argument b.xls (see 'ombrax-cli --help')\n"},
        {{"watch", "--alarm", "outside 30..20"},
         "ombrax-cli: --alarm: '30..20' is not a range LOW..HIGH with LOW below HIGH (see "
         "'ombrax-cli --help')\n"},
        {{"log", "-"},
         "ombrax-cli: FILE: a log goes to a file; for readings on standard output use "
         "'ombrax-cli watch' (see 'ombrax-cli --help')\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = parse(c.words);
        EXPECT_EQ(outcome.parsed.exit_status, kExitUsage) << c.words[0];
        EXPECT_EQ(outcome.err, c.message);
    }
    // With no words at all the hint lists the commands with "or" before the last one, unlike the
    // comma list that an unknown command gets.
    EXPECT_NE(parse({}).err.find(kServeAvailable ? "list, read, watch, log, export, stats or serve"
                                                 : "list, read, watch, log, export or stats"),
              std::string::npos)
        << parse({}).err;
    const std::string help = parse({"--help"}).out;
    // The line break and two blanks in front match serve only as an entry in the list of commands,
    // not as a word within a sentence. Comparing two truth values checks both kinds of build:
    // present where serve is built, absent where it is not.
    EXPECT_EQ(help.find("\n  serve ") != std::string::npos, kServeAvailable)
        << "the help lists serve where it is built";
    // A build without serve speaks of no serve, MQTT or more boards anywhere in its help; the
    // stops are the system's own (Windows has Ctrl+C, no SIGTERM).
    for (const char* word : {"serve", "MQTT", "more boards"}) {
        EXPECT_EQ(help.find(word) != std::string::npos, kServeAvailable) << word << "\n" << help;
    }
#ifdef _WIN32
    EXPECT_EQ(help.find("SIGTERM"), std::string::npos) << help;
    EXPECT_NE(help.find("Ctrl+C"), std::string::npos) << help;
#else
    EXPECT_NE(help.find("SIGINT or SIGTERM"), std::string::npos) << help;
#endif
}

TEST(CliOptions, EachCommandTakesTheOthersWordsForCountAndInterval) {
    // Count and --max-lines are two names for one setting, and so are --interval and --delay; each
    // command stores the value in its own field, `delay` for log and `interval` for watch. Giving
    // both names at once counts as giving the option twice and is refused in the table above.
    const Outcome log = parse({"log", "a.csv", "--count", "3", "--interval", "30s"});
    ASSERT_TRUE(log.options<LogCommand>()) << log.err;
    EXPECT_EQ(log.options<LogCommand>()->count, 3);
    EXPECT_EQ(log.options<LogCommand>()->delay, 30.0);
    const Outcome watch = parse({"watch", "--max-lines=2", "--delay", "10m", "--duration", "1h"});
    ASSERT_TRUE(watch.options<WatchCommand>()) << watch.err;
    EXPECT_EQ(watch.options<WatchCommand>()->count, 2);
    EXPECT_EQ(watch.options<WatchCommand>()->interval, 600.0);
    EXPECT_EQ(watch.options<WatchCommand>()->duration, 3600.0) << "a count goes with a duration";
    // A value that happens to be a command's name is not taken for one.
    const Outcome port = parse({"--port", "log", "watch", "--count", "1"});
    ASSERT_TRUE(port.options<WatchCommand>()) << port.err;
    EXPECT_EQ(port.options<WatchCommand>()->count, 1);
}

TEST(CliOptions, TheLogsFormatComesFromItsNameUnlessGiven) {
    struct Case {
        std::vector<std::string> words;
        LogFormat format;
    };
    // The ending is matched without regard to case, and a --format given outright wins even
    // against a known ending, as with odd.csv written as xls. A name with any other ending needs
    // the option.
    const Case cases[] = {
        {{"log", "day.csv"}, LogFormat::csv},
        {{"log", "DAY.CSV"}, LogFormat::csv},
        {{"log", "run.xls"}, LogFormat::xls},
        {{"log", "day.txt", "--format", "csv"}, LogFormat::csv},
        {{"log", "odd.csv", "--format", "xls"}, LogFormat::xls},
    };
    for (const Case& c : cases) {
        const Outcome outcome = parse(c.words);
        ASSERT_TRUE(outcome.options<LogCommand>()) << outcome.err;
        EXPECT_EQ(outcome.options<LogCommand>()->format, c.format) << c.words[1];
    }
    EXPECT_NE(parse({"log", "day.txt"}).err.find("give --format xls or --format csv"),
              std::string::npos);
}

TEST(CliOptions, TheHelpsOwnTimeExamplesAreTakenWithTheirValues) {
    struct Case {
        const char* text;
        double seconds;
    };
    // The values reach both ends of what an interval may be: 1ms is taken where 0.5ms is refused,
    // and 7d, or 7 x 86400 = 604800 seconds, where 8d is refused. A plain 0 is taken as well,
    // although it lies below the 1 ms step.
    for (const Case& c :
         {Case{"250ms", 0.25}, Case{"1ms", 0.001}, Case{"30s", 30.0}, Case{"10m", 600.0},
          Case{"12h", 43200.0}, Case{"7d", 604800.0}, Case{"0", 0.0}}) {
        const Outcome outcome = parse({"watch", "--interval", c.text});
        ASSERT_TRUE(outcome.options<WatchCommand>()) << c.text << outcome.err;
        EXPECT_DOUBLE_EQ(outcome.options<WatchCommand>()->interval, c.seconds) << c.text;
    }
    // A duration has a far wider range than an interval: 3660 days are 316,224,000 seconds, well
    // past the week that bounds --interval.
    const Outcome longest = parse({"log", "a.xls", "--duration", "3660d"});
    ASSERT_TRUE(longest.options<LogCommand>()) << longest.err;
    EXPECT_EQ(longest.options<LogCommand>()->duration, 3660 * 86400.0);
}

// The help's closing paragraph fills its lines as a reader expects: none wider than the help's
// width, none beginning or ending with a space, and none that the next line's first word would
// still have fitted on.
TEST(CliOptions, TheHelpsClosingLinesAreFilledToItsWidth) {
    const std::string help = parse({"--help"}).out;
    const std::size_t found = help.find("Exit status:");
    ASSERT_NE(found, std::string::npos) << help;
    // Goes back from the found words to the start of their line. Were they on the first line,
    // rfind would give npos, and npos + 1 wraps to 0, the start of the text.
    std::istringstream paragraph(help.substr(help.rfind('\n', found) + 1));
    std::vector<std::string> lines;
    // Stops at the first empty line or the end of the text. No empty line gets into the list,
    // which front() and back() below rely on.
    for (std::string line; std::getline(paragraph, line) && !line.empty();) {
        lines.push_back(line);
    }
    // With fewer lines the fill check would have little or nothing to compare, since the last line
    // is exempt from it.
    ASSERT_GE(lines.size(), 3u);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        EXPECT_LE(line.size(), 91u) << line;
        EXPECT_NE(line.front(), ' ') << line;
        EXPECT_NE(line.back(), ' ') << line;
        if (index + 1 < lines.size()) {
            // When the next line is a single word, find gives npos and substr takes the whole
            // line.
            const std::string next_word = lines[index + 1].substr(0, lines[index + 1].find(' '));
            // The added 1 is the blank between the words. An 85-character line followed by a
            // five-letter word makes 85 + 1 + 5 = 91, which would have fitted, so the check fails;
            // with six letters it makes 92 and passes.
            EXPECT_GT(line.size() + 1 + next_word.size(), 91u) << line << " | " << next_word;
        }
    }
}

TEST(CliOptions, HelpColumnsLineUp) {
    // Every option's text begins in one column, also for the longest option names.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--help"}, {"watch", "--help"}, {"log", "--help"}}) {
        const std::string help = parse(words).out;
        std::istringstream lines(help);
        std::string line;
        // Begun anew for each help text, so the column may differ from one help to another but not
        // within one.
        std::size_t column = 0;
        while (std::getline(lines, line)) {
            // Only lines that start an option count; command entries, continued text and headings
            // are passed over.
            if (!line.starts_with("  -")) {
                continue;
            }
            // Looks for the first double blank after the option's names, starting at 3 to get past
            // the indent and the first dash, then for the text behind it. In "  -h  Show" the gap
            // is found at 4 and the text at 6. An option with no such gap gives npos in both
            // searches, which the assertion below catches.
            const std::size_t text = line.find_first_not_of(' ', line.find("  ", 3));
            ASSERT_NE(text, std::string::npos) << line;
            if (column == 0) {
                column = text;
            }
            EXPECT_EQ(text, column) << line;
        }
        // Without this, a help text in which no option line was recognised would pass unchecked.
        EXPECT_GT(column, 0u) << help;
    }
}

TEST(CliOptions, HelpAndVersionGoToStandardOutputWithStatus0) {
    const Outcome help = parse({"--help"});
    EXPECT_EQ(help.parsed.exit_status, kExitOk);
    // Help succeeds with no command chosen, so a caller has to test the command for null and
    // cannot go by a status of 0 alone.
    EXPECT_EQ(help.parsed.command, nullptr);
    for (const char* part : {"list", "read", "watch", "log", "--board", "--port", "--firmware",
                             "Exit status", "3 the log file"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    const Outcome log_help = parse({"log", "--help"});
    EXPECT_NE(log_help.out.find("--max-lines"), std::string::npos);

    const Outcome version = parse({"--version"});
    EXPECT_EQ(version.out, std::string("ombrax-cli ") + OMBRAX_VERSION + "\n");
    EXPECT_EQ(version.parsed.exit_status, kExitOk);
    EXPECT_EQ(version.err, "");
}

TEST(CliOptions, CommonOptionsGoBeforeOrAfterTheCommand) {
    // Common options land in `parsed.global`, apart from the chosen command's own options, and so
    // the place where they were given makes no difference.
    const Outcome before = parse({"--board", "sim", "--mode", "power-down", "read"});
    ASSERT_TRUE(before.parsed.command) << before.err;
    EXPECT_EQ(before.parsed.global.board, GlobalOptions::BoardKind::sim);
    EXPECT_TRUE(before.parsed.global.power_down);

    const Outcome after = parse({"read", "--port", "1-2.4"});
    ASSERT_TRUE(after.parsed.command) << after.err;
    EXPECT_EQ(after.parsed.global.board, GlobalOptions::BoardKind::usb);
    EXPECT_EQ(after.parsed.global.port(), "1-2.4");

    const Outcome script = parse({"read", "--sim-script", OMBRAX_FIRMWARE_FILE});  // any file
    // The script option alone switches the board to the simulated one; given together with --board
    // usb it is refused.
    ASSERT_TRUE(script.parsed.command) << script.err;
    EXPECT_EQ(script.parsed.global.board, GlobalOptions::BoardKind::sim);
}

TEST(CliOptions, ServeTakesSeveralBoardsAnAddressAndALog) {
    const Outcome serve = parse({"--port", "1-1", "serve", "--port", "1-2.4", "--listen",
                                 "0.0.0.0:0", "--delay", "50ms", "--log", "lab.CSV"});
    ASSERT_TRUE(serve.options<ServeCommand>()) << serve.err;
    const ServeOptions& s = *serve.options<ServeCommand>();
    // Ports given on either side of the command are gathered into one list in the order of the
    // words. Commands other than serve accept one port at most.
    EXPECT_EQ(serve.parsed.global.ports, (std::vector<std::string>{"1-1", "1-2.4"}));
    ASSERT_TRUE(s.listen);
    // text() prints the port handed to it, not the one parsed, so the 0 at the end of the expected
    // text comes from the argument.
    EXPECT_EQ(s.listen->text(0), "0.0.0.0:0");
    // 0.05 has no exact binary form, so this comparison allows the tiny rounding that the
    // conversion from milliseconds may leave.
    EXPECT_DOUBLE_EQ(s.interval, 0.05);
    EXPECT_EQ(s.log_format, LogFormat::csv);

    const Outcome plain = parse({"serve"});
    // With neither --listen nor --mqtt, serve falls back to a loopback address, keeps no log,
    // which the empty file name stands for, and reads once a second.
    ASSERT_TRUE(plain.options<ServeCommand>()) << plain.err;
    ASSERT_TRUE(plain.options<ServeCommand>()->listen);
    EXPECT_EQ(plain.options<ServeCommand>()->listen->text(8613), "127.0.0.1:8613");
    EXPECT_EQ(plain.options<ServeCommand>()->log_file, "");
    EXPECT_EQ(plain.options<ServeCommand>()->interval, 1.0);
}

TEST(CliOptions, TheBrokerIsAHostWithAnOptionalPortAndAloneServesNoHttp) {
    struct Case {
        std::vector<std::string> words;
        const char* host;
        int port;
        const char* listen;
    };
    // A port of 0 means that none was given. The brackets of "[::1]:1884" are stripped from the
    // host, while a bare "::1" is taken whole as an address, since its last colon could not be
    // told from one before a port. An empty `listen` stands for no HTTP at all: a broker alone
    // switches off the default address, and an explicit --listen brings one back.
    for (const Case& c :
         {Case{{"serve", "--mqtt", "broker.lab"}, "broker.lab", 0, ""},
          Case{{"serve", "--mqtt", "10.0.0.5:1884"}, "10.0.0.5", 1884, ""},
          Case{{"serve", "--mqtt", "[::1]:1884"}, "::1", 1884, ""},
          Case{{"serve", "--mqtt", "::1"}, "::1", 0, ""},
          Case{{"serve", "--mqtt", "b", "--listen", "127.0.0.1:0"}, "b", 0, "127.0.0.1:0"}}) {
        const Outcome outcome = parse(c.words);
        ASSERT_TRUE(outcome.options<ServeCommand>()) << outcome.err;
        const ServeOptions& o = *outcome.options<ServeCommand>();
        EXPECT_EQ(o.mqtt_host, c.host);
        EXPECT_EQ(o.mqtt_port, c.port);
        EXPECT_EQ(o.listen ? o.listen->text(0) : "", c.listen);
    }
    // Cleanup is taken here because discovery is given with it; on its own it is refused in the
    // table of usage errors. Quality of service 1 is taken where 2 is refused.
    const Outcome all =
        parse({"serve", "--mqtt", "b", "--mqtt-host-id", "lab1", "--mqtt-qos", "1",
               "--mqtt-keepalive", "5s", "--mqtt-discovery", "--mqtt-discovery-cleanup"});
    ASSERT_TRUE(all.options<ServeCommand>()) << all.err;
    const ServeOptions& o = *all.options<ServeCommand>();
    EXPECT_EQ(o.mqtt_host_id, "lab1");
    EXPECT_EQ(o.mqtt_qos, 1);
    EXPECT_EQ(o.mqtt_keepalive, 5.0);
    EXPECT_TRUE(o.mqtt_discovery && o.mqtt_discovery_cleanup);
}

TEST(CliOptions, ListenAddressesAreIpAddressesWithAPort) {
    struct Case {
        const char* text;
        const char* shown;  // with port 80 bound; nullptr: refused
        bool loopback;
    };
    for (const Case& c :
         {Case{"127.0.0.1:8613", "127.0.0.1:80", true}, Case{"127.1.2.3:0", "127.1.2.3:80", true},
          Case{"0.0.0.0:9", "0.0.0.0:80", false},
          Case{"192.168.1.20:8613", "192.168.1.20:80", false}, Case{"[::1]:8613", "[::1]:80", true},
          Case{"[::]:1", "[::]:80", false}, Case{"[fe80::1]:1", "[fe80::1]:80", false},
          Case{"::1:80", nullptr, false}, Case{"1.2.3:80", nullptr, false},
          Case{"1.2.3.4.5:80", nullptr, false}, Case{"01234.1.1.1:80", nullptr, false},
          Case{"1.2.3.4:", nullptr, false}, Case{"1.2.3.4:-1", nullptr, false},
          Case{":80", nullptr, false}, Case{"[]:80", nullptr, false}}) {
        std::string error;
        const std::optional<ListenAddress> address = ListenAddress::parse(c.text, error);
        // An assertion, because the code below relies on it: once it holds, a parsed address
        // always comes with a non-null `shown`, and a refused one is never dereferenced.
        ASSERT_EQ(address.has_value(), c.shown != nullptr) << c.text << ": " << error;
        if (address) {
            // The row's own port is replaced by the 80 passed in, as happens when the system picks
            // the port for a requested 0.
            EXPECT_EQ(address->text(80), c.shown);
            EXPECT_EQ(address->loopback(), c.loopback) << c.text;
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(CliOptions, WatchAndLogTakeTimesWithUnits) {
    const Outcome watch =
        parse({"watch", "--interval", "250ms", "--duration", "2h", "--format", "jsonl"});
    ASSERT_TRUE(watch.options<WatchCommand>()) << watch.err;
    const WatchOptions& w = *watch.options<WatchCommand>();
    EXPECT_DOUBLE_EQ(w.interval, 0.25);
    EXPECT_EQ(w.duration, 7200.0);
    EXPECT_FALSE(w.count);
    EXPECT_EQ(w.format, WatchFormat::jsonl);

    const Outcome log = parse({"log", "day.csv", "--delay", "0", "--duration", "1d", "--max-lines",
                               "0", "--format", "csv"});
    ASSERT_TRUE(log.options<LogCommand>()) << log.err;
    const LogOptions& l = *log.options<LogCommand>();
    EXPECT_EQ(l.file, "day.csv");
    EXPECT_EQ(l.delay, 0.0);
    EXPECT_EQ(l.duration, 86400.0);
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.format, LogFormat::csv);

    const Outcome defaults = parse({"log", "a.xls"});
    ASSERT_TRUE(defaults.options<LogCommand>());
    EXPECT_EQ(defaults.options<LogCommand>()->delay, 1.0);
    EXPECT_FALSE(defaults.options<LogCommand>()->count);
    EXPECT_FALSE(defaults.options<LogCommand>()->duration);
    EXPECT_EQ(defaults.options<LogCommand>()->format, LogFormat::xls);
}

}  // namespace

}  // namespace ombrax
