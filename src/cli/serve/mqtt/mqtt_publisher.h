#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "cli/serve/boards/shared_lines.h"
#include "cli/serve/mqtt/mqtt_sink.h"

struct mosquitto;

namespace ombrax {

// How `serve` reaches the MQTT broker.
struct MqttSettings {
    std::string host;
    int port = 1883;
    std::string host_id;  // the machine's topic level
    int qos = 0;
    int keepalive_seconds = 30;  // 5 to 65535
    std::string client_id;       // empty: a random one, so that two serves never collide
    bool mqtt5 = false;          // MQTT 5 rather than 3.1.1
    std::string discovery_prefix = "homeassistant";
    std::string username;  // empty: none
    std::string password;
    std::string cafile;  // empty: plain MQTT; else TLS, the broker checked against it
    bool remove_discovery_at_exit = false;
    // Told of readings dropped, and of the connection coming and going (the metrics).
    std::function<void(std::uint64_t)> dropped;
    std::function<void(bool)> connected;
    // The wait between attempts to reach the broker (RetryDelay's), false when a stop came
    // meanwhile. None: waited on the clock; tests take the delays and wait briefly.
    std::function<bool(std::chrono::milliseconds)> wait_before_retry;
};

// The broker's client (libmosquitto, driven by a network thread of ours). It connects in the
// background, also when the broker is not up yet at the start, and again by itself with a
// growing delay whenever the broker goes away; meanwhile readings are dropped and counted
// (those handed to the client and lost with the connection too), never queued without bound,
// and the retained state is sent again once the broker is back. "offline" is the client's last
// will on ombrax/<host>/status, and what a clean finish() leaves there.
class MqttPublisher final : public MqttSink {
  public:
    MqttPublisher(MqttSettings settings, SharedLines& lines);
    ~MqttPublisher() override;
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Sets the client up and begins to connect. False, with `error` one line, when it cannot
    // (a CA file that TLS cannot use, say); a broker that is away is no error.
    bool start(std::string& error);

    // Waits until the broker has answered, or `longest` has passed: readings taken before that
    // would be dropped. A broker that has not answered by then is told, with the client's last
    // error (a certificate the CA did not sign, say).
    void await_broker(std::chrono::milliseconds longest);

    void publish_retained(const std::string& topic, const std::string& payload) override;
    void publish_reading(const std::string& topic, const std::string& payload) override;

    // The broker refused the credentials (one line told): the run must end.
    bool refused() const { return refused_; }
    std::uint64_t dropped() const { return dropped_; }

    // "offline" on the machine's status, each board's status "stopped" (and the discovery
    // configs removed, when asked for), sent before the client disconnects; waits two seconds
    // at most for the broker to take them.
    void finish();

  private:
    void network_loop();
    bool wait_before_retry(std::chrono::milliseconds delay);
    void count_dropped(std::uint64_t readings);
    void tell_unreachable(bool was_connected, int code);
    static void on_connect(mosquitto* client, void* self, int code);
    static void on_disconnect(mosquitto* client, void* self, int code);
    static void on_publish(mosquitto* client, void* self, int message_id);
    static void on_log(mosquitto* client, void* self, int level, const char* text);

    void connected(int code);
    void disconnected(int code);
    bool send(const std::string& topic, const std::string& payload, bool retained,
              bool reading = false);
    std::string refusal_text(int code) const;
    std::string broker() const;

    MqttSettings settings_;
    SharedLines& lines_;
    mosquitto* client_ = nullptr;
    std::thread network_;
    std::mutex stop_mutex_;
    std::condition_variable stop_wake_;
    bool stopping_ = false;  // under stop_mutex_
    std::mutex retained_mutex_;
    std::map<std::string, std::string> retained_;  // topic -> its state, sent at every connect
    std::mutex error_mutex_;
    std::string last_error_;  // the client's last error message
    std::atomic<bool> connected_ = false;
    std::atomic<bool> refused_ = false;
    std::atomic<bool> finishing_ = false;
    std::atomic<std::uint64_t> dropped_ = 0;
    std::atomic<std::uint64_t> dropped_at_disconnect_ = 0;
    std::atomic<int> in_flight_ = 0;
    std::mutex readings_mutex_;
    std::set<int> readings_in_flight_;       // message ids of QoS 0 readings not yet written
    std::atomic<bool> away_told_ = false;    // that the broker is away
    std::atomic<bool> socket_open_ = false;  // the network thread has a connection under way
};

}  // namespace ombrax
