#include "review/review_panel.h"

#include <QGridLayout>

#include "review/figure_texts.h"

namespace ombrax {

namespace {

QString qt_text(const std::string& text) {
    return QString::fromStdString(text);
}

std::string entry_text(const RangeFigures& entries, std::size_t entry) {
    return figure_texts::moment_text(entries.shown_time_ms(entry)) + "   " +
           figure_texts::temperature_text(entries.temperature(entry)) + " °C";
}

const char* const kFigureCaptions[] = {
    "Entries", "Minimum", "Maximum", "Mean", "Standard deviation", "Peak-to-peak", "Largest gap"};

}  // namespace

ReviewPanel::ReviewPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(2);
    for (const char* caption : {"Crosshair", "A", "B", "Δt (B − A)", "Δ°C (B − A)", "Rate"}) {
        add_row(QString::fromUtf8(caption));
    }
    figures_heading_ = new QLabel(this);
    QFont bold = figures_heading_->font();
    bold.setBold(true);
    figures_heading_->setFont(bold);
    layout->addWidget(figures_heading_, layout->rowCount(), 0, 1, 2);
    for (const char* caption : kFigureCaptions) {
        QLabel* value = add_row(QString::fromUtf8(caption));
        figure_rows_.push_back({QString::fromUtf8(caption), value});
    }
    layout->setRowStretch(layout->rowCount(), 1);
    layout->setColumnStretch(1, 1);
}

QLabel* ReviewPanel::add_row(const QString& caption) {
    auto* layout = static_cast<QGridLayout*>(this->layout());
    const int row = layout->rowCount();
    auto* name = new QLabel(caption, this);
    auto* value = new QLabel(this);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setBuddy(value);
    layout->addWidget(name, row, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(value, row, 1, Qt::AlignLeft | Qt::AlignTop);
    rows_.push_back({caption, value});
    return value;
}

QString ReviewPanel::value_of(const QString& caption) const {
    for (const Row& row : rows_) {
        if (row.caption == caption) {
            return row.value->text();
        }
    }
    return {};
}

void ReviewPanel::show_values(const RangeFigures& entries, const LogReview& review,
                              std::optional<std::size_t> pointed) {
    const auto set = [this](const char* caption, const std::string& text) {
        for (Row& row : rows_) {
            if (row.caption == QString::fromUtf8(caption)) {
                row.value->setText(qt_text(text));
            }
        }
    };
    set("Crosshair", pointed && *pointed < entries.size() ? entry_text(entries, *pointed) : "—");
    const std::optional<std::size_t> a = review.cursor(LogReview::Cursor::a);
    const std::optional<std::size_t> b = review.cursor(LogReview::Cursor::b);
    set("A", a ? entry_text(entries, *a) : "— (click, or A)");
    set("B", b ? entry_text(entries, *b) : "— (right click, or B)");
    const std::optional<LogReview::Difference> difference = review.difference();
    set("Δt (B − A)", difference ? figure_texts::duration_text(difference->time_ms) : "—");
    set("Δ°C (B − A)",
        difference ? figure_texts::temperature_change_text(difference->celsius) + " °C" : "—");
    set("Rate",
        difference ? figure_texts::rate_text(difference->celsius_per_minute) + " °C/min" : "—");
    figures_heading_->setText(review.cursors_placed() ? QStringLiteral("Between A and B")
                                                      : QStringLiteral("In view"));
    const std::vector<figure_texts::FigureLine> lines =
        figure_texts::figure_lines(review.figures());
    for (Row& row : figure_rows_) {
        QString text = QStringLiteral("—");
        for (const figure_texts::FigureLine& line : lines) {
            if (row.caption == qt_text(line.caption)) {
                text = qt_text(line.value);
            }
        }
        row.value->setText(text);
    }
}

}  // namespace ombrax
