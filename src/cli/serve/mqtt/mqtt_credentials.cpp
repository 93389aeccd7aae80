/*
 * Gets the broker's user name and password out of a file. read_mqtt_credentials checks the file's
 * mode, takes its first line and hands it to mqtt_credentials_of_text, which does the parsing and
 * needs `path` only for its message. Each refusal returns nothing and sets `error`.
 */
#include "cli/serve/mqtt/mqtt_credentials.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace ombrax {

std::optional<MqttCredentials> read_mqtt_credentials(const std::string& path, std::string& error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        error = "cannot read the MQTT credentials " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Decided before the file is opened: mode 0640 passes, 0644 is refused.
    if ((status.st_mode & (S_IROTH | S_IWOTH)) != 0) {
        error = "the MQTT credentials " + path +
                " can be read by anyone: allow its owner and group only (chmod o-rwx " + path + ")";
        return std::nullopt;
    }
    std::ifstream file(path);
    if (!file) {
        error = "cannot read the MQTT credentials " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string line;
    // A file of no bytes fails here; a blank first line gets through and is refused later for its
    // missing colon.
    if (!std::getline(file, line)) {
        error = "cannot read the MQTT credentials " + path + ": it is empty";
        return std::nullopt;
    }
    return mqtt_credentials_of_text(line, path, error);
}

std::optional<MqttCredentials> mqtt_credentials_of_text(std::string_view text,
                                                        const std::string& path,
                                                        std::string& error) {
    std::string line(text.substr(0, text.find('\n')));
    if (line.starts_with("\xEF\xBB\xBF")) {
        line.erase(0, 3);  // the byte-order mark that Windows' editors put first
    }
    // Left over from a CRLF line end; it would otherwise become the password's last character.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // The first colon ends the name, so "meter:a:b" gives the password "a:b". An empty password
    // passes, an empty name does not.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) {
        error = "the MQTT credentials " + path + " must hold user:password on their first line";
        return std::nullopt;
    }
    return MqttCredentials{line.substr(0, colon), line.substr(colon + 1)};
}

}  // namespace ombrax
