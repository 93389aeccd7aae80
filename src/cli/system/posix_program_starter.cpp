/*
 * Starts programs with posix_spawnp and keeps their process ids until they are found to have
 * ended. Each start builds the child's environment and argument arrays afresh, then redirects its
 * standard streams through file actions. Ended children are collected only in still_running, so it
 * has to be called now and then or they stay behind as zombies.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "cli/system/program_starter.h"

extern char** environ;

namespace ombrax {

namespace {

class PosixProgramStarter final : public ProgramStarter {
  public:
    std::string start(const std::vector<std::string>& words, const Environment& added) override {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view text(*entry);
            const bool replaced = std::any_of(added.begin(), added.end(), [&](const auto& pair) {
                // The "=" keeps an added PATH from also replacing an entry such as PATHEXT.
                return text.starts_with(pair.first + "=");
            });
            if (!replaced) {
                environment.emplace_back(text);
            }
        }
        for (const auto& [name, value] : added) {
            std::string variable = name;
            variable += '=';
            variable += value;
            environment.push_back(std::move(variable));
        }
        std::vector<char*> arguments;
        arguments.reserve(words.size() + 1);
        for (const std::string& word : words) {
            arguments.push_back(const_cast<char*>(word.c_str()));
        }
        arguments.push_back(nullptr);
        // These pointers lead into the strings of `environment`, which must not change from here
        // until the spawn returns.
        std::vector<char*> variables;
        variables.reserve(environment.size() + 1);
        for (std::string& variable : environment) {
            variables.push_back(variable.data());
        }
        variables.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // Standard output becomes a copy of standard error in the child only; this process keeps
        // its own.
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        pid_t child = 0;
        const int failure = posix_spawnp(&child, arguments.front(), &actions, nullptr,
                                         arguments.data(), variables.data());
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawnp returns the error number itself, so errno is not consulted.
        if (failure != 0) {
            return std::generic_category().message(failure);
        }
        children_.push_back(child);
        return {};
    }

    int still_running() override {
        std::erase_if(children_, [](pid_t child) {
            int status = 0;
            // With WNOHANG, 0 means still running; the child's id (now collected) or -1 (nothing
            // left to wait for) drops the entry.
            return ::waitpid(child, &status, WNOHANG) != 0;
        });
        return static_cast<int>(children_.size());
    }

  private:
    std::vector<pid_t> children_;
};

}  // namespace

std::unique_ptr<ProgramStarter> make_program_starter() {
    return std::make_unique<PosixProgramStarter>();
}

}  // namespace ombrax
