#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "cli/system_services.h"

namespace ombrax {

namespace {

// The write end of the pipe that the signal handler writes to; the handler may only touch this.
volatile std::sig_atomic_t stop_pipe_write_end = -1;

extern "C" void request_stop(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_pipe_write_end, &byte, 1);
    errno = saved;
}

// A stop asked for by SIGINT or SIGTERM makes the read end of a pipe readable (the self-pipe
// trick), so that poll() ends a wait at once and no signal is lost between two waits.
class PosixRunClock final : public RunClock {
  public:
    PosixRunClock() {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            read_end_ = ends[0];
            write_end_ = ends[1];
            stop_pipe_write_end = write_end_;
            struct sigaction action {};
            action.sa_handler = request_stop;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            sigaction(SIGINT, &action, nullptr);
            sigaction(SIGTERM, &action, nullptr);
        }
    }
    ~PosixRunClock() override {
        if (read_end_ >= 0) {
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            stop_pipe_write_end = -1;
            ::close(read_end_);
            ::close(write_end_);
        }
    }
    PosixRunClock(const PosixRunClock&) = delete;
    PosixRunClock& operator=(const PosixRunClock&) = delete;

    TimePoint monotonic_now() const override { return std::chrono::steady_clock::now(); }

    LocalTime local_now() const override { return local_time_at(std::chrono::system_clock::now()); }

    bool wait_until(TimePoint deadline) override {
        return wait_in_steps(
            deadline, [this] { return stop_requested(); },
            [this](int milliseconds) {
                struct pollfd stop {
                    read_end_, POLLIN, 0
                };
                ::poll(&stop, 1, milliseconds);
            });
    }

    bool stop_requested() const override {
        if (stopped_) {
            return true;
        }
        char byte = 0;
        if (read_end_ >= 0 && ::read(read_end_, &byte, 1) == 1) {
            stopped_ = true;
        }
        return stopped_;
    }

  private:
    int read_end_ = -1;
    int write_end_ = -1;
    mutable bool stopped_ = false;
};

}  // namespace

std::unique_ptr<RunClock> make_system_run_clock() {
    return std::make_unique<PosixRunClock>();
}

std::string executable_folder(const std::string& fallback) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return self.parent_path().string();
    }
    const std::filesystem::path given = std::filesystem::absolute(fallback, error);
    return error ? std::string(".") : given.parent_path().string();
}

}  // namespace ombrax
