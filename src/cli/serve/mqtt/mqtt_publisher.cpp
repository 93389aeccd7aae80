#include "cli/serve/mqtt/mqtt_publisher.h"

#include "cli/serve/mqtt/retry_delay.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "cli/diagnostics.h"
#include "cli/serve/mqtt/mqtt_messages.h"

namespace ombrax {

namespace {

// Readings handed to the client and not yet sent (QoS 0) or acknowledged (QoS 1): past this the
// broker is not keeping up, and more are dropped rather than queued.
constexpr int kMostInFlight = 1000;
// Between attempts to reach a broker that is away: 1 s, doubling to 4 s, so that serve is back
// within 5 s of the broker.
// How long the network thread waits for the socket at a time: a finish is seen within it.
constexpr int kLoopWaitMs = 100;
constexpr int kStatusQos = 1;
constexpr auto kLongestFinish = std::chrono::seconds(2);

// The CONNACK codes of credentials the broker does not take: MQTT 3.1.1's, and MQTT 5's reason
// codes.
constexpr int kBadUserNameOrPassword = 4;
constexpr int kNotAuthorized = 5;
constexpr int kBadUserNameOrPassword5 = 0x86;
constexpr int kNotAuthorized5 = 0x87;

// libmosquitto's process-wide set-up, once for the client's life.
class MosquittoLibrary {
  public:
    MosquittoLibrary() { mosquitto_lib_init(); }
    ~MosquittoLibrary() { mosquitto_lib_cleanup(); }
};

std::string cause_of(int code) {
    return code == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(code);
}

}  // namespace

MqttPublisher::MqttPublisher(MqttSettings settings, SharedLines& lines)
    : settings_(std::move(settings)), lines_(lines) {}

MqttPublisher::~MqttPublisher() {
    if (network_.joinable()) {
        {
            const std::lock_guard lock(stop_mutex_);
            stopping_ = true;
        }
        stop_wake_.notify_all();
        mosquitto_disconnect(client_);
        network_.join();
    }
    if (client_ != nullptr) {
        mosquitto_destroy(client_);
    }
}

std::string MqttPublisher::broker() const {
    const bool ipv6 = settings_.host.find(':') != std::string::npos;
    return (ipv6 ? "[" + settings_.host + "]" : settings_.host) + ":" +
           std::to_string(settings_.port);
}

bool MqttPublisher::start(std::string& error) {
    static const MosquittoLibrary library;
    client_ = mosquitto_new(settings_.client_id.empty() ? nullptr : settings_.client_id.c_str(),
                            true, this);
    if (client_ == nullptr) {
        error = "cannot make an MQTT client: " + std::string(std::strerror(errno));
        return false;
    }
    int code = MOSQ_ERR_SUCCESS;
    if (settings_.mqtt5) {
        code = mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
        mosquitto_connect_v5_callback_set(
            client_, [](mosquitto* /*client*/, void* self, int code, int /*flags*/,
                        const mosquitto_property* /*properties*/) {
                static_cast<MqttPublisher*>(self)->connected(code);
            });
    } else {
        mosquitto_connect_callback_set(client_, &MqttPublisher::on_connect);
    }
    mosquitto_disconnect_callback_set(client_, &MqttPublisher::on_disconnect);
    mosquitto_publish_callback_set(client_, &MqttPublisher::on_publish);
    mosquitto_log_callback_set(client_, &MqttPublisher::on_log);
    const std::string status = mqtt_messages::host_status_topic(settings_.host_id);
    if (code == MOSQ_ERR_SUCCESS) {
        code = mosquitto_will_set(client_, status.c_str(),
                                  static_cast<int>(mqtt_messages::kOffline.size()),
                                  mqtt_messages::kOffline.data(), kStatusQos, true);
    }
    if (code == MOSQ_ERR_SUCCESS && !settings_.username.empty()) {
        code = mosquitto_username_pw_set(client_, settings_.username.c_str(),
                                         settings_.password.c_str());
    }
    if (code == MOSQ_ERR_SUCCESS && !settings_.cafile.empty()) {
        code = mosquitto_tls_set(client_, settings_.cafile.c_str(), nullptr, nullptr, nullptr,
                                 nullptr);
        if (code != MOSQ_ERR_SUCCESS) {
            error = "cannot use " + settings_.cafile + " for TLS: " + mosquitto_strerror(code);
            return false;
        }
    }
    if (code == MOSQ_ERR_SUCCESS) {
        code = mosquitto_threaded_set(client_, true);  // published from the boards' threads
    }
    if (code != MOSQ_ERR_SUCCESS) {
        error = std::string("cannot set the MQTT client up: ") + mosquitto_strerror(code);
        return false;
    }
    {
        const std::lock_guard lock(retained_mutex_);
        retained_[status] = mqtt_messages::kOnline;
    }
    network_ = std::thread([this] { network_loop(); });
    return true;
}

// Connects, and again after every loss, until finish() or a refusal of the credentials. Our own
// loop rather than libmosquitto's: its thread gives up for good when the very first attempt
// finds no broker.
void MqttPublisher::network_loop() {
    bool first = true;
    RetryDelay delay;
    while (!finishing_ || socket_open_) {
        {
            const std::lock_guard lock(stop_mutex_);
            if (stopping_) {
                break;
            }
        }
        if (!socket_open_) {
            const int code =
                first ? mosquitto_connect_async(client_, settings_.host.c_str(), settings_.port,
                                                settings_.keepalive_seconds)
                      : mosquitto_reconnect_async(client_);
            first = first && code == MOSQ_ERR_INVAL;  // not set up yet: the whole connect again
            if (code != MOSQ_ERR_SUCCESS) {
                tell_unreachable(false, code);
                if (!wait_before_retry(delay.next())) {
                    break;
                }
                continue;
            }
            socket_open_ = true;
        }
        const int code = mosquitto_loop(client_, kLoopWaitMs, 1);
        if (connected_) {
            delay.connected();
        }
        if (code != MOSQ_ERR_SUCCESS) {
            socket_open_ = false;
            if (refused_ || finishing_ || !wait_before_retry(delay.next())) {
                break;
            }
        }
    }
    socket_open_ = false;
}

// False when a stop came while waiting.
bool MqttPublisher::wait_before_retry(std::chrono::milliseconds delay) {
    if (settings_.wait_before_retry) {
        return settings_.wait_before_retry(delay);
    }
    std::unique_lock lock(stop_mutex_);
    return !stop_wake_.wait_for(lock, delay, [this] { return stopping_; });
}

void MqttPublisher::await_broker(std::chrono::milliseconds longest) {
    const auto deadline = std::chrono::steady_clock::now() + longest;
    while (!connected_ && !refused_ && !away_told_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (connected_ || refused_ || away_told_.exchange(true)) {
        return;
    }
    std::string cause;
    {
        const std::lock_guard lock(error_mutex_);
        cause = last_error_.empty() ? "no answer" : last_error_;
    }
    lines_.write(program_line("the MQTT broker " + broker() + " does not answer (" + cause +
                              "); readings are dropped and counted until it does"));
}

void MqttPublisher::publish_retained(const std::string& topic, const std::string& payload) {
    const std::lock_guard lock(retained_mutex_);
    // An empty payload is kept too: a removal must reach a broker that is away now.
    retained_[topic] = payload;
    if (connected_) {
        send(topic, payload, true);
    }
}

void MqttPublisher::publish_reading(const std::string& topic, const std::string& payload) {
    if (!connected_ || in_flight_ >= kMostInFlight || !send(topic, payload, false, true)) {
        count_dropped(1);
    }
}

void MqttPublisher::count_dropped(std::uint64_t readings) {
    if (readings == 0) {
        return;
    }
    dropped_ += readings;
    if (settings_.dropped) {
        settings_.dropped(readings);
    }
}

bool MqttPublisher::send(const std::string& topic, const std::string& payload, bool retained,
                         bool reading) {
    ++in_flight_;
    const int qos = retained ? kStatusQos : settings_.qos;
    int message_id = 0;
    // A QoS 0 reading's id is noted before it is handed over: its on_publish may come first.
    const std::lock_guard lock(readings_mutex_);
    const int code =
        mosquitto_publish(client_, &message_id, topic.c_str(), static_cast<int>(payload.size()),
                          payload.data(), qos, retained);
    if (code != MOSQ_ERR_SUCCESS) {
        --in_flight_;
        return false;
    }
    if (reading && qos == 0) {
        readings_in_flight_.insert(message_id);
    }
    return true;
}

void MqttPublisher::finish() {
    if (!network_.joinable()) {
        return;
    }
    finishing_ = true;
    if (connected_) {
        const std::lock_guard lock(retained_mutex_);
        send(mqtt_messages::host_status_topic(settings_.host_id),
             std::string(mqtt_messages::kOffline), true);
        for (const auto& [topic, payload] : retained_) {
            if (mqtt_messages::board_status_topic_of(topic, settings_.host_id)) {
                send(topic, std::string(mqtt_messages::kBoardStopped), true);
            } else if (settings_.remove_discovery_at_exit &&
                       topic.starts_with(settings_.discovery_prefix + "/") && !payload.empty()) {
                send(topic, "", true);
            }
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + kLongestFinish;
    while (connected_ && in_flight_ > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    mosquitto_disconnect(client_);
    // The network thread sends the DISCONNECT and ends with the connection.
    while (socket_open_ && std::chrono::steady_clock::now() < deadline + kLongestFinish) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    {
        const std::lock_guard lock(stop_mutex_);
        stopping_ = true;
    }
    stop_wake_.notify_all();
    network_.join();
}

void MqttPublisher::on_connect(mosquitto* /*client*/, void* self, int code) {
    static_cast<MqttPublisher*>(self)->connected(code);
}

void MqttPublisher::on_disconnect(mosquitto* /*client*/, void* self, int code) {
    static_cast<MqttPublisher*>(self)->disconnected(code);
}

void MqttPublisher::on_publish(mosquitto* /*client*/, void* self, int message_id) {
    auto* publisher = static_cast<MqttPublisher*>(self);
    --publisher->in_flight_;
    const std::lock_guard lock(publisher->readings_mutex_);
    publisher->readings_in_flight_.erase(message_id);
}

void MqttPublisher::on_log(mosquitto* /*client*/, void* self, int level, const char* text) {
    if ((level & MOSQ_LOG_ERR) != 0 && text != nullptr) {
        auto* publisher = static_cast<MqttPublisher*>(self);
        const std::lock_guard lock(publisher->error_mutex_);
        publisher->last_error_ = text;
    }
}

std::string MqttPublisher::refusal_text(int code) const {
    return settings_.mqtt5 ? mosquitto_reason_string(code) : mosquitto_connack_string(code);
}

void MqttPublisher::connected(int code) {
    const bool credentials_refused =
        settings_.mqtt5 ? (code == kBadUserNameOrPassword5 || code == kNotAuthorized5)
                        : (code == kBadUserNameOrPassword || code == kNotAuthorized);
    if (credentials_refused) {
        refused_ = true;
        lines_.write(program_line("the MQTT broker " + broker() +
                                  " refused the connection: " + refusal_text(code)));
        mosquitto_disconnect(client_);  // no more attempts
        return;
    }
    if (code != 0) {
        // Told once, as refused; the disconnection that follows is no news.
        if (!away_told_.exchange(true)) {
            lines_.write(program_line("the MQTT broker " + broker() + " refused the connection: " +
                                      refusal_text(code) + "; trying again"));
        }
        return;
    }
    {
        const std::lock_guard lock(retained_mutex_);
        connected_ = true;
        for (const auto& [topic, payload] : retained_) {
            send(topic, payload, true);
        }
    }
    if (settings_.connected) {
        settings_.connected(true);
    }
    if (away_told_) {  // a broker that went away, or did not answer at first
        const std::uint64_t dropped = dropped_ - dropped_at_disconnect_;
        lines_.write(program_line(
            "the MQTT broker " + broker() + " is back; " + std::to_string(dropped) +
            (dropped == 1 ? " reading was" : " readings were") + " dropped while it was away"));
    }
    away_told_ = false;
}

void MqttPublisher::disconnected(int code) {
    const bool was_connected = connected_.exchange(false);
    if (was_connected) {
        dropped_at_disconnect_ = dropped_.load();
        if (settings_.connected) {
            settings_.connected(false);
        }
    }
    // QoS 0 readings the client still held went with the connection; QoS 1 ones are sent
    // again by the client.
    std::uint64_t lost = 0;
    {
        const std::lock_guard lock(readings_mutex_);
        lost = readings_in_flight_.size();
        readings_in_flight_.clear();
    }
    in_flight_ -= static_cast<int>(lost);
    count_dropped(lost);
    if (finishing_ || refused_) {
        return;
    }
    tell_unreachable(was_connected, code);
}

// Once per outage: "is away" after a connection, "cannot reach" before any.
void MqttPublisher::tell_unreachable(bool was_connected, int code) {
    if (away_told_.exchange(true)) {
        return;
    }
    lines_.write(program_line(
        was_connected ? "the MQTT broker " + broker() + " is away (" + cause_of(code) +
                            "); readings are dropped and counted until it answers again"
                      : "cannot reach the MQTT broker " + broker() + " (" + cause_of(code) +
                            "); readings are dropped and counted until it answers"));
}

}  // namespace ombrax
