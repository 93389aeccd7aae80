/*
 * Builds a tab-separated table from a list of rows, each a caption and a function that gives the
 * cell's text for one log. The helper lambdas make those functions for an instant, for the change
 * from A to B and for the figures of the span; they are run log by log while the text is put
 * together. The captions are written with °C and get the logs' own unit at the end. Each log's
 * review pointer is used without a check and must be set.
 */
#include "review/copied_values.h"

#include <functional>

#include "logging/figure_texts.h"

namespace ombrax {

namespace {

using Cell = std::function<std::string(const LogReview&)>;

std::string seconds(std::int64_t milliseconds) {
    return figure_texts::seconds_text(milliseconds);
}

}  // namespace

std::string copied_values(const std::vector<CopiedLog>& logs, const CopiedMoments& moments) {
    // None when the instant is not set or the log has no entry there; the cell functions turn that
    // into an empty cell, so the columns stay aligned.
    const auto entry_at = [](const LogReview& review, std::optional<std::int64_t> instant) {
        return instant ? review.within(*instant) : std::nullopt;
    };
    const auto time_at = [&](std::optional<std::int64_t> instant) -> Cell {
        return [=](const LogReview& review) {
            const std::optional<std::size_t> entry = entry_at(review, instant);
            return entry ? figure_texts::moment_text(review.entries().shown_time_ms(*entry))
                         : std::string();
        };
    };
    const auto celsius_at = [&](std::optional<std::int64_t> instant) -> Cell {
        return [=](const LogReview& review) {
            const std::optional<std::size_t> entry = entry_at(review, instant);
            return entry ? figure_texts::temperature_text(review.entries().temperature(*entry))
                         : std::string();
        };
    };
    // From A to B, each log between its own entries there.
    const auto between = [&](const std::function<std::string(std::int64_t, double)>& text) -> Cell {
        return [=](const LogReview& review) {
            const std::optional<std::size_t> a = entry_at(review, moments.a_ms);
            const std::optional<std::size_t> b = entry_at(review, moments.b_ms);
            // A change needs both ends. The differences are B less A and keep their sign, so with
            // B earlier than A the time comes out negative.
            if (!a || !b) {
                return std::string();
            }
            const LogEntryStore& entries = review.entries();
            return text(entries.instant_ms(*b) - entries.instant_ms(*a),
                        entries.temperature(*b) - entries.temperature(*a));
        };
    };
    // The number picks the figure and must match the rows at the end of the list below. The count
    // is given even when it is 0, while the other figures stay empty for a span without entries.
    const auto figure = [&](std::size_t line) -> Cell {
        return [=](const LogReview& review) {
            const EntryFigures figures = LogReview::figures_within(review.entries(), moments.span);
            if (line == 0) {
                return std::to_string(figures.entries);
            }
            if (figures.entries == 0) {
                return std::string();
            }
            switch (line) {
                case 1:
                    return figure_texts::temperature_text(figures.minimum);
                case 2:
                    return figure_texts::temperature_text(figures.maximum);
                case 3:
                    return figure_texts::temperature_text(figures.mean);
                case 4:
                    return figure_texts::temperature_text(figures.standard_deviation());
                case 5:
                    return figure_texts::temperature_text(figures.maximum - figures.minimum);
                default:
                    // A gap lies between two entries, so a single one has none.
                    return figures.entries > 1 ? seconds(figures.largest_gap_ms) : std::string();
            }
        };
    };
    const std::vector<std::pair<const char*, Cell>> rows{
        {"Crosshair", time_at(moments.crosshair_ms)},
        {"Crosshair (°C)", celsius_at(moments.crosshair_ms)},
        {"A", time_at(moments.a_ms)},
        {"A (°C)", celsius_at(moments.a_ms)},
        {"B", time_at(moments.b_ms)},
        {"B (°C)", celsius_at(moments.b_ms)},
        {"Δt B − A (s)", between([](std::int64_t ms, double) { return seconds(ms); })},
        {"Δ°C B − A (°C)", between([](std::int64_t, double celsius) {
             return figure_texts::temperature_change_text(celsius);
         })},
        {"Rate (°C/min)", between([](std::int64_t ms, double celsius) {
             // A and B at the same instant have no rate, and dividing would fail. Otherwise
             // milliseconds become minutes: 3 degrees in 90,000 ms is 3 / 1.5 = 2 per minute.
             return ms == 0
                        ? std::string()
                        : figure_texts::rate_text(celsius / (static_cast<double>(ms) / 60'000.0));
         })},
        {"Entries", figure(0)},
        {"Minimum (°C)", figure(1)},
        {"Maximum (°C)", figure(2)},
        {"Mean (°C)", figure(3)},
        {"Standard deviation (°C)", figure(4)},
        {"Peak-to-peak (°C)", figure(5)},
        {"Largest gap (s)", figure(6)},
    };
    std::string text = "Log";
    for (const CopiedLog& log : logs) {
        text += '\t' + log.name;
    }
    text += "\r\n";
    // The captions say the unit the logs are shown in (one for all).
    const std::string unit(unit_symbol(logs.empty() ? TemperatureUnit::celsius
                                                    : logs.front().review->entries().unit()));
    for (const auto& [caption, cell] : rows) {
        // A copy, as the unit is replaced in it; the rows keep their captions.
        std::string said = caption;
        // The search goes on behind the inserted unit: from the same place it would find an
        // inserted "°C" again without end. With "K" as the unit, "Δ°C B − A (°C)" becomes "ΔK B −
        // A (K)".
        for (std::size_t at = said.find("°C"); at != std::string::npos;
             at = said.find("°C", at + unit.size())) {
            said.replace(at, std::string_view("°C").size(), unit);
        }
        text += said;
        for (const CopiedLog& log : logs) {
            text += '\t' + cell(*log.review);
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace ombrax
