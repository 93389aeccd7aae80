#pragma once

#include <string>
#include <vector>

#include "common/alarm_rule.h"

namespace CLI {
class App;
}

namespace ombrax {

// The alarms a run follows (watch, log, serve) and the user's command for their events.
struct AlarmOptions {
    std::vector<AlarmRule> rules;
    std::vector<std::string> on_alarm;  // the command's words; empty: none

    bool any() const { return !rules.empty(); }
};

// Declares --alarm RULE (repeatable) and --on-alarm COMMAND on `command`, each checked as it
// is read, so that a bad rule is a usage error naming its wrong word.
class AlarmOptionsDeclared {
  public:
    void add_to(CLI::App& command);
    // After the parse: throws CLI11's error for a command without an alarm to run it for.
    void check() const;
    // The options read, after the parse.
    AlarmOptions options() const;

  private:
    std::vector<std::string> rules_;
    std::string on_alarm_;
};

}  // namespace ombrax
