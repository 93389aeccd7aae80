/*
 * Paints a histogram as bars between a heading line above and a line of temperatures below.
 * show_histogram() and set_unit() store what they get and schedule a repaint; paintEvent() works
 * out the whole layout afresh from the widget's size, so a resize needs no other step.
 */
#include "review/histogram_chart.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "chart/chart_axis.h"
#include "chart/chart_colours.h"
#include "chart/pixel_lines.h"
#include "controls/design_fonts.h"

namespace ombrax {

namespace colours = chart_colours;

HistogramChart::HistogramChart(QWidget* parent)
    : QWidget(parent), font_(arial_font(8), QLatin1String("-000.000")) {
    setAccessibleName(QStringLiteral("Histogram of the temperatures"));
}

void HistogramChart::show_histogram(Histogram histogram, const QString& heading) {
    histogram_ = std::move(histogram);
    heading_ = heading;
    update();
}

void HistogramChart::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setFont(font_.font());
    const int line = font_.height();
    const QColor text_colour = palette().color(QPalette::WindowText);
    // One line of text is left free above the plot and one below it.
    const QRect plot(QPoint(4, line + 4), QPoint(width() - 5, height() - line - 6));
    painter.fillRect(plot, colours::kPlotBackground);
    painter.setPen(text_colour);
    const std::size_t most = histogram_.largest_count();
    painter.drawText(
        QRect(0, 0, width(), line + 2), Qt::AlignLeft | Qt::AlignTop,
        QStringLiteral("Histogram, %1: %2 entries")
            .arg(heading_, QLocale().toString(static_cast<qulonglong>(histogram_.entries))));
    // Without counts there is nothing to scale the bars by: both divisions below would be by zero,
    // and bins - 1 would wrap. The empty frame is still drawn.
    if (most == 0 || plot.width() < 4) {
        painter.drawRect(plot.adjusted(0, 0, -1, -1));
        return;
    }
    const std::size_t bins = histogram_.counts.size();
    const double bar_width = static_cast<double>(plot.width() - 2) / static_cast<double>(bins);
    for (std::size_t bin = 0; bin < bins; ++bin) {
        // Edges are rounded from the bin's number, not summed up, so rounding errors don't add up
        // and neighbours neither overlap nor leave holes. With bars 2.5 wide, bin 0 takes columns
        // 0 to 2 and bin 1 columns 3 and 4.
        const int left =
            plot.left() + 1 + static_cast<int>(std::lround(bar_width * static_cast<double>(bin)));
        const int right = plot.left() + 1 +
                          static_cast<int>(std::lround(bar_width * static_cast<double>(bin + 1))) -
                          1;
        // Scaled so that the largest count fills the plot inside its frame. A small count can
        // round to no height: 1 of 250 in 100 rows is 0.4, and no bar is drawn.
        const int bar_height = static_cast<int>(
            std::lround(static_cast<double>(plot.height() - 2) *
                        static_cast<double>(histogram_.counts[bin]) / static_cast<double>(most)));
        if (bar_height > 0) {
            // Bars of five columns or more give up their last one as a gap. The max() keeps a bar
            // at least one column wide when there are more bins than columns.
            painter.fillRect(QRect(QPoint(left, plot.bottom() - bar_height),
                                   QPoint(std::max(left, right - (right - left > 3 ? 1 : 0)),
                                          plot.bottom() - 1)),
                             colours::kTracks[0]);
        }
    }
    // The frame comes after the bars, so they can't cover it.
    painter.setPen(text_colour);
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    // The tallest bar's count in the top corner, the bins' width and the lowest and the highest
    // bin's temperatures under the bars.
    painter.drawText(plot.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop,
                     QLocale().toString(static_cast<qulonglong>(most)));
    const QRect under(plot.left(), plot.bottom() + 2, plot.width(), line);
    painter.drawText(
        under, Qt::AlignHCenter | Qt::AlignTop,
        QStringLiteral("bins of %1 %2")
            .arg(QString::fromStdString(chart_axis::scale_label(histogram_.bin_width)), unit_));
    painter.drawText(under, Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(chart_axis::scale_label(histogram_.centre(0))));
    painter.drawText(under, Qt::AlignRight | Qt::AlignTop,
                     QString::fromStdString(chart_axis::scale_label(histogram_.centre(bins - 1))) +
                         QLatin1Char(' ') + unit_);
}

}  // namespace ombrax
