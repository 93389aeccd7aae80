// Any bytes as what a client sent serve: the head is read or refused, never read past its end or
// the longest head; a request read is the same with more bytes after it (pipelining), and a head
// cut short is incomplete, not another request.
#include <string>

#include "cli/serve/http/http_request.h"
#include "fuzz/fuzz_check.h"

using namespace ombrax;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(fuzz_text(data, size));
    const HttpRequestHead head = read_request_head(bytes);
    if (head.outcome != HttpRequestHead::Outcome::request) {
        return 0;
    }
    FUZZ_CHECK(head.length > 0 && head.length <= bytes.size() && head.length <= kLongestHead);
    FUZZ_CHECK(!head.request.path.empty());
    FUZZ_CHECK(head.request.path == "*" || head.request.path.front() == '/');
    const HttpRequestHead followed = read_request_head(bytes + "GET /next HTTP/1.1\r\n\r\n");
    FUZZ_CHECK(followed.outcome == HttpRequestHead::Outcome::request &&
               followed.length == head.length && followed.request.path == head.request.path &&
               followed.request.keep_alive == head.request.keep_alive);
    const HttpRequestHead cut =
        read_request_head(std::string_view(bytes).substr(0, head.length - 1));
    FUZZ_CHECK(cut.outcome != HttpRequestHead::Outcome::request || cut.length < head.length);
    return 0;
}
