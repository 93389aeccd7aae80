/*
 * Checks UsbComms against a fake board: the firmware path it builds, the results it passes on, the
 * request behind a read, and the reading made from the answer. The fixture holds the board, the
 * conversion mode and the failure handler that a UsbComms is given, so a test can change them
 * after construction and see the effect in the next call. The failure handler throws instead of
 * ending the process, which lets a test look at the state afterwards.
 */
#include "board/usb_comms.h"

#include <gtest/gtest.h>

#include "tests/support/fake_board.h"

namespace ombrax {

namespace {

class UsbCommsTest : public testing::Test {
  protected:
    UsbComms comms_with_folder(std::string folder) {
        return UsbComms(board, mode, failure, std::move(folder));
    }

    FakeBoard board;
    ConversionMode mode;
    ThrowingFailureHandler failure;
};

TEST_F(UsbCommsTest, DownloadHandsTheFirmwarePathBesideTheProgramToTheLibrary) {
    const std::string folder = "/opt/ombrax/bin";
    auto comms = comms_with_folder(folder);
    for (std::int16_t result : {0, 3, -1, -7}) {
        board.download_result = result;
        EXPECT_EQ(comms.download_firmware(), result);  // returned unchanged, sign decides
    }
    const std::string expected = folder + UsbComms::kPathSeparator + "OmbrixFW.hex";
    EXPECT_EQ(comms.firmware_path(), expected);
    ASSERT_FALSE(board.loaded_paths.empty());
    EXPECT_EQ(board.loaded_paths.back(), expected);

    // n characters of folder: n + 13 codes, then the zero.
    const auto& buffer = comms.path_buffer();
    // 13 is the separator plus the twelve characters of OmbrixFW.hex.
    const std::size_t length = folder.size() + 13;
    ASSERT_EQ(expected.size(), length);
    for (std::size_t i = 0; i < length; ++i) {
        EXPECT_EQ(buffer[i], static_cast<std::uint8_t>(expected[i]));
    }
    EXPECT_EQ(buffer[length], 0);
}

TEST_F(UsbCommsTest, APathTooLongForTheBufferIsAFailedDownloadWithoutTouchingTheLibrary) {
    // 499 + 13 = 512 characters still fit with the ending zero; one more does not.
    auto fits = comms_with_folder(std::string(499, 'a'));
    EXPECT_EQ(fits.download_firmware(), 0);
    // 499 + 13 characters fill the places 0 to 511, so the ending zero takes index 512. A folder
    // of 500 would need one place more.
    EXPECT_EQ(fits.path_buffer()[512], 0);
    EXPECT_EQ(board.loaded_paths.size(), 1u);

    auto too_long = comms_with_folder(std::string(500, 'a'));
    EXPECT_LT(too_long.download_firmware(), 0);
    EXPECT_EQ(board.loaded_paths.size(), 1u);
    EXPECT_EQ(too_long.path_buffer()[0], 0);  // nothing half-written
    EXPECT_FALSE(too_long.fill_path_buffer(std::string(5000, 'b')));
}

TEST_F(UsbCommsTest, EveryReadIsOneRequestCarryingTheConversionMode) {
    auto comms = comms_with_folder("/x");
    // One scripted word serves all four reads.
    board.answer_words({0x0322});
    const struct {
        std::int16_t mode;
        std::int32_t value;
    } cases[] = {{0, 0}, {-1, 1}, {1, 0}, {-2, 0}};  // only exactly -1 is power-down
    for (const auto& c : cases) {
        // Changed after comms was built: the mode is looked up at the time of the read.
        mode.value = c.mode;
        comms.read_temperature();
        const auto& request = board.requests.back();
        EXPECT_EQ(request.request, 223);
        EXPECT_EQ(request.value, c.value) << "mode " << c.mode;
        EXPECT_EQ(request.index, 0);
        EXPECT_EQ(request.direction, 1);
        EXPECT_EQ(request.length, 2);
    }
    EXPECT_EQ(board.requests.size(), 4u);
}

TEST_F(UsbCommsTest, ReadKeepsTheWholeWordAndReturnsItsTemperatureStampedByTheWallClock) {
    using namespace std::chrono_literals;
    std::chrono::system_clock::time_point now{1'700'000'000s};
    // The clock reads the test's variable, so advancing `now` moves the next stamp.
    UsbComms comms(board, mode, failure, "/x", [&now] { return now; });
    EXPECT_EQ(comms.raw_code(), 0.0f);
    board.answer_words({0x0322, 0xFFFF});
    const Reading first = comms.read_temperature();
    EXPECT_EQ(first.word, 0x0322);
    EXPECT_EQ(first.temperature, 25.062f);
    EXPECT_EQ(first.taken, now);
    // 0x0322 is 3 * 256 + 2 * 16 + 2 = 802; divided by 32 this gives 25.0625, a tie that goes to
    // 25.062.
    EXPECT_EQ(comms.raw_code(), 802.0f);
    now += 250ms;
    comms.read_temperature();  // result ignored: raw_code is still replaced
    EXPECT_EQ(comms.raw_code(), 65535.0f);
    EXPECT_EQ(comms.last_reading().taken, now);
}

TEST_F(UsbCommsTest, ANonzeroResultEndsTheProgramWithTheCommunicationMessage) {
    // For a read, any result but zero is a failure, unlike the download, where a positive one
    // passes.
    for (std::int16_t result : {1, -1}) {
        FakeBoard failing;
        // Answers are taken in order: the first read gets the word, the second the failure.
        failing.answer_words({0x0322});
        failing.answer_failure(result);
        UsbComms comms(failing, mode, failure, "/x");
        comms.read_temperature();
        EXPECT_THROW(comms.read_temperature(), ProgramEnded);
        EXPECT_EQ(comms.raw_code(), 802.0f);  // bytes of a failed request are never used
        EXPECT_EQ(failure.messages.back(), "Communication failure - Check USB connections");
    }
}

}  // namespace

}  // namespace ombrax
