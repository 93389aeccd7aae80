/*
 * Checks the delay between reconnection attempts, first by itself and then inside a publisher that
 * loses a real mosquitto twice. The broker runs as a child process on a loopback port that stays
 * the same across stop and start, so the publisher finds it again at the same address. Callbacks
 * in the settings hand the connection state and the requested waits to the test, which polls them
 * with deadlines. Where mosquitto cannot be started, the broker test is skipped.
 */
#include "cli/serve/mqtt/mqtt_publisher.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "cli/serve/mqtt/retry_delay.h"
#include "tests/support/test_files.h"

extern char** environ;

namespace ombrax {

namespace {

using namespace std::chrono_literals;

// Binding to port 0 makes the kernel pick an unused port, which getsockname then reads back. The
// probe is closed so that the broker can bind the same number.
std::uint16_t free_port() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

bool answers(std::uint16_t port) {
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected =
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(client);
    return connected;
}

// A real mosquitto on a loopback port of its own, started and ended by its PID.
class LocalBroker {
  public:
    explicit LocalBroker(const std::filesystem::path& folder) : port_(free_port()) {
        config_ = folder / ("mosquitto-" + std::to_string(port_) + ".conf");
        // The unnamed stream is destroyed at the end of this statement, so the file is written out
        // before the broker is started.
        std::ofstream(config_) << "listener " << port_ << " 127.0.0.1\npersistence false\n"
                               << "allow_anonymous true\n";
        std::filesystem::permissions(folder, std::filesystem::perms::all);  // read as its user
    }
    ~LocalBroker() { stop(); }

    // Returns true once the port accepts a connection, after up to 200 tries 50 ms apart, about 10
    // s. If the time runs out, pid_ still holds the child's PID, so stop() can end it.
    bool start() {
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const std::string config = config_.string();
        char* argv[] = {const_cast<char*>("mosquitto"), const_cast<char*>("-c"),
                        const_cast<char*>(config.c_str()), nullptr};
        const int failed = posix_spawnp(&pid_, "mosquitto", &quiet, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (failed != 0) {
            // After a failed spawn the PID's value is unspecified; -1 keeps stop() from signalling
            // a process that is not ours.
            pid_ = -1;
            return false;
        }
        for (int tries = 0; tries < 200; ++tries) {
            if (answers(port_)) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // Waiting for the exit reaps the child and frees its port for the next start(). A second call
    // does nothing, as pid_ is then -1.
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    std::uint16_t port() const { return port_; }

  private:
    std::uint16_t port_;
    std::filesystem::path config_;
    pid_t pid_ = -1;
};

// The condition is tested before the deadline, so one that becomes true during the last sleep
// still counts.
template <typename Condition>
bool within(std::chrono::milliseconds longest, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + longest;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(RetryDelay, DoublesFromASecondToFourAndStartsAgainAfterAConnection) {
    RetryDelay delay;
    std::vector<long> waits;
    for (int attempt = 0; attempt < 5; ++attempt) {
        waits.push_back(static_cast<long>(delay.next().count()));
    }
    EXPECT_EQ(waits, (std::vector<long>{1000, 2000, 4000, 4000, 4000}));
    delay.connected();
    EXPECT_EQ(delay.next(), 1000ms);
}

// The publisher's waits between attempts are taken from it rather than waited on the clock:
// two outages of a real broker, each begun again at a second, each with its own dropped count.
TEST(MqttPublisher, EachOutageBacksOffFromASecondAndTellsItsOwnDroppedReadings) {
    const std::filesystem::path folder = test_file_path("mqtt publisher");
    std::filesystem::create_directories(folder);
    LocalBroker broker(folder);
    if (!broker.start()) {
        GTEST_SKIP() << "no mosquitto to start";
    }
    std::mutex waits_mutex;
    std::vector<std::chrono::milliseconds> waits;
    std::atomic<bool> connected = false;
    MqttSettings settings;
    settings.host = "127.0.0.1";
    settings.port = broker.port();
    settings.host_id = "lab";
    settings.keepalive_seconds = 5;
    settings.connected = [&](bool now) { connected = now; };
    // Stands in for the real wait: it notes the delay asked for and sleeps 20 ms, so an outage's 1
    // + 2 + 4 + 4 s pass in about 80 ms.
    settings.wait_before_retry = [&](std::chrono::milliseconds delay) {
        {
            const std::lock_guard lock(waits_mutex);
            waits.push_back(delay);
        }
        std::this_thread::sleep_for(20ms);
        return true;
    };
    const auto waits_so_far = [&] {
        const std::lock_guard lock(waits_mutex);
        return waits;
    };
    std::ostringstream told;
    SharedLines lines(told);
    // Declared after the things its callbacks and lines refer to, so it is destroyed before them.
    MqttPublisher publisher(settings, lines);
    std::string error;
    ASSERT_TRUE(publisher.start(error)) << error;
    ASSERT_TRUE(within(10s, [&] { return connected.load(); }));

    // Different counts show that the tally starts afresh: one carried over would say 5 in the
    // second round.
    for (const int dropped : {3, 2}) {
        const std::size_t before = waits_so_far().size();
        broker.stop();
        ASSERT_TRUE(within(10s, [&] { return !connected.load(); }));
        // Published after the loss was seen, so these readings fall in the outage.
        for (int reading = 0; reading < dropped; ++reading) {
            publisher.publish_reading("ombrax/lab/sim/reading", "{}");
        }
        // More attempts may follow before the broker is back; the first four waits of this outage
        // are compared.
        ASSERT_TRUE(within(10s, [&] { return waits_so_far().size() >= before + 4; }));
        const std::vector<std::chrono::milliseconds> all = waits_so_far();
        const std::vector<std::chrono::milliseconds> outage(all.begin() + before,
                                                            all.begin() + before + 4);
        EXPECT_EQ(outage, (std::vector<std::chrono::milliseconds>{1000ms, 2000ms, 4000ms, 4000ms}));
        ASSERT_TRUE(broker.start());
        ASSERT_TRUE(within(10s, [&] { return connected.load(); }));
        EXPECT_TRUE(within(2s, [&] {
            return told.str().find("is back; " + std::to_string(dropped) + " readings were") !=
                   std::string::npos;
        })) << told.str();
    }
    publisher.finish();
    std::filesystem::remove_all(folder);
}

}  // namespace

}  // namespace ombrax
