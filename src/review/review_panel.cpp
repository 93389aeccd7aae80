/*
 * Shows a log review's readings and figures as rows of caption and value, with a box below for the
 * logs compared with it. The constructor lays out the fixed rows once through add_row(); after
 * that show_values() and show_time_in_alarm() only change texts and visibility. The compared box
 * is rebuilt by show_compared() when the number of logs changes. Values are matched to labels by
 * position, so the caption arrays, the label lists and the order of the figure lines must stay in
 * step.
 */
#include "review/review_panel.h"

#include <QGridLayout>

#include <array>

#include "logging/figure_texts.h"

namespace ombrax {

namespace {

// Reads the text as UTF-8, which the dashes and degree signs need.
QString qt_text(const std::string& text) {
    return QString::fromStdString(text);
}

// The rows of a compared log, under its name.
constexpr std::array<const char*, 5> kComparedCaptions{"Crosshair", "Entries", "Minimum", "Maximum",
                                                       "Mean"};

// The readings' rows, in the order of ReviewPanel::Reading.
constexpr std::array<const char*, 6> kReadingCaptions{"Crosshair",  "A",          "B",
                                                      "Δt (B − A)", "ΔT (B − A)", "Rate"};

}  // namespace

ReviewPanel::ReviewPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(2);
    for (std::size_t reading = 0; reading < kReadingCaptions.size(); ++reading) {
        // Stored at the caption's own index, which show_values() reaches by casting a Reading; a
        // new reading needs its caption at the same place in the array.
        readings_[reading] = add_row(QString::fromUtf8(kReadingCaptions[reading]));
    }
    figures_heading_ = new QLabel(this);
    QFont bold = figures_heading_->font();
    bold.setBold(true);
    figures_heading_->setFont(bold);
    layout->addWidget(figures_heading_, layout->rowCount(), 0, 1, 2);
    for (const char* caption : figure_texts::kFigureCaptions) {
        figure_values_.push_back(add_row(QString::fromUtf8(caption)));
    }
    alarm_value_ = add_row(QStringLiteral("In alarm"));
    // add_row() returns only the value label, so the caption is fetched from the grid's last row.
    // This must come straight after that call, before anything else is added to the layout.
    alarm_caption_ =
        qobject_cast<QLabel*>(layout->itemAtPosition(layout->rowCount() - 1, 0)->widget());
    // Starts with the row hidden; both labels must be set by now.
    show_time_in_alarm(std::nullopt);
    // A widget with a layout of its own, so that its rows can be thrown away and laid out again
    // without touching the ones above.
    compared_box_ = new QWidget(this);
    auto* compared_layout = new QGridLayout(compared_box_);
    compared_layout->setContentsMargins(0, 8, 0, 0);
    compared_layout->setHorizontalSpacing(12);
    compared_layout->setVerticalSpacing(2);
    compared_box_->hide();
    layout->addWidget(compared_box_, layout->rowCount(), 0, 1, 2);
    // The empty row past the last takes the spare height, keeping the others together at the top.
    layout->setRowStretch(layout->rowCount(), 1);
    layout->setColumnStretch(1, 1);
}

// Expects the logs in the order they are to be listed. Labels are reused by position, so replacing
// one log by another needs no new layout: name, colour and values are all set again on each call.
void ReviewPanel::show_compared(const std::vector<ComparedValues>& logs) {
    auto* layout = static_cast<QGridLayout*>(compared_box_->layout());
    if (logs.size() != compared_values_.size()) {
        // Laid out anew for another number of logs only: the values change at every move.
        while (QLayoutItem* item = layout->takeAt(0)) {
            // takeAt() hands over the item, and deleting an item does not delete its widget, so
            // both have to go.
            delete item->widget();
            delete item;
        }
        // The old lists point to labels just deleted; they are replaced before anything reads
        // them.
        compared_values_.assign(logs.size(), {});
        compared_names_.clear();
        for (std::size_t log = 0; log < logs.size(); ++log) {
            auto* name = new QLabel(compared_box_);
            QFont bold = name->font();
            bold.setBold(true);
            name->setFont(bold);
            layout->addWidget(name, layout->rowCount(), 0, 1, 2);
            compared_names_.push_back(name);
            for (const char* caption : kComparedCaptions) {
                // Read before the caption is added, so that caption and value share one row. The
                // count does not fall when items are taken out, so new rows follow the emptied
                // ones.
                const int row = layout->rowCount();
                layout->addWidget(new QLabel(QString::fromUtf8(caption), compared_box_), row, 0,
                                  Qt::AlignLeft | Qt::AlignTop);
                auto* value = new QLabel(compared_box_);
                value->setTextInteractionFlags(Qt::TextSelectableByMouse);
                layout->addWidget(value, row, 1, Qt::AlignLeft | Qt::AlignTop);
                // Pushed in the order of kComparedCaptions, which the fixed indexes below and
                // compared_value_of() rely on.
                compared_values_[log].push_back(value);
            }
        }
        layout->setColumnStretch(1, 1);
    }
    compared_box_->setVisible(!logs.empty());
    for (std::size_t log = 0; log < logs.size(); ++log) {
        const ComparedValues& values = logs[log];
        QLabel* name = compared_names_[log];
        name->setText(values.name);
        name->setToolTip(values.name);
        // palette() gives a copy to change and set back; only the text colour differs from the
        // label's own.
        QPalette palette = name->palette();
        palette.setColor(QPalette::WindowText, values.colour);
        name->setPalette(palette);
        const std::vector<figure_texts::FigureLine> lines =
            figure_texts::figure_lines(values.figures, values.unit);
        // A figure that is missing from the lines shows a dash, so a log with fewer figures over
        // the span clears what an earlier call left there.
        const auto figure = [&lines](std::size_t index) {
            return index < lines.size() ? qt_text(lines[index].value) : QStringLiteral("—");
        };
        std::vector<QLabel*>& labels = compared_values_[log];
        labels[0]->setText(values.crosshair.empty() ? QStringLiteral("—")
                                                    : qt_text(values.crosshair));
        labels[1]->setText(figure(0));
        labels[2]->setText(figure(1));
        labels[3]->setText(figure(2));
        labels[4]->setText(figure(3));
    }
}

// `entry` must be within `entries`; it is not checked here. show_values() tests the pointed entry
// first and relies on LogReview::place() for the cursors.
std::string ReviewPanel::entry_text(const LogEntryStore& entries, std::size_t entry) {
    return figure_texts::moment_text(entries.shown_time_ms(entry)) + "   " +
           figure_texts::temperature_text(entries.temperature(entry)) + " " +
           std::string(unit_symbol(entries.unit()));
}

QString ReviewPanel::compared_value_of(std::size_t log, const QString& caption) const {
    // The test of `log` stands in the loop's condition, so an unknown log gives an empty text just
    // as an unknown caption does.
    for (std::size_t index = 0; log < compared_values_.size() && index < kComparedCaptions.size();
         ++index) {
        if (caption == QString::fromUtf8(kComparedCaptions[index])) {
            return compared_values_[log][index]->text();
        }
    }
    return {};
}

void ReviewPanel::show_time_in_alarm(const std::optional<QString>& text) {
    // Caption and value are shown or hidden together, so that no caption is left without its
    // value; without a text the value is emptied as well.
    alarm_caption_->setVisible(text.has_value());
    alarm_value_->setVisible(text.has_value());
    alarm_value_->setText(text.value_or(QString()));
}

// Appends below whatever the grid holds, so the order of calls is the order on screen. It also
// records the row in `rows_`, where value_of() looks it up by caption. The labels belong to the
// panel as their parent.
QLabel* ReviewPanel::add_row(const QString& caption) {
    auto* layout = static_cast<QGridLayout*>(this->layout());
    const int row = layout->rowCount();
    auto* name = new QLabel(caption, this);
    auto* value = new QLabel(this);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // As wide as the widest reading from the start: the chart beside it keeps its width when
    // the readings come.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(
        QString::fromUtf8("0000-00-00 00:00:00.000   -000.000 °C")));
    name->setBuddy(value);
    layout->addWidget(name, row, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(value, row, 1, Qt::AlignLeft | Qt::AlignTop);
    rows_.push_back({caption, value});
    return value;
}

// Gives the first row with this caption, or an empty text if there is none. A hidden row is found
// too.
QString ReviewPanel::value_of(const QString& caption) const {
    for (const Row& row : rows_) {
        if (row.caption == caption) {
            return row.value->text();
        }
    }
    return {};
}

// Reads everything anew from the review, so it has to be called after each change of view, cursor
// or entries. `pointed` may be none or lie past the end of the log; either way the crosshair shows
// a dash.
void ReviewPanel::show_values(const LogReview& review, std::optional<std::size_t> pointed) {
    const LogEntryStore& entries = review.entries();
    const auto set = [this](Reading reading, const std::string& text) {
        readings_[static_cast<std::size_t>(reading)]->setText(qt_text(text));
    };
    set(Reading::crosshair,
        pointed && *pointed < entries.size() ? entry_text(entries, *pointed) : "—");
    const std::optional<std::size_t> a = review.cursor(LogReview::Cursor::a);
    const std::optional<std::size_t> b = review.cursor(LogReview::Cursor::b);
    set(Reading::a, a ? entry_text(entries, *a) : "— (click, or A)");
    set(Reading::b, b ? entry_text(entries, *b) : "— (right click, or B)");
    // Has a value only when both cursors are placed, so the three rows that depend on it turn to
    // dashes together.
    const std::optional<LogReview::Difference> difference = review.difference();
    const std::string unit(unit_symbol(entries.unit()));
    set(Reading::time_difference,
        difference ? figure_texts::duration_text(difference->time_ms) : "—");
    set(Reading::temperature_difference,
        difference ? figure_texts::temperature_change_text(difference->celsius) + " " + unit : "—");
    set(Reading::rate,
        difference ? figure_texts::rate_text(difference->celsius_per_minute) + " " + unit + "/min"
                   : "—");
    // Tests the same condition by which figures() picks its entries, so the heading names the
    // stretch that the rows below are about.
    figures_heading_->setText(review.cursors_placed() ? QStringLiteral("Between A and B")
                                                      : QStringLiteral("In view"));
    // The lines come in the rows' order; those a stretch has none for show a dash.
    const std::vector<figure_texts::FigureLine> lines =
        figure_texts::figure_lines(review.figures(), entries.unit());
    for (std::size_t row = 0; row < figure_values_.size(); ++row) {
        figure_values_[row]->setText(row < lines.size() ? qt_text(lines[row].value)
                                                        : QStringLiteral("—"));
    }
}

}  // namespace ombrax
