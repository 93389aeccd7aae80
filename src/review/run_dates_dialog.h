#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace ombrax {

// The question a tab-separated log raises when it is opened: its rows hold times of day only,
// so each run with entries needs the date of its first entry ("YYYY-MM-DD"), as `export --date`
// takes them. Seam: tests answer at once.
class RunDatesQuestion {
  public:
    virtual ~RunDatesQuestion() = default;
    // The dates of `offered.size()` runs, starting from those offered; none when the user
    // cancelled.
    virtual std::optional<std::vector<std::string>> ask(
        const QString& log_name, const std::vector<std::string>& offered) = 0;
    // The last answer was the user's, given in the window (a date given on the command line
    // is for that once: it is not remembered for the log).
    virtual bool answered_in_the_window() const { return true; }
};

// The question in a dialog: a date field a run, the offered dates in them.
class RunDatesDialog final : public RunDatesQuestion {
  public:
    explicit RunDatesDialog(QWidget* owner = nullptr) : owner_(owner) {}
    void set_owner(QWidget* owner) { owner_ = owner; }
    std::optional<std::vector<std::string>> ask(const QString& log_name,
                                                const std::vector<std::string>& offered) override;

  private:
    QWidget* owner_;
};

}  // namespace ombrax
