/*
 * Drives simulated boards with the two calls a program makes, a firmware download and then vendor
 * requests, and checks the words, the refusals and the one-line diagnostics. A board answers after
 * a download that returned 0, so a test loads first and reads second. Its words come from a
 * drifting room temperature or, if a script gives answers, from the script. The fixture supplies a
 * temporary folder, a clock that tests move by hand and a stream for the diagnostics.
 */
#include "board/simulated_board.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_environment.h"

#ifndef OMBRAX_FIRMWARE_FILE
#error "OMBRAX_FIRMWARE_FILE must name firmware/OmbrixFW.hex of the source tree"
#endif

namespace ombrax {

namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kReadRequest = 223;
// Nonzero, so a board that clears the buffer on a refused request is noticed as well.
constexpr std::uint8_t kUntouched = 0xA5;
// Intel HEX: a record of 8 bytes at 0x0000 and the end record. The first record's bytes add up to
// 0x2E0, so its checksum is 0x100 - 0xE0 = 0x20; the corrupt files below carry 0x21 in its place.
const std::string kValidFirmware = ":0800000002000375815F80FE20\r\n:00000001FF\r\n";

// Outcome of one request. The word is put together even after a failure, when it holds just the
// fill bytes (0xA5A5), so look at the result before the word.
struct Reading {
    std::int16_t result = -99;
    std::uint16_t word = 0;
    bool buffer_untouched = false;
};

// Degrees Celsius of a 14-bit two's-complement register word, 1/32 degree per step.
double celsius(std::uint16_t word) {
    // Bit 13 is the sign: 0x0320 gives 800 steps, 25 degrees, while 0x3FFF gives 0x3FFF - 0x4000 =
    // -1 step, -0.03125 degrees. Bits 14 and 15 are dropped here, so a test that cares about them
    // must look at the word itself.
    const int steps = (word & 0x2000) != 0 ? (word & 0x3FFF) - 0x4000 : (word & 0x3FFF);
    return steps / 32.0;
}

// Boards made here keep the fixture's address, through the clock function and the stream pointer,
// so they must not outlive the test that made them.
class SimulatedBoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("ombrax-sim-") + test->test_suite_name() + "-" +
                           test->name() + "-" + std::to_string(std::random_device{}());
        // Names of parameterized tests contain slashes, which would split the folder's name into
        // several path levels.
        std::replace(name.begin(), name.end(), '/', '_');
        folder_ = fs::temp_directory_path() / name;
        fs::create_directories(folder_);
    }

    void TearDown() override {
        // With an error code, remove_all reports a file it cannot delete instead of throwing, so a
        // failed cleanup does not fail the test.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path write_file(const std::string& name, const std::string& content) {
        const fs::path path = folder_ / name;
        // Binary mode keeps the line ends as given; text mode on Windows would write \r\n as
        // \r\r\n. The stream is a temporary, closed at the end of this statement, so the file is
        // complete when the path is returned. A file of the same name is replaced.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    fs::path firmware() { return write_file("OmbrixFW.hex", kValidFirmware); }

    SimulatedBoard make_board(std::optional<fs::path> script = std::nullopt, std::uint32_t seed = 7,
                              std::string name = {}) {
        SimulatedBoardOptions options;
        options.name = std::move(name);
        options.script_path = std::move(script);
        // Looks up now_ at each call, so assigning now_ moves the time of boards that already
        // exist, and of all boards of the test together.
        options.seconds = [this] { return now_; };
        options.noise_seed = seed;
        options.diagnostics = &diagnostics_;
        return SimulatedBoard(std::move(options));
    }

    // Sends the accepted read request unless the test bends a parameter. The parameters stand in
    // another order than in VendorIORequest, most often changed first, so take care when passing
    // them by position.
    static Reading read(SimulatedBoard& board, std::int32_t mode = 0,
                        std::int16_t request = kReadRequest, std::int16_t length = 2,
                        std::int16_t direction = 1, std::int32_t index = 0) {
        std::uint8_t buffer[21];
        std::fill(std::begin(buffer), std::end(buffer), kUntouched);
        Reading reading;
        reading.result = board.VendorIORequest(request, mode, index, direction, length, buffer);
        // High byte first: 0x03 and 0x20 become 0x0320.
        reading.word = static_cast<std::uint16_t>(buffer[0] << 8 | buffer[1]);
        reading.buffer_untouched = std::all_of(std::begin(buffer), std::end(buffer),
                                               [](auto b) { return b == kUntouched; });
        return reading;
    }

    // Loads the given firmware; the diagnostics must be one line naming `must_mention`.
    void expect_download_fails(SimulatedBoard& board, const std::string& path,
                               const std::string& must_mention) {
        // Output of earlier calls is dropped, so the count of one line is about this download
        // alone.
        diagnostics_.str("");
        EXPECT_EQ(board.LoadFirmWare(path.c_str()), -1);
        // Copied before the read at the end, so nothing that request may print enters these
        // checks.
        const std::string said = diagnostics_.str();
        EXPECT_TRUE(said.starts_with("simulated board: ")) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(must_mention), std::string::npos) << said;
        EXPECT_NE(read(board).result, 0) << "a board whose download failed answers nothing";
    }

    fs::path folder_;
    double now_ = 1000.0;
    std::ostringstream diagnostics_;
};

TEST_F(SimulatedBoardTest, AnswersTheTemperatureReadInBothModesWithRoomTemperature) {
    SimulatedBoard board = make_board();
    EXPECT_TRUE(board.is_simulated());
    ASSERT_EQ(board.LoadFirmWare(firmware().string().c_str()), 0) << diagnostics_.str();
    for (const std::int32_t mode : {0, 1}) {
        const Reading reading = read(board, mode);
        ASSERT_EQ(reading.result, 0);
        // A temperature has 14 bits, so a word the board makes itself leaves the top two clear.
        // Scripted words are not cut this way, as the script test shows with 0xC000.
        EXPECT_EQ(reading.word & 0xC000, 0) << std::hex << reading.word;
        EXPECT_NEAR(celsius(reading.word), 23.0, 1.0);
    }
    EXPECT_EQ(diagnostics_.str(), "");
}

TEST_F(SimulatedBoardTest, LoadsTheShippedFirmware) {
    SimulatedBoard board = make_board();
    EXPECT_EQ(board.LoadFirmWare(OMBRAX_FIRMWARE_FILE), 0) << diagnostics_.str();
}

TEST_F(SimulatedBoardTest, DriftsSlowlyWithSmallNoiseAndStaysARoomTemperature) {
    SimulatedBoard board = make_board();
    ASSERT_EQ(board.LoadFirmWare(firmware().string().c_str()), 0);

    // Ten minutes of the graph's 50 ms reads.
    std::vector<double> temperatures;
    int largest_step = 0;
    int changes = 0;
    std::uint16_t previous = 0;
    // 12,000 ticks of 0.05 s make 600 s. The time is computed from the tick instead of being added
    // up, so rounding errors do not pile up.
    for (int tick = 0; tick <= 12'000; ++tick) {
        now_ = 1000.0 + tick * 0.05;
        const Reading reading = read(board);
        ASSERT_EQ(reading.result, 0);
        ASSERT_EQ(reading.word & 0xC000, 0);
        if (tick > 0) {
            // Raw words can be subtracted because the temperature stays well above zero; across
            // zero the word would jump between 0x0000 and 0x3FFF.
            const int step = std::abs(static_cast<int>(reading.word) - previous);
            largest_step = std::max(largest_step, step);
            changes += step != 0 ? 1 : 0;
        }
        previous = reading.word;
        temperatures.push_back(celsius(reading.word));
    }
    // Three steps are 3/32, about 0.094 degrees.
    EXPECT_LE(largest_step, 3) << "readings 50 ms apart move by noise only";
    EXPECT_GT(changes, 1000) << "a real sensor shows some noise";

    const auto mean = [](auto first, auto last) {
        double sum = 0;
        for (auto it = first; it != last; ++it) {
            sum += *it;
        }
        return sum / static_cast<double>(last - first);
    };
    // 1200 readings of 50 ms are one minute. Averaging them evens out the noise, so the difference
    // of the two means shows the drift.
    const double first_minute = mean(temperatures.begin(), temperatures.begin() + 1200);
    const double last_minute = mean(temperatures.end() - 1200, temperatures.end());
    EXPECT_GE(std::abs(last_minute - first_minute), 0.1) << "ten minutes move tenths of a degree";
    EXPECT_LE(std::abs(last_minute - first_minute), 1.0);

    // A day, read every ten seconds.
    for (int second = 0; second <= 24 * 3600; second += 10) {
        // The first pass sets the clock back from 1600 to 1000, and the readings must keep to the
        // range through that jump too.
        now_ = 1000.0 + second;
        const double temperature = celsius(read(board).word);
        ASSERT_GE(temperature, 15.0) << "at " << second << " s";
        ASSERT_LE(temperature, 35.0) << "at " << second << " s";
    }
}

// The first two boards are read equally often and at the same times, which keeps them in step. The
// third proves that the seed has an effect; without it, a board with no noise at all would pass.
TEST_F(SimulatedBoardTest, SameSeedAndClockGiveTheSameReadings) {
    const fs::path hex = firmware();
    SimulatedBoard first = make_board(std::nullopt, 42);
    SimulatedBoard second = make_board(std::nullopt, 42);
    SimulatedBoard other_seed = make_board(std::nullopt, 43);
    for (SimulatedBoard* board : {&first, &second, &other_seed}) {
        ASSERT_EQ(board->LoadFirmWare(hex.string().c_str()), 0);
    }
    bool seeds_differ = false;
    for (int tick = 0; tick < 200; ++tick) {
        now_ = 1000.0 + tick * 0.05;
        const std::uint16_t word = read(first).word;
        EXPECT_EQ(read(second).word, word);
        // One difference is enough: once it is found, the third board is not read again.
        seeds_differ = seeds_differ || read(other_seed).word != word;
    }
    EXPECT_TRUE(seeds_differ);
}

// A lab of simulated boards: each name drifts on its own, in a room of its own, the same every
// time; a folder of scripts answers each board from the file of its name.
TEST_F(SimulatedBoardTest, EachNamedBoardDriftsOnItsOwnAndTakesItsScriptFromAFolder) {
    const fs::path hex = firmware();
    SimulatedBoard a = make_board(std::nullopt, 7, "chamber-a");
    // Same name, other seed: for a named board the name decides the drift.
    SimulatedBoard a_again = make_board(std::nullopt, 8, "chamber-a");
    SimulatedBoard b = make_board(std::nullopt, 7, "chamber-b");
    for (SimulatedBoard* board : {&a, &a_again, &b}) {
        ASSERT_EQ(board->LoadFirmWare(hex.string().c_str()), 0);
    }
    double a_sum = 0.0;
    double b_sum = 0.0;
    for (int tick = 0; tick < 200; ++tick) {
        now_ = 1000.0 + tick * 10.0;
        const std::uint16_t word = read(a).word;
        EXPECT_EQ(read(a_again).word, word) << "a name drifts alike whatever the seed";
        a_sum += celsius(word);
        b_sum += celsius(read(b).word);
    }
    // The means over 200 readings must lie more than 0.05 degrees apart, over one and a half steps
    // of 1/32.
    EXPECT_GT(std::abs(a_sum - b_sum) / 200.0, 0.05) << "two names in one room";
    EXPECT_LT(std::abs(a_sum / 200.0 - 23.0), 2.0);

    const fs::path scripts = folder_ / "lab scripts";
    fs::create_directories(scripts);
    // The file bears the board's name exactly, with no extension.
    std::ofstream(scripts / "chamber-b") << "0x0640\n";
    EXPECT_EQ(SimulatedBoard::script_of(scripts, "chamber-b"), scripts / "chamber-b");
    EXPECT_EQ(SimulatedBoard::script_of(scripts, "chamber-a"), std::nullopt);  // it drifts
    EXPECT_EQ(SimulatedBoard::script_of(scripts, ""), std::nullopt);
    const fs::path one = write_file("one.txt", "0x0322\n");
    EXPECT_EQ(SimulatedBoard::script_of(one, "chamber-a"), one);  // one script for all
    SimulatedBoard scripted =
        make_board(SimulatedBoard::script_of(scripts, "chamber-b"), 7, "chamber-b");
    ASSERT_EQ(scripted.LoadFirmWare(hex.string().c_str()), 0);
    // 0x0640 is 1600 steps, 50 degrees, far outside the drift, so the word can only have come from
    // the script.
    EXPECT_EQ(read(scripted).word, 0x0640);

    // A name is also a file name in the script folder, so path separators and leading dots are
    // refused. The longest name accepted has 64 characters; 65 are too many.
    for (const std::string& name : {std::string("chamber-a"), std::string("1-1.2"),
                                    std::string("A_9"), std::string(64, 'a')}) {
        EXPECT_TRUE(SimulatedBoard::valid_name(name)) << name;
    }
    for (const std::string& name :
         {std::string(), std::string("../x"), std::string(".hidden"), std::string("-a"),
          std::string("a/b"), std::string("a b"), std::string(65, 'a')}) {
        EXPECT_FALSE(SimulatedBoard::valid_name(name)) << name;
    }
}

TEST_F(SimulatedBoardTest, RefusesEveryOtherRequestAndLeavesTheBufferAlone) {
    SimulatedBoard board = make_board();
    ASSERT_EQ(board.LoadFirmWare(firmware().string().c_str()), 0);
    struct Request {
        const char* what;
        std::int16_t request;
        std::int32_t mode;
        std::int32_t index;
        std::int16_t direction;
        std::int16_t length;
    };
    // Each entry differs from the accepted request in one parameter, which is then the reason for
    // the refusal. -33 is 223 - 256, the request number read as a signed byte, and must not pass
    // for 223.
    for (const Request& bad :
         {Request{"request 222", 222, 0, 0, 1, 2}, Request{"request 224", 224, 0, 0, 1, 2},
          Request{"request -33", -33, 0, 0, 1, 2}, Request{"length 1", kReadRequest, 0, 0, 1, 1},
          Request{"length 3", kReadRequest, 0, 0, 1, 3},
          Request{"length 0", kReadRequest, 0, 0, 1, 0},
          Request{"towards the board", kReadRequest, 0, 0, 0, 2},
          Request{"mode -1 passed as is", kReadRequest, -1, 0, 1, 2},
          Request{"mode 2", kReadRequest, 2, 0, 1, 2},
          Request{"index 1", kReadRequest, 0, 1, 1, 2}}) {
        const Reading reading =
            read(board, bad.mode, bad.request, bad.length, bad.direction, bad.index);
        EXPECT_NE(reading.result, 0) << bad.what;
        EXPECT_TRUE(reading.buffer_untouched) << bad.what;
    }
    // A valid request but for the null buffer.
    EXPECT_NE(board.VendorIORequest(kReadRequest, 0, 0, 1, 2, nullptr), 0);
    EXPECT_EQ(read(board).result, 0) << "refused requests do not stop the board";
}

TEST_F(SimulatedBoardTest, AnswersNothingBeforeTheFirmwareRuns) {
    SimulatedBoard board = make_board();
    const Reading before = read(board);
    EXPECT_NE(before.result, 0);
    EXPECT_TRUE(before.buffer_untouched);
    EXPECT_EQ(board.LoadFirmWare(firmware().string().c_str()), 0);
    EXPECT_EQ(read(board).result, 0);
}

TEST_F(SimulatedBoardTest, RefusesMissingUnreadableAndCorruptFirmware) {
    SimulatedBoard board = make_board();
    const fs::path missing = folder_ / "absent.hex";
    expect_download_fails(board, missing.string(), missing.string());

    // A folder exists but cannot be read as a file, so its message differs from that of a missing
    // path.
    expect_download_fails(board, folder_.string(), folder_.string() + ": cannot read the firmware");

    const fs::path corrupt =
        write_file("corrupt.hex", ":0800000002000375815F80FE20\r\n:0800000002000375815F80FE21\r\n");
    expect_download_fails(board, corrupt.string(), corrupt.string() + ":2: ");

    // A good data record with no end record after it: a file cut short is refused.
    const fs::path unterminated = write_file("unterminated.hex", ":0800000002000375815F80FE20\n");
    expect_download_fails(board, unterminated.string(), unterminated.string() + ":1: ");

    // Well formed, but with no bytes to load.
    const fs::path no_code = write_file("empty.hex", ":00000001FF\r\n");
    expect_download_fails(board, no_code.string(), "holds no code");

    // 5 MiB of colons: the size is the reason given, not the syntax.
    const fs::path huge = write_file("huge.hex", std::string(5 << 20, ':'));
    expect_download_fails(board, huge.string(), "file too large");

    expect_download_fails(board, "", "no firmware file");
    diagnostics_.str("");
    // Called directly, since the helper takes a std::string, which cannot be made from a null
    // pointer.
    EXPECT_EQ(board.LoadFirmWare(nullptr), -1);
    EXPECT_NE(diagnostics_.str().find("no firmware file"), std::string::npos);
}

TEST_F(SimulatedBoardTest, AFailedReloadStopsAnsweringAndAGoodOneRestarts) {
    SimulatedBoard board = make_board();
    const fs::path hex = firmware();
    ASSERT_EQ(board.LoadFirmWare(hex.string().c_str()), 0);
    // The helper also checks that reads fail afterwards: the earlier good download does not stay
    // in force.
    expect_download_fails(board, (folder_ / "absent.hex").string(), "absent.hex");
    EXPECT_EQ(board.LoadFirmWare(hex.string().c_str()), 0);
    EXPECT_EQ(read(board).result, 0);
}

// Words are hexadecimal with or without 0x, # starts a comment, and fail makes one read return 1.
// The firmware entry concerns the download and is no answer to a read.
TEST_F(SimulatedBoardTest, ScriptAnswersInOrderAndRepeatsItsLastAnswer) {
    SimulatedBoard board =
        make_board(write_file("script.txt", "firmware:ok\n0x0320 # 25 degrees\nfail\nC000\n"));
    ASSERT_EQ(board.LoadFirmWare(firmware().string().c_str()), 0) << diagnostics_.str();

    const Reading first = read(board);
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.word, 0x0320);

    // Had this request used up the fail entry, the next read would succeed with 0xC000.
    EXPECT_NE(read(board, 0, 224).result, 0) << "a refused request takes no answer from the script";

    const Reading failed = read(board);
    EXPECT_EQ(failed.result, 1);
    EXPECT_TRUE(failed.buffer_untouched);

    for (int i = 0; i < 3; ++i) {
        // Modes 0 and 1 take turns, and both draw on the same script position.
        const Reading last = read(board, i % 2);
        EXPECT_EQ(last.result, 0);
        EXPECT_EQ(last.word, 0xC000) << "all 16 bits as the script gives them";
    }
}

TEST_F(SimulatedBoardTest, ScriptLoopStartsAgain) {
    SimulatedBoard board = make_board(write_file("script.txt", "1 fail 0x3FFF loop"));
    ASSERT_EQ(board.LoadFirmWare(firmware().string().c_str()), 0) << diagnostics_.str();
    std::vector<std::int32_t> seen;
    for (int i = 0; i < 7; ++i) {
        const Reading reading = read(board);
        // -1 marks a failed read; it cannot be mistaken for a word, which lies between 0 and
        // 65535.
        seen.push_back(reading.result == 0 ? reading.word : -1);
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, -1, 0x3FFF, 1, -1, 0x3FFF, 1}));
}

TEST_F(SimulatedBoardTest, ScriptIsReadAtEachDownloadAndStartsFromItsBeginning) {
    const fs::path script = folder_ / "script.txt";
    // The file does not exist yet, and making the board does not fail: the script is opened at the
    // download.
    SimulatedBoard board = make_board(script);
    write_file("script.txt", "0x0001 0x0002");
    const fs::path hex = firmware();
    ASSERT_EQ(board.LoadFirmWare(hex.string().c_str()), 0) << diagnostics_.str();
    EXPECT_EQ(read(board).word, 0x0001);

    // The old script still had 0x0002 to give. Going on from that position in the new one would
    // yield 0x0200, not 0x0100.
    write_file("script.txt", "0x0100 0x0200");
    ASSERT_EQ(board.LoadFirmWare(hex.string().c_str()), 0) << diagnostics_.str();
    EXPECT_EQ(read(board).word, 0x0100);
}

TEST_F(SimulatedBoardTest, ScriptWithoutAnswersLeavesTheRoomTemperature) {
    SimulatedBoard board =
        make_board(write_file("script.txt", "# only the firmware\nfirmware:ok\n"));
    ASSERT_EQ(board.LoadFirmWare(firmware().string().c_str()), 0) << diagnostics_.str();
    const Reading reading = read(board);
    EXPECT_EQ(reading.result, 0);
    EXPECT_NEAR(celsius(reading.word), 23.0, 1.0);
}

TEST_F(SimulatedBoardTest, ScriptCanMakeTheDownloadFail) {
    // The firmware file itself is good, so the message must name the script as the cause.
    const fs::path script = write_file("script.txt", "firmware:fail 0320");
    SimulatedBoard board = make_board(script);
    expect_download_fails(board, firmware().string(), script.string());
}

TEST_F(SimulatedBoardTest, FirmwareIsCheckedEvenWhenTheScriptSaysOk) {
    SimulatedBoard board = make_board(write_file("script.txt", "firmware:ok 0320"));
    const fs::path corrupt =
        write_file("corrupt.hex", ":0800000002000375815F80FE21\r\n:00000001FF\r\n");
    expect_download_fails(board, corrupt.string(), corrupt.string() + ":1: ");
}

TEST_F(SimulatedBoardTest, BadOrMissingScriptFailsTheDownloadSayingWhere) {
    const fs::path script = write_file("x.txt", "0x0001\n0x0002\n0xZZ\n");
    SimulatedBoard board = make_board(script);
    diagnostics_.str("");
    EXPECT_EQ(board.LoadFirmWare(firmware().string().c_str()), -1);
    EXPECT_EQ(diagnostics_.str(),
              "simulated board: " + script.string() + ":3: unknown token \"0xZZ\"\n");
    EXPECT_NE(read(board).result, 0);

    const fs::path missing = folder_ / "missing.txt";
    // A missing script shows up at the download, not when the board is made.
    SimulatedBoard without_script = make_board(missing);
    expect_download_fails(without_script, firmware().string(),
                          missing.string() + ": cannot read the script");
}

TEST_F(SimulatedBoardTest, EnvironmentNamesTheScript) {
    const char* kVariable = "OMBRIX_SIM_SCRIPT";
    const char* saved = std::getenv(kVariable);
    // Copied into a string, because changing the variable may invalidate the pointer that getenv
    // returned.
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;

    set_environment_variable(kVariable, "/some/where/script.txt");
    EXPECT_EQ(SimulatedBoard::options_from_environment().script_path,
              fs::path("/some/where/script.txt"));
    set_environment_variable(kVariable, "");
    EXPECT_EQ(SimulatedBoard::options_from_environment().script_path, std::nullopt);
    unset_environment_variable(kVariable);
    EXPECT_EQ(SimulatedBoard::options_from_environment().script_path, std::nullopt);

    // Later tests in this process see the variable as it was before; if it was not set, the unset
    // above already left it so. The checks before this are EXPECTs, which do not return early when
    // they fail.
    if (previous) {
        set_environment_variable(kVariable, previous->c_str());
    }
}

}  // namespace

}  // namespace ombrax
