/*
 * Starts programs with CreateProcessW, which takes a single command line and a single environment
 * block, so the words and variables are first joined into those forms. The process handle of each
 * started child is kept in a list; still_running polls that list and closes the handles of
 * children that have ended, and the destructor closes the rest.
 */
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <system_error>

#include "cli/system/program_starter.h"
#include "common/path_text.h"

namespace ombrax {

namespace {

std::wstring wide(const std::string& utf8) {
    return path_of_text(utf8).wstring();
}

// One argument as the C runtime's command-line reading (CommandLineToArgvW) gives it back:
// quoted when it has a blank or a quote, backslashes doubled before a quote.
void append_quoted(std::wstring& line, const std::wstring& word) {
    // An empty word has to be quoted too, or it would vanish from the command line.
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += word;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote: one backslash and a quote become three
        // backslashes and a quote, while a backslash before a letter stays single.
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    // The closing quote follows, so trailing backslashes are doubled to keep it from being read as
    // a literal quote: a word with a blank that ends in one backslash gets two.
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// The program's own environment with `added` in it, as CreateProcessW takes it: each
// "NAME=value" ended by a zero, a zero after the last.
std::wstring environment_block(const ProgramStarter::Environment& added) {
    // Each name keeps its "=" so that only a whole name matches, never the beginning of a longer
    // one.
    std::vector<std::wstring> names;
    for (const auto& pair : added) {
        names.push_back(wide(pair.first) + L"=");
    }
    std::wstring block;
    if (wchar_t* own = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = own; *entry != L'\0'; entry += wcslen(entry) + 1) {
            const std::wstring text(entry);
            const bool replaced = std::any_of(names.begin(), names.end(), [&](const auto& name) {
                return text.size() >= name.size() &&
                       std::equal(name.begin(), name.end(), text.begin(),
                                  [](wchar_t a, wchar_t b) { return towupper(a) == towupper(b); });
            });
            if (!replaced) {
                block += text;
                block += L'\0';
            }
        }
        FreeEnvironmentStringsW(own);
    }
    for (const auto& [name, value] : added) {
        block += wide(name) + L"=" + wide(value);
        block += L'\0';
    }
    block += L'\0';
    return block;
}

class Win32ProgramStarter final : public ProgramStarter {
  public:
    ~Win32ProgramStarter() override {
        // Closing a handle does not end its process: children still running go on after this
        // object is gone.
        for (const HANDLE child : children_) {
            CloseHandle(child);
        }
    }

    std::string start(const std::vector<std::string>& words, const Environment& added) override {
        std::wstring line;
        for (const std::string& word : words) {
            if (!line.empty()) {
                line += L' ';
            }
            append_quoted(line, wide(word));
        }
        std::wstring block = environment_block(added);
        // The child can use the null device as its input only if the handle is inheritable.
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           &inheritable, OPEN_EXISTING, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nothing;
        startup.hStdOutput = GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION started{};
        // Without an application name, the system takes the program from the first word of the
        // line and searches for it. The line is passed as a writable buffer because CreateProcessW
        // may modify it.
        const BOOL made = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                         CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                                         block.data(), nullptr, &startup, &started);
        // Read before CloseHandle, which could overwrite the last error.
        const DWORD failure = made ? 0 : GetLastError();
        if (nothing != INVALID_HANDLE_VALUE) {
            CloseHandle(nothing);
        }
        if (!made) {
            return std::system_category().message(static_cast<int>(failure));
        }
        // Only the process handle is needed to see when the child ends; an unclosed thread handle
        // would leak with every start.
        CloseHandle(started.hThread);
        children_.push_back(started.hProcess);
        return {};
    }

    int still_running() override {
        std::erase_if(children_, [](HANDLE child) {
            // A timeout of 0 makes this a poll: a child still running fails the test at once and
            // stays in the list.
            if (WaitForSingleObject(child, 0) == WAIT_OBJECT_0) {
                CloseHandle(child);
                return true;
            }
            return false;
        });
        return static_cast<int>(children_.size());
    }

  private:
    std::vector<HANDLE> children_;
};

}  // namespace

std::unique_ptr<ProgramStarter> make_program_starter() {
    return std::make_unique<Win32ProgramStarter>();
}

}  // namespace ombrax
