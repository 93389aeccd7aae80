/*
 * Keeps shaped label texts between paints, so that a repaint shapes only what is new. The y labels
 * are rebuilt as a set when their key differs from the last one. Time labels are kept singly by
 * moving them between two lists: the begin call sets the last paint's labels aside, each lookup
 * takes one back or shapes it, and the end call drops those not asked for, so a paint has to make
 * these calls in that order.
 */
#include "graph/strip_chart_labels.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "chart/chart_axis.h"

namespace ombrax {

const std::vector<StripChartLabels::YLabel>& StripChartLabels::y_labels(const YAxis& axis,
                                                                        const MeasuredFont& font,
                                                                        const QWidget& widget) {
    const YLabelsKey key{axis.top, axis.bottom, axis.plot};
    if (y_key_ == key) {
        return y_labels_;
    }
    // New limits, zoom or size: new rows and texts.
    y_key_ = key;
    y_labels_.clear();
    y_rows_.clear();
    const QFontMetrics metrics(font.font());
    const QFont resolved(font.font(), &widget);
    // Leaves two font heights to a label but never asks for fewer than two: a plot 300 high with a
    // font height of 15 gives 300 / 30 = 10.
    const int max_labels = std::max(2, axis.plot.height() / (2 * font.height()));
    for (const double value : chart_axis::labelled_values(axis.top, axis.bottom, max_labels)) {
        const int row = static_cast<int>(std::lround(
            chart_axis::value_to_row(value, axis.top, axis.bottom, axis.top_row, axis.bottom_row)));
        const QString text =
            metrics.elidedText(QString::fromStdString(chart_axis::scale_label(value)),
                               Qt::ElideRight, axis.label_width);
        y_labels_.push_back({row, PreparedText(text, resolved)});
        y_rows_.push_back(row);
    }
    return y_labels_;
}

void StripChartLabels::begin_time_labels() {
    std::swap(unused_time_labels_, time_labels_);
}

// The reference points into time_labels_, which the next call may grow, so it must be used before
// another label is asked for.
const PreparedText& StripChartLabels::time_label(std::int64_t local_second,
                                                 const std::string& format,
                                                 const MeasuredFont& font, const QWidget& widget) {
    const auto shows = [local_second](const TimeLabel& label) {
        return label.local_second == local_second;
    };
    const auto kept = std::find_if(time_labels_.begin(), time_labels_.end(), shows);
    if (kept != time_labels_.end()) {
        return kept->text;
    }
    const auto earlier =
        std::find_if(unused_time_labels_.begin(), unused_time_labels_.end(), shows);
    if (earlier != unused_time_labels_.end()) {
        time_labels_.push_back(std::move(*earlier));
        unused_time_labels_.erase(earlier);
    } else {
        const std::string text = chart_axis::format_time_of_day(format, local_second);
        time_labels_.push_back({local_second, font.shape(QString::fromStdString(text), widget)});
    }
    return time_labels_.back().text;
}

void StripChartLabels::end_time_labels() {
    unused_time_labels_.clear();
}

// Dropping the key is enough for the y labels, as the next y_labels() call then clears and
// rebuilds them.
void StripChartLabels::forget() {
    y_key_.reset();
    time_labels_.clear();
}

}  // namespace ombrax
