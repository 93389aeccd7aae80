#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

#include <array>
#include <optional>
#include <string>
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

    // A log compared with the review's: its name and colour, its entry at the crosshair's time
    // (empty: none there), and its figures over the stretch the review's figures are of.
    struct ComparedValues {
        QString name;
        QColor colour;
        std::string crosshair;
        EntryFigures figures;
        TemperatureUnit unit = TemperatureUnit::celsius;
    };
    // Among the figures: the time in alarm over their stretch, with the trips ("2 min 5 s, 3
    // trips"); none: the row goes (a log without an events file).
    void show_time_in_alarm(const std::optional<QString>& text);

    // Under the review's own values, a few of each compared log's (none: the section goes).
    void show_compared(const std::vector<ComparedValues>& logs);
    QString compared_value_of(std::size_t log, const QString& caption) const;
    // An entry as the rows show it: "2027-01-02 10:00:10.000   21.25 °C".
    static std::string entry_text(const LogEntryStore& entries, std::size_t entry);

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
    QLabel* alarm_caption_ = nullptr;
    QLabel* alarm_value_ = nullptr;
    QWidget* compared_box_ = nullptr;
    // Each compared log's value labels, by caption in the order of kComparedCaptions.
    std::vector<std::vector<QLabel*>> compared_values_;
    std::vector<QLabel*> compared_names_;
};

}  // namespace ombrax
