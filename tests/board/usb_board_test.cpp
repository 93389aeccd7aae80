/*
 * Runs the USB board over a fake transport that records transfers, opened devices and sleeps. A
 * download checks the file, picks a device on the bus, halts its controller, writes the code in
 * chunks, starts it, waits for the device to come back at the same port and opens it again; read
 * requests then go to the device opened last. A test arranges the fake bus first, hands the
 * transport to the board and goes on inspecting it through a pointer. Failures are mostly compared
 * by their whole diagnostic line, so a change of wording there must be made here too.
 */
#include "board/usb_board.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_ids.h"
#include "tests/support/fake_usb_transport.h"

namespace ombrax {

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Transfer = FakeUsbTransport::Transfer;

// A device gets a new address when it re-enumerates; two distinct values show whether a transfer
// went to the device before the restart or after it.
constexpr std::uint8_t kFirstAddress = 5;
constexpr std::uint8_t kAddressAfterStart = 9;

// Two records that meet at 0x0003 (one chunk) and one apart from them.
const std::string kSmallHex =
    ":0300000002000BF0\r\n"
    ":05000300758160E4F5C9\r\n"
    ":02010000AA55FE\r\n"
    ":00000001FF\r\n";

class UsbBoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        owned_ = std::make_unique<FakeUsbTransport>();
        // Stays valid when board() moves the ownership on, for as long as the board that took the
        // transport lives.
        usb_ = owned_.get();
        // Unique per run: other checkouts run the same tests on the same machine.
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() /
                  ("ombrax_usb_board_test_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        firmware_ = write_file("OmbrixFW.hex", kSmallHex);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // An empty bus for the next board.
    void fresh_bus() {
        // The previous board and its transport live on until the next call of board(), but usb_ no
        // longer points to them. The collected diagnostics are kept, so a test that compares them
        // clears them itself.
        owned_ = std::make_unique<FakeUsbTransport>();
        usb_ = owned_.get();
    }

    std::string write_file(const std::string& name, const std::string& text) {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // The board over the fake bus; `usb` stays the test's to set up and inspect.
    UsbBoard& board(std::string user_ids = {}, std::string port = {}) {
        UsbBoardOptions options;
        options.user_ids = std::move(user_ids);
        options.port = std::move(port);
        options.diagnostics = &errors_;
        // Uses up owned_, so a second board needs a new transport first. The previous board is
        // destroyed here, and references to it end.
        board_ = std::make_unique<UsbBoard>(std::move(owned_), std::move(options));
        return *board_;
    }

    // An unprogrammed FX2 at port 1-3 that comes back running at a new address.
    void plug_in_fx2(int waits_until_back = 3) {
        usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x8613, kFirstAddress)});
        // 0xE600 is the FX2's CPUCS register, which holds the processor in reset: writing 0x01
        // halts it and 0x00 lets it run. The fake takes that start as the moment the device leaves
        // the bus.
        usb_->re_enumerate_on_start(0xE600, 0x04B4, 0x1004, kAddressAfterStart, waits_until_back);
    }

    std::int16_t read(UsbBoard& on, std::int32_t mode, std::array<std::uint8_t, 21>& buffer) {
        // Direction 1 is towards the host. The buffer is longer than the two bytes asked for, so a
        // test can see whether more were written.
        return on.VendorIORequest(223, mode, 0, 1, 2, buffer.data());
    }

    std::string errors() const { return errors_.str(); }

    std::filesystem::path folder_;
    std::string firmware_;
    std::unique_ptr<FakeUsbTransport> owned_;  // until the board takes it
    FakeUsbTransport* usb_ = nullptr;
    std::unique_ptr<UsbBoard> board_;
    std::ostringstream errors_;
};

TEST_F(UsbBoardTest, LoadsTheFileAndFindsTheBoardBackAfterReEnumeration) {
    plug_in_fx2();
    UsbBoard& usb_board = board();
    ASSERT_EQ(usb_board.LoadFirmWare(firmware_.c_str()), 0) << errors();
    EXPECT_EQ(errors(), "");

    // The expected form of one write: a vendor request to the device (0x40), the EZ-USB firmware
    // load request (0xA0), the target address in the value field and a timeout of one second.
    const auto write = [](std::uint16_t address, Bytes bytes) {
        return std::tuple{std::uint8_t{0x40}, std::uint8_t{0xA0}, address,
                          std::uint16_t{0},   std::move(bytes),   std::chrono::milliseconds{1000}};
    };
    // The element type is taken from the lambda's result, so expected and recorded transfers
    // compare as the same tuple.
    std::vector<decltype(write(0, {}))> sent;
    for (const Transfer& t : usb_->transfers) {
        EXPECT_EQ(t.device_address, kFirstAddress);
        sent.emplace_back(t.setup.request_type, t.setup.request, t.setup.value, t.setup.index,
                          t.sent, t.timeout);
    }
    // The records of 3 bytes at 0x0000 and 5 bytes at 0x0003 adjoin and go out as one write of 8;
    // the one at 0x0100 needs its own. The halt must come first and the start last, since the
    // processor must not run code that is being overwritten.
    EXPECT_EQ(sent, (std::vector{
                        write(0xE600, {0x01}),
                        write(0x0000, {0x02, 0x00, 0x0B, 0x75, 0x81, 0x60, 0xE4, 0xF5}),
                        write(0x0100, {0xAA, 0x55}),
                        write(0xE600, {0x00}),
                    }));
    // Back at the same port with a new address after the first look and two polls.
    EXPECT_EQ(usb_->sleeps, (std::vector{300ms, 100ms, 100ms}));
    // Opened a second time because the first handle belongs to an address that is gone after the
    // restart.
    EXPECT_EQ(usb_->opened, (std::vector<std::uint8_t>{kFirstAddress, kAddressAfterStart}));

    std::array<std::uint8_t, 21> buffer{};
    ASSERT_EQ(read(usb_board, 1, buffer), 0) << errors();
    const Transfer& request = usb_->transfers.back();
    EXPECT_EQ(request.device_address, kAddressAfterStart);
    EXPECT_EQ(request.setup.request_type, 0xC0);
    EXPECT_EQ(request.setup.request, 223);
    // The mode argument travels in the value field of the setup packet.
    EXPECT_EQ(request.setup.value, 1);
    EXPECT_EQ(request.setup.index, 0);
    EXPECT_EQ(request.length, 2u);
    EXPECT_EQ(request.timeout, 1000ms);
    EXPECT_EQ(buffer[0], 0x03);
    EXPECT_EQ(buffer[1], 0x22);
    EXPECT_EQ(buffer[2], 0x00) << "only the two bytes asked for are written";
}

TEST_F(UsbBoardTest, WaitsForTheBoardThroughExactlyItsPolls) {
    // The first look, then 47 polls 100 ms apart: a board back after the 47th poll's wait is
    // found, one that needs one more wait is not.
    for (const int waits_until_back : {1 + 47, 1 + 48}) {
        SCOPED_TRACE(waits_until_back);
        // The board of the previous pass owns the earlier transport, so each pass starts with a
        // new one and with empty sleep and error records.
        owned_ = std::make_unique<FakeUsbTransport>();
        usb_ = owned_.get();
        errors_.str({});
        plug_in_fx2(waits_until_back);
        const std::int16_t result = board().LoadFirmWare(firmware_.c_str());
        // 300 ms and 47 times 100 ms add up to the 5000 ms of the message. The count is the same
        // in both passes, because the board that is found appears only after the last wait.
        EXPECT_EQ(usb_->sleeps.size(), 48u);
        if (waits_until_back == 48) {
            EXPECT_EQ(result, 0) << errors();
        } else {
            EXPECT_LT(result, 0);
            EXPECT_EQ(errors(),
                      "usb board: the board at port 1-3 (04b4:8613) did not come back after its "
                      "firmware started (waited 5000 ms)\n");
        }
    }
}

// Records each step with how far the download had got when it was reported.
struct RecordingObserver final : LoadObserver {
    explicit RecordingObserver(const FakeUsbTransport& usb) : usb(usb) {}
    void load_step(LoadStep step) override {
        // The sizes are taken at the moment of the report, so they tell how many transfers and
        // sleeps came before it.
        steps.push_back({step, usb.transfers.size(), usb.sleeps.size()});
    }
    struct Seen {
        LoadStep step;
        std::size_t transfers;
        std::size_t sleeps;
        bool operator==(const Seen&) const = default;
    };
    // Refers to the live transport, which the board owns, so the board must outlive the last
    // report.
    const FakeUsbTransport& usb;
    std::vector<Seen> steps;
};

TEST_F(UsbBoardTest, ReportsLoadingBeforeTheFirstWriteAndWaitingBeforeTheFirstLook) {
    plug_in_fx2();
    RecordingObserver observer(*usb_);
    UsbBoard& usb_board = board();
    usb_board.observe_loading(&observer);
    ASSERT_EQ(usb_board.LoadFirmWare(firmware_.c_str()), 0) << errors();
    using Seen = RecordingObserver::Seen;
    // The first step comes before any transfer. The second comes after four, the halt, two chunks
    // and the start, and before the first sleep.
    EXPECT_EQ(observer.steps, (std::vector<Seen>{{LoadStep::loading_firmware, 0, 0},
                                                 {LoadStep::waiting_for_restart, 4, 0}}));

    // A board that already runs its firmware is quick: nothing to report.
    observer.steps.clear();
    // The bus changes under the same board object: its second download finds a device that is
    // already running.
    usb_->bus.clear();
    usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x1004, 7, {2})});
    ASSERT_EQ(usb_board.LoadFirmWare(firmware_.c_str()), 0);
    EXPECT_TRUE(observer.steps.empty());
}

// The first device on the bus has ids the table lacks and is passed over.
TEST_F(UsbBoardTest, ABoardWhoseFirmwareRunsIsNotLoadedAgain) {
    usb_->bus.push_back({FakeUsbTransport::device(0x1234, 0x5678, 2, {1, 4})});
    usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x1004, 7, {2})});
    UsbBoard& usb_board = board();
    // Success without a transfer: the device is opened and ready for requests, and the line
    // printed is a note, not a failure.
    ASSERT_EQ(usb_board.LoadFirmWare(firmware_.c_str()), 0);
    EXPECT_TRUE(usb_->transfers.empty());
    EXPECT_TRUE(usb_->sleeps.empty());
    EXPECT_EQ(errors(),
              "usb board: the board at port 1-2 (04b4:1004) already runs its firmware; not "
              "loaded again\n");
    std::array<std::uint8_t, 21> buffer{};
    EXPECT_EQ(read(usb_board, 0, buffer), 0);
    EXPECT_EQ(usb_->transfers.back().device_address, 7);
}

TEST_F(UsbBoardTest, APortChoosesOneOfSeveralBoardsBareOrRunning) {
    // Two bare controllers: refused without a port, the chosen one loaded with it.
    usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x8613, kFirstAddress, {3})});
    usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x8613, 6, {4, 1})});
    usb_->re_enumerate_on_start(0xE600, 0x04B4, 0x1004, kAddressAfterStart, 1);
    UsbBoard& chosen = board({}, "1-4.1");
    ASSERT_EQ(chosen.LoadFirmWare(firmware_.c_str()), 0) << errors();
    // Address 5 is the other bare controller; not one byte of the firmware may reach it.
    for (const Transfer& t : usb_->transfers) {
        EXPECT_EQ(t.device_address, 6);
    }
    EXPECT_EQ(usb_->opened, (std::vector<std::uint8_t>{6, kAddressAfterStart}));

    // Two running boards: the one at the port, not the first on the bus.
    fresh_bus();
    usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x1004, 7, {2})});
    usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x1004, 8, {5})});
    ASSERT_EQ(board({}, "1-5").LoadFirmWare(firmware_.c_str()), 0) << errors();
    // The port is compared before anything is opened, so the board at address 7 is left alone.
    EXPECT_EQ(usb_->opened, (std::vector<std::uint8_t>{8}));

    // A port is the whole path: 1-1 is neither 1-10 nor 1-1.2, wherever they stand on the bus.
    fresh_bus();
    usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x1004, 7, {10})});
    usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x1004, 8, {1, 2})});
    usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x1004, 9, {1})});
    // A comparison by prefix would take 1-10, which stands first on the bus.
    ASSERT_EQ(board({}, "1-1").LoadFirmWare(firmware_.c_str()), 0) << errors();
    EXPECT_EQ(usb_->opened, (std::vector<std::uint8_t>{9}));

    // Nothing at the port: named in the one line.
    fresh_bus();
    // The boards above left their notes about running firmware in the stream.
    errors_.str("");
    usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x1004, 7, {2})});
    EXPECT_LT(board({}, "1-7").LoadFirmWare(firmware_.c_str()), 0);
    // rfind with position 0 tests how the line begins. The list of ids that follows is compared in
    // full by the load failure cases.
    EXPECT_EQ(errors().rfind("usb board: no board found at port 1-7 (looked for the ids ", 0), 0u)
        << errors();
    EXPECT_TRUE(usb_->opened.empty());
}

TEST_F(UsbBoardTest, IdsThatCannotBeToldApartAreAlwaysLoaded) {
    // The user's firmware keeps the controller's ids: unprogrammed wins, and the load runs.
    usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x8613, kFirstAddress)});
    usb_->re_enumerate_on_start(0xE600, 0x04B4, 0x8613, kAddressAfterStart, 1);
    // The user's entry declares as running the same ids that the built-in table lists as bare. It
    // also lets the board come back with them; without it, that counts as a firmware that did not
    // start, as the ComesBackBare case shows.
    UsbBoard& usb_board = board("04b4:8613:running");
    ASSERT_EQ(usb_board.LoadFirmWare(firmware_.c_str()), 0) << errors();
    // The halt, two chunks and the start.
    EXPECT_EQ(usb_->transfers.size(), 4u);
    EXPECT_EQ(usb_->opened.back(), kAddressAfterStart);
}

TEST_F(UsbBoardTest, UserIdsAddABoardAndItsLargerRam) {
    // 16 KiB only with the FX2LP entry; the built-in FX2 entry would refuse 0x2000.
    const std::string big = write_file("big.hex", ":01200000AA35\r\n:00000001FF\r\n");
    usb_->bus.push_back({FakeUsbTransport::device(0x16C0, 0x0001, kFirstAddress)});
    usb_->re_enumerate_on_start(0xE600, 0x16C0, 0x0002, kAddressAfterStart, 1);
    // Entries may be separated by a comma and a space, and hexadecimal digits may be in either
    // case.
    UsbBoard& usb_board = board("16c0:0001:fx2lp, 16C0:0002:running");
    ASSERT_EQ(usb_board.LoadFirmWare(big.c_str()), 0) << errors();
    // Transfer 0 is the halt, so the only data write is number 1.
    EXPECT_EQ(usb_->transfers[1].setup.value, 0x2000);
    EXPECT_EQ(errors(), "");
}

TEST_F(UsbBoardTest, WaitsForUdevToGrantAccessToTheBoardThatCameBack) {
    usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x8613, kFirstAddress)});
    usb_->re_enumerate_on_start(0xE600, 0x04B4, 0x1004, kAddressAfterStart, 1, UsbStatus::access,
                                UsbStatus::ok, 3);
    UsbBoard& usb_board = board();
    ASSERT_EQ(usb_board.LoadFirmWare(firmware_.c_str()), 0) << errors();
    // The device is back at the first look, after 300 ms, but may not be opened until three more
    // polls have passed. Denied access is thus no failure while polls remain, since udev may apply
    // its rules after the device has appeared.
    EXPECT_EQ(usb_->sleeps, (std::vector{300ms, 100ms, 100ms, 100ms}));
    EXPECT_EQ(errors(), "");
}

TEST_F(UsbBoardTest, ReadRequestSucceedsOnlyWhenExactlyTwoBytesArrive) {
    plug_in_fx2(1);
    UsbBoard& usb_board = board();
    ASSERT_EQ(usb_board.LoadFirmWare(firmware_.c_str()), 0) << errors();
    // The transport reports no error in these cases; the number of bytes alone decides. A single
    // byte is half a word and must not pass as a reading.
    for (const auto& [answer, expected] : std::vector<std::pair<Bytes, std::string>>{
             {{}, "usb board: request 223: 0 of 2 bytes arrived\n"},
             {{0x12}, "usb board: request 223: 1 of 2 bytes arrived\n"},
             {{0x12, 0x34}, ""}}) {
        errors_.str("");
        usb_->read_bytes = answer;
        std::array<std::uint8_t, 21> buffer{};
        // An empty expected message stands for success, so one column serves both checks.
        EXPECT_EQ(read(usb_board, 0, buffer) == 0, expected.empty()) << answer.size();
        EXPECT_EQ(errors(), expected);
        EXPECT_EQ(usb_->transfers.back().length, 2u) << "two bytes are always asked for";
        EXPECT_EQ(usb_->transfers.back().setup.value, 0);
    }
}

// A failure of the read request, as the transport reports it, and the line it gives.
struct ReadFailureCase {
    const char* name;
    UsbStatus status;
    const char* line;

    // GoogleTest finds this by argument-dependent lookup. Without it, a parameter would be printed
    // as raw bytes, pointers included, which change from run to run.
    friend void PrintTo(const ReadFailureCase& c, std::ostream* os) { *os << c.name; }
};

class UsbBoardReadFailureTest : public UsbBoardTest,
                                public ::testing::WithParamInterface<ReadFailureCase> {};

TEST_P(UsbBoardReadFailureTest, GivesANonzeroResultAndNamesTheCause) {
    plug_in_fx2(1);
    UsbBoard& usb_board = board();
    ASSERT_EQ(usb_board.LoadFirmWare(firmware_.c_str()), 0) << errors();
    // Set after the download, so its transfers succeed and just the read request meets the
    // failure.
    usb_->answer = [status = GetParam().status](const Transfer&, std::span<std::uint8_t> data) {
        data[0] = 0x7F;  // bytes that arrive with a failure are not an answer
        return UsbTransferResult{status, 0};
    };
    std::array<std::uint8_t, 21> buffer{};
    EXPECT_NE(read(usb_board, 0, buffer), 0);
    EXPECT_EQ(errors(), GetParam().line);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Causes, UsbBoardReadFailureTest,
    ::testing::Values(
        ReadFailureCase{"Timeout", UsbStatus::timeout,
                        "usb board: request 223 timed out after 1000 ms: the board does not "
                        "answer\n"},
        ReadFailureCase{"Disconnected", UsbStatus::no_device,
                        "usb board: request 223: the board was disconnected\n"},
        ReadFailureCase{"Stall", UsbStatus::pipe,
                        "usb board: request 223: the board refused it (stall); is its firmware "
                        "the sensor's?\n"},
        ReadFailureCase{"BusError", UsbStatus::io,
                        "usb board: request 223 failed: input/output error\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// No download was tried, so there is no device to send to; the request fails without reaching the
// transport.
TEST_F(UsbBoardTest, ReadBeforeAnyBoardIsOpenFails) {
    UsbBoard& usb_board = board();
    std::array<std::uint8_t, 21> buffer{};
    EXPECT_NE(read(usb_board, 0, buffer), 0);
    EXPECT_EQ(errors(),
              "usb board: request 223: no board is open (the firmware download did not "
              "succeed)\n");
    EXPECT_TRUE(usb_->transfers.empty());
}

TEST_F(UsbBoardTest, RequestsThatDoNotFitAControlTransferAreRefusedUnsent) {
    plug_in_fx2(1);
    UsbBoard& usb_board = board();
    ASSERT_EQ(usb_board.LoadFirmWare(firmware_.c_str()), 0) << errors();
    // The download has made transfers of its own, so the refused requests are measured against
    // this count.
    const std::size_t sent = usb_->transfers.size();
    std::array<std::uint8_t, 21> buffer{};
    // Each value would turn into another one if it were cut to its setup field: 0x10000 to mode 0
    // in the 16-bit value, a length of -1 to 65535 and request 256 to 0 in its single byte.
    // Direction 2 is neither to the board nor from it.
    EXPECT_NE(usb_board.VendorIORequest(223, 0x10000, 0, 1, 2, buffer.data()), 0);
    EXPECT_NE(usb_board.VendorIORequest(223, 0, 0, 2, 2, buffer.data()), 0);
    EXPECT_NE(usb_board.VendorIORequest(223, 0, 0, 1, -1, buffer.data()), 0);
    EXPECT_NE(usb_board.VendorIORequest(256, 0, 0, 1, 2, buffer.data()), 0);
    EXPECT_EQ(usb_->transfers.size(), sent);
}

// A failure of the download, how the test brings it about, and the line it gives.
struct LoadFailureCase {
    const char* name;
    // Receives the transport after the usual FX2 has been plugged in, so a case states just what
    // differs from a download that works.
    std::function<void(FakeUsbTransport&)> arrange;
    std::string user_ids;
    std::string line;  // after "usb board: "; FILE stands for the firmware file's path

    friend void PrintTo(const LoadFailureCase& c, std::ostream* os) { *os << c.name; }
};

class UsbBoardLoadFailureTest : public UsbBoardTest,
                                public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(UsbBoardLoadFailureTest, GivesANegativeResultAndNamesTheCause) {
    plug_in_fx2(2);
    // Runs after plug_in_fx2, so a case can replace what that set up, and before the download,
    // which meets the arranged fault.
    GetParam().arrange(*usb_);
    UsbBoard& usb_board = board(GetParam().user_ids);
    EXPECT_LT(usb_board.LoadFirmWare(firmware_.c_str()), 0);
    std::string line = "usb board: " + GetParam().line + "\n";
    if (const auto file = line.find("FILE"); file != std::string::npos) {
        line.replace(file, 4, firmware_);
    }
    EXPECT_EQ(errors(), line);
    std::array<std::uint8_t, 21> buffer{};
    // The read below prints its own line, apart from the one just compared.
    errors_.str("");
    EXPECT_NE(read(usb_board, 0, buffer), 0) << "no board is open after a failed download";
}

// Makes one transfer fail and passes the rest to the answer that was in force. Counting starts at
// 0 with the next transfer: for the small test file 0 is the halt, 1 and 2 are the chunks and 3 is
// the start.
void fail_transfer(FakeUsbTransport& usb, std::size_t which, UsbStatus status) {
    // The counter lives inside the closure, hence the mutable. The earlier answer is captured by
    // copy, because usb.answer itself is being replaced.
    usb.answer = [&usb, which, status, count = std::size_t{0}, next = usb.answer](
                     const Transfer& t, std::span<std::uint8_t> data) mutable {
        if (count++ == which) {
            return UsbTransferResult{status, 0};
        }
        return next(t, data);
    };
}

// Spells out the built-in id table in its order, so a change to that table must be repeated here.
const std::string kNoBoard =
    "no board found (looked for the ids 04b4:8613:fx2, 0547:2122:an21, 0547:2125:an21, "
    "0547:2126:an21, 0547:2131:an21, 0547:2136:an21, 0547:2225:an21, 0547:2226:an21, "
    "0547:2235:an21, 0547:2236:an21, 04b4:1004:running; add others in OMBRIX_USB_IDS)";
// The hint differs between systems, so it is taken from the code; its wording is checked in the
// last test.
const std::string kAccessHint = board_access_hint();

INSTANTIATE_TEST_SUITE_P(
    Causes, UsbBoardLoadFailureTest,
    ::testing::Values(
        LoadFailureCase{"NoBoard", [](FakeUsbTransport& usb) { usb.bus.clear(); }, "", kNoBoard},
        LoadFailureCase{"CannotListDevices",
                        [](FakeUsbTransport& usb) { usb.list_status = UsbStatus::other; }, "",
                        "cannot list the USB devices: USB error"},
        LoadFailureCase{"NoUsbLibraryInThisBuild",
                        [](FakeUsbTransport& usb) { usb.list_status = UsbStatus::unavailable; }, "",
                        "cannot list the USB devices: the USB board is not available in this "
                        "build (it has no USB library; the simulated board works)"},
        LoadFailureCase{
            "PermissionDenied",
            [](FakeUsbTransport& usb) { usb.bus[0].open_status = UsbStatus::access; }, "",
            "permission denied opening the board at port 1-3 (04b4:8613): " + kAccessHint},
        LoadFailureCase{
            "NoUsableDriver",
            [](FakeUsbTransport& usb) { usb.bus[0].open_status = UsbStatus::no_driver; }, "",
            "the board at port 1-3 (04b4:8613) has no driver the USB library can use: " +
                kAccessHint},
        LoadFailureCase{"Busy",
                        [](FakeUsbTransport& usb) { usb.bus[0].open_status = UsbStatus::busy; }, "",
                        "the board at port 1-3 (04b4:8613) is busy (claimed by another program "
                        "or driver)"},
        LoadFailureCase{"BusyAfterComingBack",
                        [](FakeUsbTransport& usb) {
                            // Replaces the return that plug_in_fx2 arranged. The message names
                            // 04b4:1004, the ids the device came back with, not those it had when
                            // it was chosen.
                            usb.re_enumerate_on_start(0xE600, 0x04B4, 0x1004, 9, 2, UsbStatus::ok,
                                                      UsbStatus::busy);
                        },
                        "",
                        "the board at port 1-3 (04b4:1004) is busy (claimed by another program "
                        "or driver)"},
        LoadFailureCase{"HaltTimesOut",
                        [](FakeUsbTransport& usb) { fail_transfer(usb, 0, UsbStatus::timeout); },
                        "",
                        "loading the firmware into the board at port 1-3 (04b4:8613) failed: "
                        "halting the controller: timed out after 1000 ms"},
        LoadFailureCase{"DisconnectedWhileLoading",
                        [](FakeUsbTransport& usb) { fail_transfer(usb, 2, UsbStatus::no_device); },
                        "",
                        "loading the firmware into the board at port 1-3 (04b4:8613) failed: "
                        "writing 2 bytes at 0x0100: device disconnected"},
        LoadFailureCase{"StartRefused",
                        [](FakeUsbTransport& usb) { fail_transfer(usb, 3, UsbStatus::pipe); }, "",
                        "loading the firmware into the board at port 1-3 (04b4:8613) failed: "
                        "starting the firmware: request refused by the device (stall)"},
        LoadFailureCase{"NeverComesBack",
                        [](FakeUsbTransport& usb) {
                            // 1000 waits lie far beyond the 48 that the board makes. No new device
                            // was seen, so the message keeps the old ids.
                            usb.re_enumerate_on_start(0xE600, 0x04B4, 0x1004, 9, 1000);
                        },
                        "",
                        "the board at port 1-3 (04b4:8613) did not come back after its firmware "
                        "started (waited 5000 ms)"},
        LoadFailureCase{
            "ComesBackBare",
            [](FakeUsbTransport& usb) { usb.re_enumerate_on_start(0xE600, 0x04B4, 0x8613, 9, 2); },
            "",
            "the board at port 1-3 (04b4:8613) came back as a bare controller: the "
            "firmware did not start"},
        LoadFailureCase{
            "NoAccessAfterComingBack",
            [](FakeUsbTransport& usb) {
                // These ids are not in the table and access stays denied through all polls, so the
                // message gives the usual hint and also the entry to add.
                usb.re_enumerate_on_start(0xE600, 0xABCD, 0x0001, 9, 2, UsbStatus::access);
            },
            "",
            "permission denied opening the board at port 1-3 (abcd:0001): " + kAccessHint +
                " (add abcd:0001:running to OMBRIX_USB_IDS and " + board_access_rules() + ")"},
        LoadFailureCase{"TwoUnprogrammedControllers",
                        [](FakeUsbTransport& usb) {
                            // A second bare controller, with other ids. Without a port to choose
                            // by, the board refuses instead of taking the first, since loading
                            // would put the firmware into a device that may not be the board.
                            usb.bus.push_back({FakeUsbTransport::device(0x0547, 0x2131, 6, {4})});
                        },
                        "",
                        "2 unprogrammed EZ-USB controllers found at ports 1-3 (04b4:8613), 1-4 "
                        "(0547:2131); which one is the board cannot be told: unplug the others"},
        LoadFailureCase{"BadIdsVariable", [](FakeUsbTransport&) {}, "04b4:8613:fx2 zz",
                        "OMBRIX_USB_IDS: bad entry 'zz' (expected vendor:product:kind in "
                        "hexadecimal, kind one of fx2lp, fx2, an21, running; for example "
                        "04b4:8613:fx2lp)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbBoardTest, BadFirmwareFilesAreRefusedBeforeAnyBoardIsTouched) {
    plug_in_fx2();
    UsbBoard& usb_board = board();
    // The record at 0x0000 is good; the byte at 0x2000 is the first one past the FX2's main RAM,
    // and the message names that address.
    const std::string outside =
        write_file("outside.hex", ":0100000002FD\r\n:01200000AA35\r\n:00000001FF\r\n");
    // Two records give different bytes for address 0x0000. Each is valid by itself, so the message
    // names both lines.
    const std::string clash =
        write_file("clash.hex", ":0100000002FD\r\n:0100000003FC\r\n:00000001FF\r\n");
    const std::string empty = write_file("empty.hex", ":00000001FF\r\n");
    const std::string missing = (folder_ / "missing.hex").string();
    const std::vector<std::pair<std::string, std::string>> cases{
        {outside, outside + ": address 0x2000 lies outside the FX2's on-chip RAM (0x0000-0x1FFF, "
                            "0xE000-0xE1FF)"},
        {clash, clash + ":2: address 0x0000 already holds 0x02 from line 1; this record gives "
                        "0x03"},
        {empty, empty + ": it holds no code"},
        {missing, missing + ": cannot read it: No such file or directory"},
    };
    // One board object takes all the files in turn: a refused file does not keep it from judging
    // the next.
    for (const auto& [file, message] : cases) {
        errors_.str("");
        EXPECT_LT(usb_board.LoadFirmWare(file.c_str()), 0) << file;
        EXPECT_EQ(errors(), "usb board: bad firmware file " + message + "\n");
    }
    EXPECT_LT(usb_board.LoadFirmWare(""), 0);
    // The RAM limits in the first message are the FX2's, so the bus has been looked at by then,
    // yet nothing was opened.
    EXPECT_TRUE(usb_->opened.empty());
    EXPECT_TRUE(usb_->transfers.empty());
}

TEST_F(UsbBoardTest, ABoardThatComesBackWithUnknownIdsIsUsedAndNamed) {
    usb_->bus.push_back({FakeUsbTransport::device(0x04B4, 0x8613, kFirstAddress)});
    usb_->re_enumerate_on_start(0xE600, 0xABCD, 0x0001, kAddressAfterStart, 1);
    UsbBoard& usb_board = board();
    // The device is recognised by its port, so unknown ids do not fail the download. They matter
    // at the next start, when a running board is looked for by its ids; hence the note.
    ASSERT_EQ(usb_board.LoadFirmWare(firmware_.c_str()), 0) << errors();
    EXPECT_EQ(errors(),
              "usb board: note: the board came back as abcd:0001, which the id table lacks; add "
              "abcd:0001:running to OMBRIX_USB_IDS and to " +
                  std::string(board_access_rules()) + " so that the next start knows it\n");
}

// A board that cannot be opened names the step that gives access: the udev rules on Linux, the
// WinUSB driver on Windows, where libusb answers "not supported" for a board without it.
TEST(BoardAccessHint, NamesThisSystemsStep) {
    // The failure cases above insert the hint as it comes and would accept any wording; this test
    // pins the parts that a user needs to act on.
    const std::string hint = board_access_hint();
#ifdef _WIN32
    EXPECT_NE(hint.find("WinUSB driver, bound once to each of its ids"), std::string::npos);
    EXPECT_NE(hint.find("Zadig"), std::string::npos);
    EXPECT_EQ(std::string(board_access_rules()), "the WinUSB driver's ids");
#else
    EXPECT_NE(hint.find("60-ombrax-eval-board.rules"), std::string::npos);
    EXPECT_EQ(std::string(board_access_rules()), "the udev rules");
#endif
}

}  // namespace

}  // namespace ombrax
