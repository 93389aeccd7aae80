#pragma once

#include <QRect>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/measured_font.h"
#include "chart/prepared_text.h"

class QWidget;

namespace ombrax {

// The strip chart's shaped label texts, kept while what they show stays: the y labels while
// the limits, the zoom and the plot stay, a time label while its tick is in view. Shaping a
// text costs far more than drawing it, and a tick of the chart draws them all again.
class StripChartLabels {
  public:
    struct YLabel {
        int row = 0;
        PreparedText text;
    };
    // Where the y axis is drawn and with what.
    struct YAxis {
        double top = 0.0;     // the value at top_row
        double bottom = 0.0;  // the value at bottom_row
        QRect plot;
        int top_row = 0;
        int bottom_row = 0;
        int label_width = 0;  // a wider label is elided
    };

    // The y labels of `axis`: the same as last time unless it changed.
    const std::vector<YLabel>& y_labels(const YAxis& axis, const MeasuredFont& font,
                                        const QWidget& widget);
    // Their rows, in the same order.
    const std::vector<int>& y_label_rows() const { return y_rows_; }

    // One paint's time labels: begin, the text of every label in view (drawn or not), end. The
    // texts of ticks that left the view go at the end.
    void begin_time_labels();
    const PreparedText& time_label(std::int64_t local_second, const std::string& format,
                                   const MeasuredFont& font, const QWidget& widget);
    void end_time_labels();

    // Every text is shaped anew at its next use (the font's resolution changed).
    void forget();

  private:
    struct YLabelsKey {
        double top = 0.0;
        double bottom = 0.0;
        QRect plot;
        bool operator==(const YLabelsKey&) const = default;
    };
    struct TimeLabel {
        std::int64_t local_second = 0;
        PreparedText text;
    };

    std::optional<YLabelsKey> y_key_;
    std::vector<YLabel> y_labels_;
    std::vector<int> y_rows_;
    std::vector<TimeLabel> time_labels_;
    std::vector<TimeLabel> unused_time_labels_;  // the last paint's, while painting
};

}  // namespace ombrax
