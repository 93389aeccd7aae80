#pragma once

#include <string>

namespace ombrax {

// Where MQTT messages go: the broker's client, or a test's record.
class MqttSink {
  public:
    virtual ~MqttSink() = default;
    // A retained message is the topic's state: it is sent again whenever the broker comes back;
    // an empty one removes it. A reading that cannot be sent now is dropped and counted.
    virtual void publish_retained(const std::string& topic, const std::string& payload) = 0;
    virtual void publish_reading(const std::string& topic, const std::string& payload) = 0;
};

}  // namespace ombrax
