/*
 * Turns one board's events into MQTT messages for the sink, with topics and payloads built by
 * mqtt_messages. read and failed both go through set_status, which drops repeats; identify notes
 * when an absence began, and failed later checks how long it has lasted. alarms must come before
 * the identify that publishes the configs, since configure walks the rules held at that moment.
 */
#include "cli/serve/mqtt/mqtt_board_topics.h"

#include <utility>

#include "cli/serve/mqtt/mqtt_messages.h"

namespace ombrax {

MqttBoardTopics::MqttBoardTopics(Settings settings, MqttSink& sink)
    : settings_(std::move(settings)), sink_(sink) {}

std::string MqttBoardTopics::config_topic() const {
    return mqtt_messages::discovery_topic(settings_.discovery_prefix, settings_.host,
                                          settings_.board);
}

void MqttBoardTopics::read(const Reading& reading) {
    set_status(std::nullopt);  // "up" before the reading, as a subscriber expects
    // Counted whether or not it can be sent, so that a gap in the numbers shows what was lost.
    ++seq_;
    sink_.publish_reading(
        mqtt_messages::reading_topic(settings_.host, settings_.board),
        mqtt_messages::reading_json(reading, settings_.board, seq_, settings_.scale));
}

void MqttBoardTopics::failed(BoardFault fault) {
    set_status(fault);
    // Removal waits for a failure, not a timer: with the default hour, a board absent since 10:00
    // loses its configs at the first failure from 11:00 on. configure(false) clears configured_,
    // so this is not repeated and a board that runs again is configured anew.
    if (configured_ && absent_since_ &&
        settings_.now() - *absent_since_ >= settings_.forgotten_after) {
        configure(false);
    }
}

void MqttBoardTopics::identify(const BoardIdentity& identity) {
    if (identity.state != BoardIdentity::State::absent) {
        // Any state but absent ends the absence, though only a running board gets a config below.
        absent_since_.reset();
    } else if (!absent_since_) {
        // Only the first absent report sets the time; later ones must not restart the wait.
        absent_since_ = settings_.now();
    }
    if (settings_.discovery && identity.state == BoardIdentity::State::running && !configured_) {
        const std::string former = mqtt_messages::former_discovery_topic(
            settings_.discovery_prefix, settings_.host, settings_.board);
        // Names of letters, digits and "-" give the same topic both ways; clearing it would make
        // Home Assistant drop the entity just before it is given again.
        if (former != config_topic()) {
            sink_.publish_retained(former, "");  // 1.0.1's config of this board, if any
        }
        sink_.publish_retained(
            config_topic(), mqtt_messages::discovery_json(settings_.host, settings_.board, identity,
                                                          settings_.version, settings_.scale));
        configure(true);
    }
}

void MqttBoardTopics::alarms(const std::vector<std::string>& rules) {
    alarms_ = rules;
    for (const std::string& rule : alarms_) {
        // Each rule starts as off, replacing a state the broker may still retain.
        sink_.publish_retained(mqtt_messages::alarm_topic(settings_.host, settings_.board, rule),
                               mqtt_messages::alarm_json(rule, false));
    }
}

void MqttBoardTopics::alarm(std::size_t alarm, bool active) {
    // `alarm` is a position in the list last given to alarms(); one past its end is ignored.
    if (alarm < alarms_.size()) {
        const std::string& rule = alarms_[alarm];
        sink_.publish_retained(mqtt_messages::alarm_topic(settings_.host, settings_.board, rule),
                               mqtt_messages::alarm_json(rule, active));
    }
}

// The alarms' binary sensors come and go with the board's temperature sensor (whose config is
// published by then, or removed here with theirs).
void MqttBoardTopics::configure(bool present) {
    if (!present) {
        // An empty retained payload makes the broker forget the config and Home Assistant remove
        // the entity.
        sink_.publish_retained(config_topic(), "");
    }
    for (const std::string& rule : alarms_) {
        sink_.publish_retained(
            mqtt_messages::alarm_discovery_topic(settings_.discovery_prefix, settings_.host,
                                                 settings_.board, rule),
            present ? mqtt_messages::alarm_discovery_json(settings_.host, settings_.board, rule)
                    : std::string());
    }
    configured_ = present;
}

void MqttBoardTopics::set_status(std::optional<BoardFault> fault) {
    std::string status = mqtt_messages::board_status_json(fault);
    // status_ holds nothing at first, so the first status is published whatever it is. A change
    // from one fault to another counts too, as the fault is part of the text.
    if (status != status_) {
        sink_.publish_retained(mqtt_messages::board_status_topic(settings_.host, settings_.board),
                               status);
        status_ = std::move(status);
    }
}

}  // namespace ombrax
