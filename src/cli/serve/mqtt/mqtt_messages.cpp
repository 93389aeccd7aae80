#include "cli/serve/mqtt/mqtt_messages.h"

#include "cli/reading_record.h"
#include "common/local_time.h"
#include "common/number_text.h"

namespace ombrax::mqtt_messages {

using reading_record::json_string;

namespace {

// Home Assistant's ids take letters, digits, "_" and "-" only.
std::string discovery_id(std::string_view host, std::string_view board) {
    std::string id = "ombrax_" + std::string(host) + "_" + std::string(board);
    for (char& c : id) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '-';
        c = kept ? c : '_';
    }
    return id;
}

}  // namespace

std::string host_status_topic(std::string_view host) {
    return "ombrax/" + std::string(host) + "/status";
}

std::string board_status_topic(std::string_view host, std::string_view board) {
    return "ombrax/" + std::string(host) + "/" + std::string(board) + "/status";
}

std::string reading_topic(std::string_view host, std::string_view board) {
    return "ombrax/" + std::string(host) + "/" + std::string(board) + "/reading";
}

std::string discovery_topic(std::string_view host, std::string_view board) {
    return std::string(kDiscoveryPrefix) + "sensor/" + discovery_id(host, board) + "/config";
}

bool topic_level(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        if (c == '/' || c == '+' || c == '#' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

std::string reading_json(const Reading& reading, std::string_view board, std::uint64_t seq) {
    const auto field = [](std::string_view name) { return json_string(name) + ':'; };
    return '{' + field(reading_record::kTime) +
           json_string(reading_record::utc_time(local_time_at(reading.taken))) + ',' +
           field(reading_record::kTemperature) + reading_record::exact_temperature(reading) + ',' +
           field(reading_record::kRegister) + json_string(reading_record::register_word(reading)) +
           ',' + field(reading_record::kBoard) + json_string(board) + ',' +
           field(reading_record::kSeq) + std::to_string(seq) + '}';
}

std::string board_status_json(std::optional<BoardFault> fault) {
    if (!fault) {
        return R"({"state":"up"})";
    }
    return R"({"state":"down","fault":")" + std::string(fault_name(*fault)) + "\"}";
}

std::string discovery_json(std::string_view host, std::string_view board,
                           const BoardIdentity& identity, std::string_view version) {
    const std::string id = discovery_id(host, board);
    std::string model = "Ombrix evaluation board";
    if (!identity.device_ids.empty()) {
        model += " (" + identity.device_ids + ")";
    }
    return "{\"name\":\"Temperature\",\"unique_id\":" + json_string(id) +
           ",\"object_id\":" + json_string(id) +
           ",\"state_topic\":" + json_string(reading_topic(host, board)) +
           ",\"value_template\":\"{{ value_json." + std::string(reading_record::kTemperature) +
           " }}\""
           ",\"device_class\":\"temperature\",\"state_class\":\"measurement\""
           ",\"unit_of_measurement\":\"°C\",\"suggested_display_precision\":4"
           ",\"availability_mode\":\"all\",\"availability\":[{\"topic\":" +
           json_string(host_status_topic(host)) + ",\"payload_available\":" + json_string(kOnline) +
           ",\"payload_not_available\":" + json_string(kOffline) +
           "},{\"topic\":" + json_string(board_status_topic(host, board)) +
           ",\"value_template\":\"{{ value_json.state }}\",\"payload_available\":\"up\""
           ",\"payload_not_available\":\"down\"}]"
           ",\"device\":{\"identifiers\":[" +
           json_string(id) + "],\"name\":" +
           json_string("Ombrix board " + std::string(board) + " on " + std::string(host)) +
           ",\"manufacturer\":\"Ombrix\",\"model\":" + json_string(model) +
           ",\"sw_version\":" + json_string(version) + "}}";
}

}  // namespace ombrax::mqtt_messages
