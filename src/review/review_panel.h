#pragma once

#include <QLabel>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

#include "review/log_review.h"

namespace ombrax {

// What is read off the chart, in words: the entry under the crosshair, cursors A and B with the
// time and temperature at each, B − A (Δt, Δ°C and the rate), and the figures between the
// cursors or, without both, of the entries in view.
class ReviewPanel : public QWidget {
    Q_OBJECT

  public:
    explicit ReviewPanel(QWidget* parent = nullptr);

    // The review's entries as `review` shows them, with the crosshair on `pointed`.
    void show_values(const LogReview& review, std::optional<std::size_t> pointed);

    // For tests: the text a row shows, by its caption ("Crosshair", "A", "Δt (B − A)", "Rate",
    // "Mean"...).
    QString value_of(const QString& caption) const;
    QString figures_heading() const { return figures_heading_->text(); }

  private:
    enum class Reading { crosshair, a, b, time_difference, temperature_difference, rate };

    QLabel* add_row(const QString& caption);

    struct Row {
        QString caption;
        QLabel* value;
    };
    std::vector<Row> rows_;  // every row, by caption
    std::array<QLabel*, 6> readings_{};
    QLabel* figures_heading_ = nullptr;
    std::vector<QLabel*> figure_values_;
};

}  // namespace ombrax
