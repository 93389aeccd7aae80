#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ombrax {

struct MqttCredentials {
    std::string username;
    std::string password;
};

// Reads "user:password" from the first line of `path` (the password may hold ":"). Refused, with
// `error` one line, when the file cannot be read, holds no such line, or can be read or written
// by others than its owner and group (a group may share it with a service's account): a password
// is never taken from the command line, nor from a file anyone may read.
std::optional<MqttCredentials> read_mqtt_credentials(const std::string& path, std::string& error);

// The credentials of a file's text: "user:password" on its first line (a byte-order mark and a
// CR before its end left out); none, with `error` saying what the file must hold, otherwise.
std::optional<MqttCredentials> mqtt_credentials_of_text(std::string_view text,
                                                        const std::string& path,
                                                        std::string& error);

}  // namespace ombrax
