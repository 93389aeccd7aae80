/*
 * Builds the topics and JSON payloads that a served board uses on MQTT, as functions that keep no
 * state. Topics under "ombrax/" carry the host and board names as they are, while discovery ids
 * escape them. The discovery payloads point Home Assistant at those same topics and fields, so a
 * change to a status, alarm or reading payload has to be matched in the templates and payload
 * values given there.
 */
#include "cli/serve/mqtt/mqtt_messages.h"

#include "board/temperature_conversion.h"
#include "cli/reading_record.h"
#include "common/local_time.h"
#include "common/number_text.h"

namespace ombrax::mqtt_messages {

using reading_record::json_string;

namespace {

bool id_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Writes each other byte as "_" and two hex digits. "_" itself is escaped too ("a_b" gives
// "a_5fb"), so two different names never give the same result.
std::string escaped(std::string_view name) {
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string id;
    for (const char c : name) {
        if (id_character(c)) {
            id += c;
        } else {
            // char may be signed: without the cast a byte above 0x7F would shift to a negative
            // index into kHex.
            const auto byte = static_cast<unsigned char>(c);
            id += '_';
            id += kHex[byte >> 4];
            id += kHex[byte & 0x0F];
        }
    }
    return id;
}

// Home Assistant's entity ids: lower-case letters, digits and "_".
std::string entity_slug(std::string_view id) {
    std::string slug(id);
    for (char& c : slug) {
        // Lower-casing comes first, or the next line would turn capitals into "_": "Pi-4" gives
        // "pi_4".
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        c = ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) ? c : '_';
    }
    return slug;
}

// The availability of a board's entities: the machine's serve online and the board up.
std::string availability_json(std::string_view host, std::string_view board) {
    // Starts with a comma because it is spliced into an object after other fields. Mode "all"
    // needs both topics to agree; only the board's status is JSON, so only it has a template, and
    // its "up" and "down" are the states board_status_json writes.
    return ",\"availability_mode\":\"all\",\"availability\":[{\"topic\":" +
           json_string(host_status_topic(host)) + ",\"payload_available\":" + json_string(kOnline) +
           ",\"payload_not_available\":" + json_string(kOffline) +
           "},{\"topic\":" + json_string(board_status_topic(host, board)) +
           ",\"value_template\":\"{{ value_json.state }}\",\"payload_available\":\"up\""
           ",\"payload_not_available\":\"down\"}]";
}

}  // namespace

// Turns a rule into text fit for both a topic level and an entity id: the result holds only
// letters, digits and "_", so no rule can add a level or a wildcard. "> 40.5" gives "_3e_40p5".
std::string alarm_level(std::string_view rule) {
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string level;
    for (const char c : rule) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            level += c;
        } else if (c == ' ') {
            level += '_';
        } else if (c == '-') {
            level += 'm';
        } else if (c == '.') {
            level += 'p';
        } else {
            const auto byte = static_cast<unsigned char>(c);
            level += '_';
            level += kHex[byte >> 4];
            level += kHex[byte & 0x0F];
        }
    }
    return level;
}

std::string alarm_topic(std::string_view host, std::string_view board, std::string_view rule) {
    // host and board go in unescaped, so each must satisfy topic_level; a "/" in one would add a
    // level to the topic.
    return "ombrax/" + std::string(host) + "/" + std::string(board) + "/alarm/" + alarm_level(rule);
}

std::string alarm_json(std::string_view rule, bool active) {
    return "{\"alarm\":" + json_string(rule) + ",\"state\":" + json_string(active ? "on" : "off") +
           "}";
}

std::string alarm_discovery_topic(std::string_view prefix, std::string_view host,
                                  std::string_view board, std::string_view rule) {
    return std::string(prefix) + "/binary_sensor/" + discovery_id(host, board) + "_alarm_" +
           alarm_level(rule) + "/config";
}

std::string alarm_discovery_json(std::string_view host, std::string_view board,
                                 std::string_view rule) {
    // The device identifier is the one discovery_json gives, so Home Assistant puts the alarms and
    // the temperature sensor on one device. Its name and model are told only there.
    const std::string device = discovery_id(host, board);
    const std::string id = device + "_alarm_" + alarm_level(rule);
    // "on" and "off" must stay the states alarm_json writes, since the template hands Home
    // Assistant that field to compare.
    return "{\"name\":" + json_string("Alarm " + std::string(rule)) +
           ",\"unique_id\":" + json_string(id) +
           ",\"default_entity_id\":" + json_string("binary_sensor." + entity_slug(id)) +
           ",\"state_topic\":" + json_string(alarm_topic(host, board, rule)) +
           ",\"value_template\":\"{{ value_json.state }}\",\"payload_on\":\"on\","
           "\"payload_off\":\"off\",\"device_class\":\"problem\"" +
           availability_json(host, board) + ",\"device\":{\"identifiers\":[" + json_string(device) +
           "]}}";
}

std::string discovery_id(std::string_view host, std::string_view board) {
    return "ombrax_" + escaped(host) + "_" + escaped(board);
}

std::string host_status_topic(std::string_view host) {
    return "ombrax/" + std::string(host) + "/status";
}

std::string board_status_topic(std::string_view host, std::string_view board) {
    return "ombrax/" + std::string(host) + "/" + std::string(board) + "/status";
}

std::string reading_topic(std::string_view host, std::string_view board) {
    return "ombrax/" + std::string(host) + "/" + std::string(board) + "/reading";
}

std::string discovery_topic(std::string_view prefix, std::string_view host,
                            std::string_view board) {
    return std::string(prefix) + "/sensor/" + discovery_id(host, board) + "/config";
}

std::string former_discovery_topic(std::string_view prefix, std::string_view host,
                                   std::string_view board) {
    // Here every unfit character becomes a bare "_", so "1-2.4" and "1-2_4" share an id. For board
    // "1-2.4" on host "pi" this gives "ombrax_pi_1-2_4", where discovery_id gives
    // "ombrax_pi_1-2_2e4".
    std::string id = "ombrax_" + std::string(host) + "_" + std::string(board);
    for (char& c : id) {
        c = id_character(c) || c == '_' ? c : '_';
    }
    return std::string(prefix) + "/sensor/" + id + "/config";
}

bool board_status_topic_of(std::string_view topic, std::string_view host) {
    const std::string machine = "ombrax/" + std::string(host) + "/";
    constexpr std::string_view kStatus = "/status";
    // The length test also keeps the host's own status topic out. "ombrax/pi/status" has 16
    // characters, and both starts with "ombrax/pi/" (10) and ends with "/status" (7), sharing a
    // slash. Without the test the length below would wrap around and "status" would pass as a
    // board.
    if (topic.size() <= machine.size() + kStatus.size() || !topic.starts_with(machine) ||
        !topic.ends_with(kStatus)) {
        return false;
    }
    // What lies between must be a single level, so a deeper topic such as "ombrax/pi/x/y/status"
    // is refused.
    return topic_level(
        topic.substr(machine.size(), topic.size() - machine.size() - kStatus.size()));
}

bool topic_level(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        // Refuses the level separator, MQTT's two wildcards and control characters. The cast lets
        // the bytes of UTF-8 names through, which would compare as negative where char is signed.
        if (c == '/' || c == '+' || c == '#' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

std::string reading_json(const Reading& reading, std::string_view board, std::uint64_t seq,
                         const TemperatureScale& scale) {
    const auto field = [](std::string_view name) { return json_string(name) + ':'; };
    std::string temperature = reading_record::exact_temperature(reading);
    // A scale that is not plain is applied to the temperature worked out from the register word,
    // not to the text above.
    if (!scale.plain()) {
        temperature = plain_number_text(scale.exact(exact_temperature_from_register(reading.word)));
    }
    // The temperature goes in without quotes, as a JSON number. Its field name depends on the
    // scale, and discovery_json takes the name from the same function so that its template finds
    // it. The register field stays the reading's own word whatever the scale.
    return '{' + field(reading_record::kTime) +
           json_string(reading_record::utc_time(local_time_at(reading.taken))) + ',' +
           field(reading_record::temperature_name(scale)) + temperature + ',' +
           field(reading_record::kRegister) + json_string(reading_record::register_word(reading)) +
           ',' + field(reading_record::kBoard) + json_string(board) + ',' +
           field(reading_record::kSeq) + std::to_string(seq) + '}';
}

// No fault means up. The text is the same for the same fault, which lets MqttBoardTopics compare
// whole payloads to find a change.
std::string board_status_json(std::optional<BoardFault> fault) {
    if (!fault) {
        return R"({"state":"up"})";
    }
    return R"({"state":"down","fault":")" + std::string(fault_name(*fault)) + "\"}";
}

std::string discovery_json(std::string_view host, std::string_view board,
                           const BoardIdentity& identity, std::string_view version,
                           const TemperatureScale& scale) {
    // One id serves as unique_id, device identifier and the base of the entity id. Home Assistant
    // knows the entity by its unique_id, so changing how the id is built would make it a new
    // entity.
    const std::string id = discovery_id(host, board);
    std::string model = "Ombrix evaluation board";
    // The ids are added only when the board gave some, so that the model never ends in empty
    // brackets.
    if (!identity.device_ids.empty()) {
        model += " (" + identity.device_ids + ")";
    }
    // The name, version and other outside text pass through json_string, so a quote in them cannot
    // break the object. The precision of 4 affects only how Home Assistant shows the value; the
    // reading itself is sent in full.
    return "{\"name\":\"Temperature\",\"unique_id\":" + json_string(id) +
           ",\"default_entity_id\":" + json_string("sensor." + entity_slug(id)) +
           ",\"state_topic\":" + json_string(reading_topic(host, board)) +
           ",\"value_template\":\"{{ value_json." + reading_record::temperature_name(scale) +
           " }}\""
           ",\"device_class\":\"temperature\",\"state_class\":\"measurement\""
           ",\"unit_of_measurement\":" +
           json_string(unit_symbol(scale.unit)) + ",\"suggested_display_precision\":4" +
           availability_json(host, board) + ",\"device\":{\"identifiers\":[" + json_string(id) +
           "],\"name\":" +
           json_string("Ombrix board " + std::string(board) + " on " + std::string(host)) +
           ",\"manufacturer\":\"Ombrix\",\"model\":" + json_string(model) +
           ",\"sw_version\":" + json_string(version) + "}}";
}

}  // namespace ombrax::mqtt_messages
