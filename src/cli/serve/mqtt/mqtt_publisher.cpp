#include "cli/serve/mqtt/mqtt_publisher.h"

#include <mosquitto.h>

#include <chrono>
#include <cstring>
#include <thread>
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
constexpr unsigned kFirstRetrySeconds = 1;
constexpr unsigned kLongestRetrySeconds = 4;
constexpr int kStatusQos = 1;
constexpr auto kLongestFinish = std::chrono::seconds(2);

// MQTT 3.1.1's CONNACK codes for credentials the broker does not take.
constexpr int kBadUserNameOrPassword = 4;
constexpr int kNotAuthorized = 5;

// libmosquitto's process-wide set-up, once for the client's life.
class MosquittoLibrary {
  public:
    MosquittoLibrary() { mosquitto_lib_init(); }
    ~MosquittoLibrary() { mosquitto_lib_cleanup(); }
};

}  // namespace

MqttPublisher::MqttPublisher(MqttSettings settings, SharedLines& lines)
    : settings_(std::move(settings)), lines_(lines) {}

MqttPublisher::~MqttPublisher() {
    if (client_ != nullptr) {
        if (looping_) {
            mosquitto_disconnect(client_);
            mosquitto_loop_stop(client_, true);
        }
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
    client_ = mosquitto_new(nullptr, true, this);  // a random client id: serves never collide
    if (client_ == nullptr) {
        error = "cannot make an MQTT client: " + std::string(std::strerror(errno));
        return false;
    }
    mosquitto_connect_callback_set(client_, &MqttPublisher::on_connect);
    mosquitto_disconnect_callback_set(client_, &MqttPublisher::on_disconnect);
    mosquitto_publish_callback_set(client_, &MqttPublisher::on_publish);
    mosquitto_log_callback_set(client_, &MqttPublisher::on_log);
    const std::string status = mqtt_messages::host_status_topic(settings_.host_id);
    int code = mosquitto_will_set(client_, status.c_str(),
                                  static_cast<int>(mqtt_messages::kOffline.size()),
                                  mqtt_messages::kOffline.data(), kStatusQos, true);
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
        code =
            mosquitto_reconnect_delay_set(client_, kFirstRetrySeconds, kLongestRetrySeconds, true);
    }
    if (code != MOSQ_ERR_SUCCESS) {
        error = std::string("cannot set the MQTT client up: ") + mosquitto_strerror(code);
        return false;
    }
    {
        const std::lock_guard lock(retained_mutex_);
        retained_[status] = mqtt_messages::kOnline;
    }
    code = mosquitto_connect_async(client_, settings_.host.c_str(), settings_.port,
                                   settings_.keepalive_seconds);
    if (code != MOSQ_ERR_SUCCESS) {
        // Tried again by the client's thread, as after any loss of the broker.
        away_told_ = true;
        lines_.write(program_line(
            "cannot reach the MQTT broker " + broker() + " (" +
            (code == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(code)) +
            "); readings are dropped and counted until it answers"));
    }
    code = mosquitto_loop_start(client_);
    if (code != MOSQ_ERR_SUCCESS) {
        error = std::string("cannot start the MQTT client: ") + mosquitto_strerror(code);
        return false;
    }
    looping_ = true;
    return true;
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
    if (payload.empty()) {
        retained_.erase(topic);
    } else {
        retained_[topic] = payload;
    }
    if (connected_) {
        send(topic, payload, true);
    }
}

void MqttPublisher::publish_reading(const std::string& topic, const std::string& payload) {
    if (!connected_ || in_flight_ >= kMostInFlight || !send(topic, payload, false)) {
        ++dropped_;
        if (settings_.dropped) {
            settings_.dropped();
        }
    }
}

bool MqttPublisher::send(const std::string& topic, const std::string& payload, bool retained) {
    ++in_flight_;
    const int code =
        mosquitto_publish(client_, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                          payload.data(), retained ? kStatusQos : settings_.qos, retained);
    if (code != MOSQ_ERR_SUCCESS) {
        --in_flight_;
        return false;
    }
    return true;
}

void MqttPublisher::finish() {
    if (client_ == nullptr || !looping_) {
        return;
    }
    finishing_ = true;
    if (connected_) {
        const std::lock_guard lock(retained_mutex_);
        send(mqtt_messages::host_status_topic(settings_.host_id),
             std::string(mqtt_messages::kOffline), true);
        if (settings_.remove_discovery_at_exit) {
            for (const auto& [topic, payload] : retained_) {
                if (topic.starts_with(mqtt_messages::kDiscoveryPrefix)) {
                    send(topic, "", true);
                }
            }
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + kLongestFinish;
    while (connected_ && in_flight_ > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool was_connected = connected_;
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, !was_connected);
    looping_ = false;
}

void MqttPublisher::on_connect(mosquitto* /*client*/, void* self, int code) {
    static_cast<MqttPublisher*>(self)->connected(code);
}

void MqttPublisher::on_disconnect(mosquitto* /*client*/, void* self, int code) {
    static_cast<MqttPublisher*>(self)->disconnected(code);
}

void MqttPublisher::on_publish(mosquitto* /*client*/, void* self, int /*message_id*/) {
    --static_cast<MqttPublisher*>(self)->in_flight_;
}

void MqttPublisher::on_log(mosquitto* /*client*/, void* self, int level, const char* text) {
    if ((level & MOSQ_LOG_ERR) != 0 && text != nullptr) {
        auto* publisher = static_cast<MqttPublisher*>(self);
        const std::lock_guard lock(publisher->error_mutex_);
        publisher->last_error_ = text;
    }
}

void MqttPublisher::connected(int code) {
    if (code == kBadUserNameOrPassword || code == kNotAuthorized) {
        refused_ = true;
        lines_.write(program_line("the MQTT broker " + broker() +
                                  " refused the connection: " + mosquitto_connack_string(code)));
        mosquitto_disconnect(client_);  // no more attempts
        return;
    }
    if (code != 0) {
        if (!away_told_) {
            away_told_ = true;
            lines_.write(program_line("the MQTT broker " + broker() + " refused the connection: " +
                                      mosquitto_connack_string(code) + "; trying again"));
        }
        return;
    }
    {
        const std::lock_guard lock(retained_mutex_);
        in_flight_ = 0;  // what was in flight before went with the old connection
        connected_ = true;
        for (const auto& [topic, payload] : retained_) {
            send(topic, payload, true);
        }
    }
    if (settings_.connected) {
        settings_.connected(true);
    }
    if (away_told_) {  // a broker that went away, or did not answer at first
        lines_.write(program_line("the MQTT broker " + broker() + " is back; " +
                                  std::to_string(dropped_ - dropped_at_disconnect_) +
                                  " readings were dropped while it was away"));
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
    if (finishing_ || refused_ || away_told_) {
        return;
    }
    away_told_ = true;
    lines_.write(
        program_line("the MQTT broker " + broker() + " is away (" +
                     (code == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(code)) +
                     "); readings are dropped and counted until it answers again"));
}

}  // namespace ombrax
