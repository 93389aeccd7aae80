// The floor for appending log entries: N times open(O_APPEND), one write() of an entry line,
// close(), as the logging benchmark's bare loop does. Usage: bare_append_loop FILE N
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_append_loop FILE N\n");
        return 2;
    }
    constexpr std::string_view kLine = "12:34:56\t 25.062\r\n";
    const long count = std::atol(argv[2]);
    for (long i = 0; i < count; ++i) {
        const int fd = ::open(argv[1], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0 ||
            ::write(fd, kLine.data(), kLine.size()) != static_cast<ssize_t>(kLine.size())) {
            std::perror("bare_append_loop");
            return 1;
        }
        ::close(fd);
    }
    return 0;
}
