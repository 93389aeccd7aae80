// Any text as a credentials file: read as user and password or refused with its one line; what
// is read is the first line's, the user never empty nor holding the colon.
#include <string>

#include "cli/serve/mqtt/mqtt_credentials.h"
#include "fuzz/fuzz_check.h"

using namespace ombrax;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz_text(data, size));
    std::string error;
    const std::optional<MqttCredentials> read = mqtt_credentials_of_text(text, "mqtt.txt", error);
    FUZZ_CHECK(read.has_value() == error.empty());
    if (!read) {
        FUZZ_CHECK(error.find('\n') == std::string::npos);
        return 0;
    }
    FUZZ_CHECK(!read->username.empty() && read->username.find(':') == std::string::npos);
    FUZZ_CHECK((read->username + ":" + read->password).size() <= text.size());
    FUZZ_CHECK(read->password.find('\n') == std::string::npos);
    // Written back as a line of its own after a byte-order mark, the same (a password ending in
    // CR loses it: a line's CR is its end's).
    const std::optional<MqttCredentials> again = mqtt_credentials_of_text(
        "\xEF\xBB\xBF" + read->username + ":" + read->password + "\n", "mqtt.txt", error);
    FUZZ_CHECK(again && again->username == read->username);
    FUZZ_CHECK(read->password.ends_with('\r') || again->password == read->password);
    return 0;
}
