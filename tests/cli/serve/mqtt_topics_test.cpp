#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/reading_record.h"
#include "cli/serve/mqtt/mqtt_board_topics.h"
#include "cli/serve/mqtt/mqtt_credentials.h"
#include "cli/serve/mqtt/mqtt_messages.h"

namespace ombrax {

namespace {

using namespace std::chrono_literals;

struct Message {
    std::string topic;
    std::string payload;
    bool retained = false;
    bool operator==(const Message&) const = default;
};

class RecordingSink final : public MqttSink {
  public:
    void publish_retained(const std::string& topic, const std::string& payload) override {
        sent.push_back({topic, payload, true});
    }
    void publish_reading(const std::string& topic, const std::string& payload) override {
        sent.push_back({topic, payload, false});
    }
    std::vector<Message> taken() { return std::exchange(sent, {}); }

    std::vector<Message> sent;
};

Reading reading_of(std::uint16_t word, std::chrono::milliseconds since_epoch) {
    return {word, 0.0f, std::chrono::system_clock::time_point(since_epoch)};
}

TEST(MqttMessages, AReadingCarriesItsExactTemperatureAndItsTimeInUtc) {
    struct Case {
        std::uint16_t word;
        const char* temperature;
        const char* word_text;
    };
    for (const Case& c : {Case{0x0322, "25.0625", "0x0322"}, Case{0x3FFF, "-0.03125", "0x3FFF"},
                          Case{0x2000, "-256", "0x2000"}, Case{0x1FFF, "255.96875", "0x1FFF"},
                          Case{0x0000, "0", "0x0000"}}) {
        // 2026-12-14 09:00:00.250 UTC
        const Reading reading = reading_of(c.word, 1797238800250ms);
        EXPECT_EQ(mqtt_messages::reading_json(reading, "1-2.4", 7),
                  std::string("{\"time\":\"2026-12-14T09:00:00.250Z\",\"temperature_c\":") +
                      c.temperature + ",\"register\":\"" + c.word_text +
                      "\",\"board\":\"1-2.4\",\"seq\":7}");
    }
}

TEST(MqttMessages, TopicsNamesAndEscapes) {
    EXPECT_EQ(mqtt_messages::reading_topic("lab1", "1-2.4"), "ombrax/lab1/1-2.4/reading");
    EXPECT_EQ(mqtt_messages::board_status_topic("lab1", "sim"), "ombrax/lab1/sim/status");
    EXPECT_EQ(mqtt_messages::host_status_topic("lab1"), "ombrax/lab1/status");
    EXPECT_EQ(mqtt_messages::discovery_topic("lab.one", "1-2.4"),
              "homeassistant/sensor/ombrax_lab_one_1-2_4/config");
    for (const char* bad : {"", "a/b", "a+b", "a#", "tab\there"}) {
        EXPECT_FALSE(mqtt_messages::topic_level(bad)) << bad;
    }
    EXPECT_TRUE(mqtt_messages::topic_level("lab-1.example"));
    EXPECT_EQ(reading_record::json_string("a\"b\\c\n"), R"("a\"b\\c\u000a")");
    EXPECT_EQ(mqtt_messages::board_status_json(BoardFault::short_answer),
              R"({"state":"down","fault":"short_answer"})");
}

TEST(MqttBoardTopics, StatesAreRetainedOnChangeAndReadingsNumbered) {
    RecordingSink sink;
    auto now = std::chrono::steady_clock::time_point();
    MqttBoardTopics::Settings settings;
    settings.host = "lab";
    settings.board = "1-2";
    settings.discovery = true;
    settings.version = "9.9.9";
    settings.now = [&now] { return now; };
    MqttBoardTopics topics(settings, sink);
    const std::string config = "homeassistant/sensor/ombrax_lab_1-2/config";
    const std::string status = "ombrax/lab/1-2/status";

    topics.identify({"1-2", "", BoardIdentity::State::absent});
    EXPECT_TRUE(sink.taken().empty());
    topics.identify({"1-2", "04b4:1004", BoardIdentity::State::running});
    std::vector<Message> sent = sink.taken();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].topic, config);
    EXPECT_NE(sent[0].payload.find(R"x("model":"Ombrix evaluation board (04b4:1004)")x"),
              std::string::npos);

    topics.read(reading_of(0x0322, 0ms));
    topics.read(reading_of(0x0322, 1000ms));
    sent = sink.taken();
    ASSERT_EQ(sent.size(), 3u);  // the status once
    EXPECT_NE(sent[0].payload.find("\"seq\":1}"), std::string::npos);
    EXPECT_EQ(sent[1], (Message{status, R"({"state":"up"})", true}));
    EXPECT_NE(sent[2].payload.find("\"seq\":2}"), std::string::npos);

    topics.failed(BoardFault::disconnected);
    topics.identify({"1-2", "", BoardIdentity::State::absent});
    topics.failed(BoardFault::absent);
    EXPECT_EQ(sink.taken(),
              (std::vector<Message>{{status, R"({"state":"down","fault":"disconnected"})", true},
                                    {status, R"({"state":"down","fault":"absent"})", true}}));

    now += 1h;  // gone for good: its config goes
    topics.failed(BoardFault::absent);
    EXPECT_EQ(sink.taken(), (std::vector<Message>{{config, "", true}}));
    topics.failed(BoardFault::absent);
    EXPECT_TRUE(sink.taken().empty());

    topics.identify({"1-2", "04b4:1004", BoardIdentity::State::running});  // and back
    topics.read(reading_of(0x0330, 0ms));
    sent = sink.taken();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].topic, config);
    EXPECT_NE(sent[1].payload.find("\"seq\":3}"), std::string::npos);
    EXPECT_EQ(sent[2], (Message{status, R"({"state":"up"})", true}));
}

TEST(MqttCredentials, OnlyAFileOthersCannotReadWithUserColonPassword) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("mqtt_credentials_test_" + std::to_string(::getpid()));
    struct Case {
        const char* content;
        mode_t mode;
        const char* user;  // nullptr: refused
        const char* password;
        const char* error;
    };
    for (const Case& c : {Case{"lab:secret\n", 0600, "lab", "secret", ""},
                          Case{"lab:pa:ss\r\nmore\n", 0640, "lab", "pa:ss", ""},
                          Case{"lab:secret\n", 0644, nullptr, nullptr, "can be read by anyone"},
                          Case{"lab:secret\n", 0602, nullptr, nullptr, "can be read by anyone"},
                          Case{"nocolon\n", 0600, nullptr, nullptr, "must hold user:password"},
                          Case{":secret\n", 0600, nullptr, nullptr, "must hold user:password"},
                          Case{"", 0600, nullptr, nullptr, "it is empty"}}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        ::chmod(path.c_str(), c.mode);
        std::string error;
        const auto credentials = read_mqtt_credentials(path.string(), error);
        ASSERT_EQ(credentials.has_value(), c.user != nullptr) << c.content << error;
        if (credentials) {
            EXPECT_EQ(credentials->username, c.user);
            EXPECT_EQ(credentials->password, c.password);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.content << ": " << error;
        }
    }
    std::filesystem::remove(path);
    std::string error;
    EXPECT_FALSE(read_mqtt_credentials(path.string(), error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace

}  // namespace ombrax
