/*
 * Stands in for a person at the screen: messages become lines on a stream, and questions for run
 * dates are answered from a given list. Logs take their dates off the front of that list, so the
 * order in which they ask decides which dates they get.
 */
#include "viewer/unattended_seams.h"

#include <utility>

namespace ombrax {

void StandardErrorMessages::show(const QString& text, MessageIcon /*icon*/,
                                 const QString& /*title*/, const QString& detail) {
    QString line = QStringLiteral("ombrax-view: ") + text;
    if (!detail.isEmpty()) {
        line += QStringLiteral(" (") + detail + QStringLiteral(")");
    }
    std::fprintf(out_, "%s\n", line.toUtf8().constData());
    std::fflush(out_);
    ++shown_;
}

std::optional<std::vector<std::string>> GivenRunDates::ask(
    const QString& log_name, const std::vector<std::string>& offered) {
    answered_in_the_window_ = false;
    // All or nothing: with three dates given, a log of two runs takes the first two, and a second
    // such log leaves the last one in the list.
    if (!given_.empty() && given_.size() >= offered.size()) {
        const auto taken = given_.begin() + static_cast<std::ptrdiff_t>(offered.size());
        std::vector<std::string> dates(given_.begin(), taken);
        given_.erase(given_.begin(), taken);
        return dates;
    }
    if (otherwise_ != nullptr) {
        std::optional<std::vector<std::string>> answer = otherwise_->ask(log_name, offered);
        // A declined question never counts as answered in the window.
        answered_in_the_window_ = answer.has_value() && otherwise_->answered_in_the_window();
        return answer;
    }
    std::fprintf(out_,
                 "ombrax-view: %s is a tab-separated log of %zu %s with entries: give --date "
                 "once for each, in order (%zu given)\n",
                 log_name.toUtf8().constData(), offered.size(),
                 offered.size() == 1 ? "run" : "runs", given_.size());
    std::fflush(out_);
    return std::nullopt;
}

}  // namespace ombrax
