#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/system/system_services.h"
#include "common/zone_following_clock.h"

namespace ombrax {

namespace {

// The event that Ctrl+C or Ctrl+Break sets; the console's handler thread may only touch this.
// Closing the console, logging off and shutting down end the process as usual once the handler
// returns: an entry is one append, so the log keeps whole lines either way.
std::atomic<HANDLE> stop_event{nullptr};

// What a stop does now (a RunControl::OnStop).
std::atomic<int> on_stop{static_cast<int>(RunControl::OnStop::ask)};

BOOL WINAPI request_stop(DWORD kind) {
    if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    if (const int action = on_stop.load(); action != static_cast<int>(RunControl::OnStop::ask)) {
        // STATUS_CONTROL_C_EXIT, as the console's default handling ends a program.
        ExitProcess(action == static_cast<int>(RunControl::OnStop::end_ok) ? 0 : 0xC000013A);
    }
    if (HANDLE event = stop_event.load(); event != nullptr) {
        SetEvent(event);
    }
    return TRUE;
}

// A stop asked for from the console sets a manual-reset event, so that a wait ends at once and
// no request is lost between two waits.
class Win32RunControl final : public RunControl {
  public:
    Win32RunControl() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        if (event_ != nullptr) {
            stop_event.store(event_);
            SetConsoleCtrlHandler(request_stop, TRUE);
        }
    }
    ~Win32RunControl() override {
        if (event_ != nullptr) {
            SetConsoleCtrlHandler(request_stop, FALSE);
            stop_event.store(nullptr);
            CloseHandle(event_);
        }
    }
    Win32RunControl(const Win32RunControl&) = delete;
    Win32RunControl& operator=(const Win32RunControl&) = delete;

    TimePoint monotonic_now() const override { return std::chrono::steady_clock::now(); }

    LocalTime local_now() const override { return local_clock_.now(monotonic_now()); }

    bool wait_until(TimePoint deadline) override {
        return wait_in_steps(
            deadline, [this] { return monotonic_now(); }, [this] { return stop_requested(); },
            [this](int milliseconds) {
                const auto timeout = static_cast<DWORD>(milliseconds);
                if (event_ == nullptr || WaitForSingleObject(event_, timeout) == WAIT_FAILED) {
                    Sleep(timeout);
                }
            });
    }

    void set_on_stop(OnStop action) override {
        on_stop.store(static_cast<int>(action));
        if (action != OnStop::ask && stop_requested()) {
            ExitProcess(action == OnStop::end_ok ? 0 : 0xC000013A);
        }
    }

    bool stop_requested() const override {
        return event_ != nullptr && WaitForSingleObject(event_, 0) == WAIT_OBJECT_0;
    }

  private:
    mutable ZoneFollowingClock local_clock_;
    HANDLE event_;
};

}  // namespace

std::unique_ptr<RunControl> make_system_run_control() {
    return std::make_unique<Win32RunControl>();
}

bool standard_output_was_closed() {
    return false;  // a console program always has one on Windows; a full one shows on writing
}

void use_utf8_console() {
    // Only the console's own code page: a pipe or a file gets the bytes as they are.
    SetConsoleOutputCP(CP_UTF8);
}

bool use_time_zone(const std::string& /*zone*/) {
    return false;  // the C runtime knows no zone names: the machine's zone is used
}

void take_write_signals_as_errors() {
    // Windows raises no signal for a closed pipe or a full file: the write fails.
}

bool standard_error_is_terminal() {
    return _isatty(_fileno(stderr)) != 0;
}

std::string machine_name() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = sizeof name;
    if (GetComputerNameA(name, &length) == 0 || length == 0) {
        return "localhost";
    }
    return std::string(name, length);
}

std::string executable_folder(const std::string& fallback) {
    // A path longer than MAX_PATH is cut short to the buffer's size: the buffer then grows, up to
    // the longest path the system allows.
    constexpr std::size_t kLongestPath = 32768;
    std::wstring name(MAX_PATH, L'\0');
    while (name.size() <= kLongestPath) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            break;
        }
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path().string();
        }
        name.resize(name.size() * 2);
    }
    std::error_code error;
    const std::filesystem::path given = std::filesystem::absolute(fallback, error);
    return error ? std::string(".") : given.parent_path().string();
}

}  // namespace ombrax
