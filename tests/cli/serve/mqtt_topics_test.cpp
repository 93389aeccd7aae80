/*
 * Pins the exact text of what is sent over MQTT: payloads, topics and Home Assistant ids, then the
 * moments at which a board's topics are published, and last the reading of a credentials file. A
 * recording sink takes the broker's place, and MqttBoardTopics is driven by hand through identify,
 * read, failed and the alarm calls. Where time matters it comes from a variable the test moves, so
 * an hour's absence passes at once. Emptying the sink between steps ties an expectation to the
 * calls just before it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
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

// The defaulted comparison covers topic, payload and the retain flag, so comparing vectors of
// messages checks their order and retention as well.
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

// The float stays 0 while the expected texts say 25.0625 and the like, which shows that the
// payload's temperature is worked out from the register word.
Reading reading_of(std::uint16_t word, std::chrono::milliseconds since_epoch) {
    return {word, 0.0f, std::chrono::system_clock::time_point(since_epoch)};
}

TEST(MqttMessages, AReadingCarriesItsExactTemperatureAndItsTimeInUtc) {
    struct Case {
        std::uint16_t word;
        const char* temperature;
        const char* word_text;
    };
    // The word reads as a 14-bit two's complement number of 1/32 °C: 0x0322 is 802, so 25.0625;
    // 0x3FFF is -1, so -0.03125; 0x2000 is -8192, the lowest, so -256; 0x1FFF is 8191, so
    // 255.96875.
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
    // In °F, calibrated: the exact corrected value in the unit, under the unit's name; Home
    // Assistant told the unit.
    std::string error;
    // Calibration comes before the unit: 25.0625 + 0.5 = 25.5625 °C, times 1.8 plus 32 gives
    // 78.0125 °F. The register in the payload stays as read.
    const TemperatureScale scale{TemperatureUnit::fahrenheit, Calibration::parse("25=25.5", error)};
    EXPECT_EQ(mqtt_messages::reading_json(reading_of(0x0322, 1797238800250ms), "sim", 1, scale),
              "{\"time\":\"2026-12-14T09:00:00.250Z\",\"temperature_f\":78.0125,"
              "\"register\":\"0x0322\",\"board\":\"sim\",\"seq\":1}");
    const std::string config = mqtt_messages::discovery_json(
        "lab", "sim", {"", "", BoardIdentity::State::running}, "9.9.9", scale);
    EXPECT_NE(config.find("\"unit_of_measurement\":\"\u00B0F\""), std::string::npos) << config;
    EXPECT_NE(config.find("{{ value_json.temperature_f }}"), std::string::npos) << config;
}

TEST(MqttMessages, TopicsNamesAndEscapes) {
    EXPECT_EQ(mqtt_messages::reading_topic("lab1", "1-2.4"), "ombrax/lab1/1-2.4/reading");
    EXPECT_EQ(mqtt_messages::board_status_topic("lab1", "sim"), "ombrax/lab1/sim/status");
    EXPECT_EQ(mqtt_messages::host_status_topic("lab1"), "ombrax/lab1/status");
    // A dot becomes an underscore and the hex value of its byte, _2e, while the hyphen stays as it
    // is.
    EXPECT_EQ(mqtt_messages::discovery_topic("homeassistant", "lab.one", "1-2.4"),
              "homeassistant/sensor/ombrax_lab_2eone_1-2_2e4/config");
    EXPECT_EQ(mqtt_messages::discovery_topic("ha/lab", "lab1", "sim"),
              "ha/lab/sensor/ombrax_lab1_sim/config");
    // The former form puts a bare underscore for the dot, under which lab.one and lab_one would
    // coincide.
    EXPECT_EQ(mqtt_messages::former_discovery_topic("homeassistant", "lab.one", "1-2.4"),
              "homeassistant/sensor/ombrax_lab_one_1-2_4/config");
    // An empty text, a slash, the wildcards + and #, or a control character would change what a
    // topic means or spoil it, so none of them is accepted as a level.
    for (const char* bad : {"", "a/b", "a+b", "a#", "tab\there"}) {
        EXPECT_FALSE(mqtt_messages::topic_level(bad)) << bad;
    }
    EXPECT_TRUE(mqtt_messages::topic_level("lab-1.example"));
    EXPECT_EQ(reading_record::json_string("a\"b\\c\n"), R"("a\"b\\c\u000a")");
    EXPECT_TRUE(mqtt_messages::board_status_topic_of("ombrax/lab/sim/status", "lab"));
    // Exactly one level must stand between the host and status, and the host is compared as a
    // whole level: lab2 is not lab.
    for (const char* other : {"ombrax/lab/status", "ombrax/lab/sim/reading",
                              "ombrax/lab2/sim/status", "ombrax/lab/a/b/status"}) {
        EXPECT_FALSE(mqtt_messages::board_status_topic_of(other, "lab")) << other;
    }
    EXPECT_EQ(mqtt_messages::board_status_json(BoardFault::short_answer),
              R"({"state":"down","fault":"short_answer"})");
}

// Host ids that 1.0.1 gave one id, and ids of other bytes: each its own now, plain ones as before.
TEST(MqttMessages, DistinctHostIdsGiveDistinctHomeAssistantIds) {
    // The list holds pairs that a careless escape would merge: lab.1 becomes lab_2e1, so the host
    // really called lab_2e1 must come out differently. Others differ only in case or in a
    // non-ASCII letter.
    const std::vector<std::string> hosts = {"lab.1", "lab 1", "lab_1", "lab-1",   "läb",
                                            "lüb",   "LAB1",  "lab1",  "lab_2e1", "lab.2e1"};
    std::set<std::string> ids;
    for (const std::string& host : hosts) {
        const std::string id = mqtt_messages::discovery_id(host, "1-2.4");
        EXPECT_EQ(id.find_first_not_of(
                      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"),
                  std::string::npos)
            << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), hosts.size());
    EXPECT_EQ(mqtt_messages::discovery_id("lab1", "sim"), "ombrax_lab1_sim");
    const std::string config =
        mqtt_messages::discovery_json("Lab.1", "sim", {"", "", BoardIdentity::State::running}, "9");
    EXPECT_NE(
        config.find(
            R"("unique_id":"ombrax_Lab_2e1_sim","default_entity_id":"sensor.ombrax_lab_2e1_sim")"),
        std::string::npos)
        << config;
    EXPECT_EQ(config.find("object_id"), std::string::npos);  // gone from Home Assistant
}

// Follows one board through absence, readings, loss, a return within the hour, a longer loss and a
// second return. What is retained is sent when it changes; readings go out one by one.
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

    // A board absent from the start has nothing to announce, so no config is sent.
    topics.identify({"1-2", "", BoardIdentity::State::absent});
    EXPECT_TRUE(sink.taken().empty());
    topics.identify({"1-2", "04b4:1004", BoardIdentity::State::running});
    std::vector<Message> sent = sink.taken();
    ASSERT_EQ(sent.size(), 1u);  // a plain host and board: the config where 1.0.1 had it
    EXPECT_EQ(sent[0].topic, config);
    EXPECT_NE(sent[0].payload.find(R"x("model":"Ombrix evaluation board (04b4:1004)")x"),
              std::string::npos);

    topics.read(reading_of(0x0322, 0ms));
    topics.read(reading_of(0x0322, 1000ms));
    sent = sink.taken();
    ASSERT_EQ(sent.size(), 3u);  // the status once, before the first reading
    EXPECT_EQ(sent[0], (Message{status, R"({"state":"up"})", true}));
    EXPECT_NE(sent[1].payload.find("\"seq\":1}"), std::string::npos);
    EXPECT_NE(sent[2].payload.find("\"seq\":2}"), std::string::npos);

    topics.failed(BoardFault::disconnected);
    // Learning that the board is absent sends nothing by itself; the failed call that follows
    // carries the new fault.
    topics.identify({"1-2", "", BoardIdentity::State::absent});
    topics.failed(BoardFault::absent);
    EXPECT_EQ(sink.taken(),
              (std::vector<Message>{{status, R"({"state":"down","fault":"disconnected"})", true},
                                    {status, R"({"state":"down","fault":"absent"})", true}}));
    now += 59min;  // back within the hour: its config is still out, not announced again
    topics.identify({"1-2", "04b4:1004", BoardIdentity::State::running});
    // Being identified is not yet being up: the status waits for a good reading.
    EXPECT_TRUE(sink.taken().empty());
    topics.failed(BoardFault::disconnected);
    topics.identify({"1-2", "", BoardIdentity::State::absent});
    topics.failed(BoardFault::absent);
    sink.taken();

    now += 1h;  // gone for good: its config goes
    topics.failed(BoardFault::absent);
    // An empty retained payload makes the broker drop the retained message, and Home Assistant
    // then removes the sensor.
    EXPECT_EQ(sink.taken(), (std::vector<Message>{{config, "", true}}));
    topics.failed(BoardFault::absent);
    EXPECT_TRUE(sink.taken().empty());

    topics.identify({"1-2", "04b4:1004", BoardIdentity::State::running});  // and back
    topics.read(reading_of(0x0330, 0ms));
    sent = sink.taken();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].topic, config);
    EXPECT_EQ(sent[1], (Message{status, R"({"state":"up"})", true}));
    // The numbering goes on from 2 over the whole absence rather than starting again.
    EXPECT_NE(sent[2].payload.find("\"seq\":3}"), std::string::npos);
}

// Each alarm's state retained from the start; its binary sensor comes and goes with the board's.
TEST(MqttBoardTopics, AlarmsAreRetainedAndTheirSensorsGoWithTheBoards) {
    RecordingSink sink;
    auto now = std::chrono::steady_clock::time_point();
    MqttBoardTopics::Settings settings;
    settings.host = "lab";
    settings.board = "sim";
    settings.discovery = true;
    settings.now = [&now] { return now; };
    MqttBoardTopics topics(settings, sink);
    const std::string state = "ombrax/lab/sim/alarm/above_30_for_10s";
    const std::string sensor =
        "homeassistant/binary_sensor/ombrax_lab_sim_alarm_above_30_for_10s/config";
    // The alarm's state goes out as off at once, before the board is identified; its sensor config
    // waits for identify.
    topics.alarms({"above 30 for 10s"});
    EXPECT_EQ(
        sink.taken(),
        (std::vector<Message>{{state, R"({"alarm":"above 30 for 10s","state":"off"})", true}}));
    topics.identify({"", "", BoardIdentity::State::running});
    const std::vector<Message> sent = sink.taken();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].topic, sensor);
    EXPECT_NE(sent[1].payload.find(R"("device_class":"problem")"), std::string::npos);
    // The identifier is the board's own id, which lets Home Assistant group the alarm under the
    // board's device.
    EXPECT_NE(sent[1].payload.find(R"("device":{"identifiers":["ombrax_lab_sim"]})"),
              std::string::npos)
        << sent[1].payload;
    // The index is the alarm's place in the list given to alarms().
    topics.alarm(0, true);
    EXPECT_EQ(
        sink.taken(),
        (std::vector<Message>{{state, R"({"alarm":"above 30 for 10s","state":"on"})", true}}));
    topics.identify({"", "", BoardIdentity::State::absent});
    topics.failed(BoardFault::absent);
    sink.taken();
    now += 2h;
    topics.failed(BoardFault::absent);
    EXPECT_EQ(sink.taken(),
              (std::vector<Message>{{"homeassistant/sensor/ombrax_lab_sim/config", "", true},
                                    {sensor, "", true}}));
    // Minus becomes m, a dot p and a space an underscore, so -5..30.5 gives m5pp30p5.
    EXPECT_EQ(mqtt_messages::alarm_level("outside -5..30.5 for 2min"), "outside_m5pp30p5_for_2min");
}

// With a dot in the host or the board the id differs from the former one, so the old retained
// config is cleared before the new one is sent; otherwise Home Assistant would keep two sensors
// for one board.
TEST(MqttBoardTopics, ABoardUnderANewIdRemovesItsFormerConfig) {
    RecordingSink sink;
    MqttBoardTopics::Settings settings;
    settings.host = "lab.1";
    settings.board = "1-2.4";
    settings.discovery = true;
    settings.discovery_prefix = "ha";
    MqttBoardTopics topics(settings, sink);
    topics.identify({"1-2.4", "04b4:1004", BoardIdentity::State::running});
    const std::vector<Message> sent = sink.taken();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Message{"ha/sensor/ombrax_lab_1_1-2_4/config", "", true}));
    EXPECT_EQ(sent[1].topic, "ha/sensor/ombrax_lab_2e1_1-2_2e4/config");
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
    // The first colon divides user from password, so pa:ss keeps its own. Reading stops at the
    // first line's end, with CR and a leading byte order mark left out. Group read (0640) is
    // accepted, but 0602 is refused although others may merely write.
    for (const Case& c :
         {Case{"lab:secret\n", 0600, "lab", "secret", ""},
          Case{"lab:pa:ss\r\nmore\n", 0640, "lab", "pa:ss", ""},
          Case{"\xEF\xBB\xBFlab:secret\r\n", 0600, "lab", "secret", ""},  // Notepad's
          Case{"lab:secret\n", 0644, nullptr, nullptr, "can be read by anyone"},
          Case{"lab:secret\n", 0602, nullptr, nullptr, "can be read by anyone"},
          Case{"nocolon\n", 0600, nullptr, nullptr, "must hold user:password"},
          Case{":secret\n", 0600, nullptr, nullptr, "must hold user:password"},
          Case{"", 0600, nullptr, nullptr, "it is empty"}}) {
        // These modes leave the owner read and write, so the next round can overwrite the file.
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
