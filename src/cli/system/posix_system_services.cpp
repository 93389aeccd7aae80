#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "cli/system/system_services.h"
#include "common/path_text.h"
#include "common/zone_following_clock.h"

namespace ombrax {

namespace {

// The write end of the pipe that the signal handler writes to, and what a stop does now (a
// RunControl::OnStop); the handler may only touch these.
volatile std::sig_atomic_t stop_pipe_write_end = -1;
volatile std::sig_atomic_t on_stop = static_cast<int>(RunControl::OnStop::ask);

int end_status(int action, int signal_number) {
    return action == static_cast<int>(RunControl::OnStop::end_ok) ? 0 : 128 + signal_number;
}

extern "C" void request_stop(int signal_number) {
    if (const int action = on_stop; action != static_cast<int>(RunControl::OnStop::ask)) {
        ::_exit(end_status(action, signal_number));
    }
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_pipe_write_end, &byte, 1);
    errno = saved;
}

// A stop asked for by SIGINT or SIGTERM makes the read end of a pipe readable (the self-pipe
// trick), so that poll() ends a wait at once and no signal is lost between two waits.
class PosixRunControl final : public RunControl {
  public:
    PosixRunControl() {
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
    ~PosixRunControl() override {
        if (read_end_ >= 0) {
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            stop_pipe_write_end = -1;
            on_stop = static_cast<int>(OnStop::ask);
            ::close(read_end_);
            ::close(write_end_);
        }
    }
    PosixRunControl(const PosixRunControl&) = delete;
    PosixRunControl& operator=(const PosixRunControl&) = delete;

    // CLOCK_BOOTTIME goes on while the machine sleeps, so that the entries a suspend passed over
    // are counted as skipped (the monotonic clock would stand still through it).
    TimePoint monotonic_now() const override {
        timespec now{};
        ::clock_gettime(CLOCK_BOOTTIME, &now);
        return TimePoint(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
    }

    LocalTime local_now() const override { return local_clock_.now(monotonic_now()); }

    bool wait_until(TimePoint deadline) override {
        return wait_in_steps(
            deadline, [this] { return monotonic_now(); }, [this] { return stop_requested(); },
            [this](int milliseconds) {
                struct pollfd stop {
                    read_end_, POLLIN, 0
                };
                ::poll(&stop, 1, milliseconds);
            });
    }

    void set_on_stop(OnStop action) override {
        on_stop = static_cast<int>(action);
        // A stop asked for just before: the process ends now rather than after the board.
        if (action != OnStop::ask && stop_requested()) {
            ::_exit(end_status(static_cast<int>(action), SIGINT));
        }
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
    mutable ZoneFollowingClock local_clock_;
    int read_end_ = -1;
    int write_end_ = -1;
    mutable bool stopped_ = false;
};

}  // namespace

std::unique_ptr<RunControl> make_system_run_control() {
    return std::make_unique<PosixRunControl>();
}

bool standard_output_was_closed() {
    if (::fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) {
        return false;
    }
    const int null_device = ::open("/dev/null", O_WRONLY | O_CLOEXEC);  // the lowest free: 1
    if (null_device >= 0 && null_device != STDOUT_FILENO) {
        ::close(null_device);
    }
    return true;
}

void use_unicode_console() {}

bool use_time_zone(const std::string& zone) {
    std::error_code missing;
    if (zone.empty() || zone.front() == '/' || zone.find("..") != std::string::npos ||
        !std::filesystem::is_regular_file("/usr/share/zoneinfo/" + zone, missing)) {
        return false;
    }
    ::setenv("TZ", zone.c_str(), 1);
    tzset();
    return true;
}

void take_write_signals_as_errors() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool standard_error_is_terminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

std::string machine_name() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "localhost";
    }
    return name;
}

std::vector<std::string> command_line_words(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::string executable_folder(const std::string& fallback) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return path_text(self.parent_path());
    }
    const std::filesystem::path given = std::filesystem::absolute(fallback, error);
    return error ? std::string(".") : path_text(given.parent_path());
}

}  // namespace ombrax
