#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "cli/system/console_text.h"
#include "cli/system/system_services.h"
#include "common/path_text.h"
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

// A standard stream that is a console: its UTF-8 bytes go to the console as UTF-16, a character
// cut at the buffer's end held back for its rest. Any other stream (a pipe, a file) is left as it
// is.
class ConsoleBuffer final : public std::streambuf {
  public:
    ConsoleBuffer(std::ostream& stream, HANDLE handle) : stream_(stream) {
        DWORD mode = 0;
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr &&
            GetConsoleMode(handle, &mode) != 0) {
            console_ = handle;
            stream_.flush();
            setp(bytes_, bytes_ + sizeof bytes_);
            taken_ = stream_.rdbuf(this);
        }
    }
    ~ConsoleBuffer() override {
        if (taken_ != nullptr) {
            sync();
            stream_.rdbuf(taken_);
        }
    }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

  protected:
    int_type overflow(int_type byte) override {
        if (write_whole() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(byte, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(byte);
            pbump(1);
        }
        return traits_type::not_eof(byte);
    }
    int sync() override { return write_whole(); }

  private:
    // Writes the whole characters held; what is left of a character moves to the front.
    int write_whole() {
        const std::string_view held(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        const std::size_t whole = whole_utf8_prefix(held);
        if (whole > 0) {
            wchar_t wide[sizeof bytes_];
            const int count = MultiByteToWideChar(CP_UTF8, 0, held.data(), static_cast<int>(whole),
                                                  wide, static_cast<int>(sizeof bytes_));
            DWORD written = 0;
            if (count <= 0 ||
                WriteConsoleW(console_, wide, static_cast<DWORD>(count), &written, nullptr) == 0) {
                return -1;
            }
        }
        const std::size_t rest = held.size() - whole;
        std::memmove(bytes_, held.data() + whole, rest);
        setp(bytes_, bytes_ + sizeof bytes_);
        pbump(static_cast<int>(rest));
        return 0;
    }

    std::ostream& stream_;
    std::streambuf* taken_ = nullptr;
    HANDLE console_ = nullptr;
    char bytes_[1024];
};

}  // namespace

std::unique_ptr<RunControl> make_system_run_control() {
    return std::make_unique<Win32RunControl>();
}

bool standard_output_was_closed() {
    return false;  // a console program always has one on Windows; a full one shows on writing
}

void use_unicode_console() {
    // Made once, on the first call, and handing its stream back at the program's end (before
    // the runtime flushes the standard streams for the last time).
    static ConsoleBuffer output(std::cout, GetStdHandle(STD_OUTPUT_HANDLE));
    static ConsoleBuffer errors(std::cerr, GetStdHandle(STD_ERROR_HANDLE));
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

std::vector<std::string> command_line_words(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> words;
    for (int index = 0; index < count; ++index) {
        words.push_back(path_text(std::filesystem::path(wide[index])));
    }
    LocalFree(wide);
    return words;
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
            return path_text(std::filesystem::path(name).parent_path());
        }
        name.resize(name.size() * 2);
    }
    std::error_code error;
    const std::filesystem::path given = std::filesystem::absolute(path_of_text(fallback), error);
    return error ? std::string(".") : path_text(given.parent_path());
}

}  // namespace ombrax
