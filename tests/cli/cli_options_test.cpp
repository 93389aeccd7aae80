/*
 * Feeds word lists to parse_command_line in memory and checks what a caller gets back: the options
 * or their absence, the exit status, and the text written to each of the two streams. The parse
 * helper puts the program's name in front, builds the argument array and packs the results into
 * one Outcome, so a test reads as words in, values out. The tests share no state and need no order
 * among themselves.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ombrax {

namespace {

struct Outcome {
    ParsedCommandLine parsed;
    std::string out;
    std::string err;
};

Outcome parse(std::vector<std::string> words) {
    // This has to come before the loop below: an insertion may move the strings, and pointers
    // taken earlier would dangle. As the words are the helper's own copy, the pointers stay valid
    // through the parse.
    words.insert(words.begin(), "ombrax-cli");
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    // The array carries no closing null pointer, so the parser may go by the count alone.
    ParsedCommandLine parsed =
        parse_command_line(static_cast<int>(argv.size()), argv.data(), out, err);
    return {std::move(parsed), out.str(), err.str()};
}

TEST(CliOptions, UsageErrorsGiveStatus2AndOneLineWithTheHint) {
    // Each row is one command line that must be refused, from no words at all to a count given
    // together with a duration.
    const std::vector<std::vector<std::string>> wrong{
        {},
        {"frobnicate"},
        {"read", "--no-such-option"},
        {"--board", "serial", "read"},
        {"--mode", "fast", "read"},
        {"watch", "--count", "0"},
        {"watch", "--count", "2.5"},
        {"watch", "--count", "3", "--duration", "1"},
        {"watch", "--interval", "-1"},
        {"watch", "--interval", "nan"},
        {"watch", "--interval", "8d"},  // past a week
        {"watch", "--format", "xml"},
        {"log"},  // no file
        {"log", "out.xls", "--format", "tsv"},
        {"log", "out.xls", "--max-lines", "-1"},
        {"--board", "usb", "--sim-script", "/dev/null", "read"},
        {"--board", "sim", "--port", "1-2", "read"},
        {"--firmware", "/no/such/OmbrixFW.hex", "read"},
    };
    for (const auto& words : wrong) {
        std::string shown;
        for (const std::string& word : words) {
            shown += word + ' ';
        }
        const Outcome outcome = parse(words);
        // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the words
        // in `shown` tell which row failed.
        EXPECT_FALSE(outcome.parsed.options) << shown;
        EXPECT_EQ(outcome.parsed.exit_status, kExitUsage) << shown;
        EXPECT_EQ(outcome.out, "") << shown;
        // A search backwards from position 0 can match only at the very start, so 0 means that the
        // text begins with the prefix.
        EXPECT_EQ(outcome.err.rfind("ombrax-cli: ", 0), 0u) << shown << outcome.err;
        EXPECT_NE(outcome.err.find("--help"), std::string::npos) << shown << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
}

TEST(CliOptions, HelpAndVersionGoToStandardOutputWithStatus0) {
    const Outcome help = parse({"--help"});
    EXPECT_EQ(help.parsed.exit_status, kExitOk);
    EXPECT_FALSE(help.parsed.options);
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
    const Outcome before = parse({"--board", "sim", "--mode", "power-down", "read"});
    ASSERT_TRUE(before.parsed.options) << before.err;
    EXPECT_EQ(before.parsed.options->board, CliOptions::BoardKind::sim);
    EXPECT_TRUE(before.parsed.options->power_down);

    const Outcome after = parse({"read", "--port", "1-2.4"});
    ASSERT_TRUE(after.parsed.options) << after.err;
    EXPECT_EQ(after.parsed.options->board, CliOptions::BoardKind::usb);
    EXPECT_EQ(after.parsed.options->port, "1-2.4");

    // No --board is given here: naming a script is enough to choose the simulated board.
    const Outcome script = parse({"read", "--sim-script", OMBRAX_FIRMWARE_FILE});  // any file
    ASSERT_TRUE(script.parsed.options) << script.err;
    EXPECT_EQ(script.parsed.options->board, CliOptions::BoardKind::sim);
}

TEST(CliOptions, WatchAndLogTakeTimesWithUnits) {
    const Outcome watch =
        parse({"watch", "--interval", "250ms", "--duration", "2h", "--format", "jsonl"});
    ASSERT_TRUE(watch.parsed.options) << watch.err;
    const CliOptions& w = *watch.parsed.options;
    EXPECT_EQ(w.command, CliOptions::Command::watch);
    EXPECT_DOUBLE_EQ(w.interval, 0.25);
    EXPECT_EQ(w.duration, 7200.0);
    EXPECT_FALSE(w.count);
    EXPECT_EQ(w.watch_format, CliOptions::WatchFormat::jsonl);

    const Outcome log = parse({"log", "day.csv", "--delay", "0", "--duration", "1d", "--max-lines",
                               "0", "--format", "csv"});
    ASSERT_TRUE(log.parsed.options) << log.err;
    const CliOptions& l = *log.parsed.options;
    EXPECT_EQ(l.command, CliOptions::Command::log);
    EXPECT_EQ(l.log_file, "day.csv");
    EXPECT_EQ(l.interval, 0.0);
    EXPECT_EQ(l.duration, 86400.0);
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.log_format, CliOptions::LogFormat::csv);

    // A bare log command shows the defaults: one second between entries, no limit of either kind,
    // and the xls format.
    const Outcome defaults = parse({"log", "a.xls"});
    ASSERT_TRUE(defaults.parsed.options);
    EXPECT_EQ(defaults.parsed.options->interval, 1.0);
    EXPECT_FALSE(defaults.parsed.options->count);
    EXPECT_FALSE(defaults.parsed.options->duration);
    EXPECT_EQ(defaults.parsed.options->log_format, CliOptions::LogFormat::xls);
}

}  // namespace

}  // namespace ombrax
