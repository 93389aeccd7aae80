#include "logging/xlsx_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

#include "common/number_text.h"
#include "logging/log_reader.h"

namespace ombrax {

namespace {

// Rows of a worksheet: the header and 1,048,575 entries.
constexpr std::size_t kMostEntries = 1'048'575;
constexpr double kDayMs = 86'400'000.0;
constexpr double kExcelEpochDays = 25569.0;  // 1970-01-01 as a spreadsheet's day number

double spreadsheet_time(std::int64_t time_ms) {
    return static_cast<double>(time_ms) / kDayMs + kExcelEpochDays;
}

// The figures of one run, gathered entry by entry (Welford's mean and variance).
struct RunFigures {
    std::size_t entries = 0;
    std::size_t first_row = 0;
    std::int64_t start_ms = 0;
    std::int64_t end_ms = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    double mean = 0.0;
    double squares = 0.0;  // sum of squared differences from the mean
    std::int64_t largest_gap_ms = 0;

    void add(const ReadEntry& entry, std::size_t row) {
        if (entries == 0) {
            first_row = row;
            start_ms = entry.time_ms;
            minimum = maximum = entry.temperature;
        } else {
            largest_gap_ms = std::max(largest_gap_ms, entry.time_ms - end_ms);
        }
        end_ms = entry.time_ms;
        ++entries;
        minimum = std::min(minimum, entry.temperature);
        maximum = std::max(maximum, entry.temperature);
        const double difference = entry.temperature - mean;
        mean += difference / static_cast<double>(entries);
        squares += difference * (entry.temperature - mean);
    }
    double standard_deviation() const {
        return entries > 1 ? std::sqrt(squares / static_cast<double>(entries - 1)) : 0.0;
    }
};

struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

class Export {
  public:
    Export(const std::filesystem::path& log, const std::vector<std::string>& run_dates)
        : log_(log), run_dates_(run_dates) {}

    // The first pass: every entry read and counted, before anything is written.
    std::string survey() {
        std::ifstream in(log_, std::ios::binary);
        if (!in) {
            return "cannot read " + log_.string();
        }
        LogReader reader(in, run_dates_);
        ReadEntry entry;
        std::size_t row = 1;
        while (reader.next(entry)) {
            if (row > kMostEntries) {
                return "the log holds more than " + std::to_string(kMostEntries) +
                       " entries, more than a worksheet holds";
            }
            if (entry.run >= runs_.size()) {
                runs_.emplace_back();
            }
            runs_[entry.run].add(entry, row++);
        }
        if (!reader.error().empty()) {
            return log_.string() + ": " + reader.error();
        }
        if (runs_.empty()) {
            return log_.string() + ": the log holds no entry";
        }
        csv_ = reader.format() == LogFormat::csv;
        return {};
    }

    // The second pass: the entries written as they are read again, then the figures and chart.
    std::string write(const std::filesystem::path& file) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;  // rows go to disk as written: flat memory
        const std::string name = file.string();
        book_.reset(workbook_new_opt(name.c_str(), &options));
        if (!book_) {
            return "cannot create " + name;
        }
        make_formats();
        write_entries();
        write_figures();
        const lxw_error closed = workbook_close(book_.release());
        if (closed != LXW_NO_ERROR) {
            return "cannot write " + name + ": " + lxw_strerror(closed);
        }
        return {};
    }

  private:
    void make_formats() {
        header_ = workbook_add_format(book_.get());
        format_set_bold(header_);
        time_ = workbook_add_format(book_.get());
        format_set_num_format(time_, "yyyy-mm-dd hh:mm:ss.000");
        temperature_ = workbook_add_format(book_.get());
        format_set_num_format(temperature_, "0.000");
        seconds_ = workbook_add_format(book_.get());
        format_set_num_format(seconds_, "0.000");
    }

    void write_entries() {
        sheet_ = workbook_add_worksheet(book_.get(), "Entries");
        const std::vector<const char*> headers =
            csv_ ? std::vector<const char*>{"Time (UTC)", "Local time", "Temperature (\u00B0C)",
                                            "Register", "Run"}
                 : std::vector<const char*>{"Time", "Temperature (\u00B0C)", "Run"};
        temperature_column_ = csv_ ? 2 : 1;
        for (std::size_t column = 0; column < headers.size(); ++column) {
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(column),
                                 static_cast<lxw_col_t>(column), column < 2 ? 24 : 16, nullptr);
            worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(column), headers[column],
                                   header_);
        }
        worksheet_freeze_panes(sheet_, 1, 0);
        std::ifstream in(log_, std::ios::binary);
        LogReader reader(in, run_dates_);
        ReadEntry entry;
        lxw_row_t row = 1;
        while (reader.next(entry)) {
            lxw_col_t column = 0;
            worksheet_write_number(sheet_, row, column++, spreadsheet_time(entry.time_ms), time_);
            if (csv_) {
                worksheet_write_number(sheet_, row, column++,
                                       spreadsheet_time(entry.local_time_ms.value_or(0)), time_);
            }
            worksheet_write_number(sheet_, row, column++, entry.temperature, temperature_);
            if (csv_) {
                worksheet_write_string(sheet_, row, column++, hex_word_text(*entry.word).c_str(),
                                       nullptr);
            }
            worksheet_write_number(sheet_, row, column, static_cast<double>(entry.run + 1),
                                   nullptr);
            ++row;
        }
    }

    void write_figures() {
        lxw_worksheet* sheet = workbook_add_worksheet(book_.get(), "Figures");
        const char* const headers[] = {"Run",
                                       "Entries",
                                       "Start",
                                       "End",
                                       "Minimum (\u00B0C)",
                                       "Maximum (\u00B0C)",
                                       "Mean (\u00B0C)",
                                       "Standard deviation (\u00B0C)",
                                       "Largest gap (s)"};
        for (std::size_t index = 0; index < std::size(headers); ++index) {
            const auto column = static_cast<lxw_col_t>(index);
            worksheet_set_column(sheet, column, column, index == 2 || index == 3 ? 24 : 14,
                                 nullptr);
            worksheet_write_string(sheet, 0, column, headers[index], header_);
        }
        worksheet_freeze_panes(sheet, 1, 0);
        lxw_chart* chart = workbook_add_chart(book_.get(), LXW_CHART_SCATTER_STRAIGHT);
        chart_title_set_name(chart, "Temperature (\u00B0C)");
        chart_axis_set_num_format(chart->x_axis, "yyyy-mm-dd hh:mm");
        chart_axis_set_name(chart->x_axis, csv_ ? "Time (UTC)" : "Time");
        for (std::size_t index = 0; index < runs_.size(); ++index) {
            const RunFigures& run = runs_[index];
            const auto row = static_cast<lxw_row_t>(index + 1);
            worksheet_write_number(sheet, row, 0, static_cast<double>(index + 1), nullptr);
            worksheet_write_number(sheet, row, 1, static_cast<double>(run.entries), nullptr);
            worksheet_write_number(sheet, row, 2, spreadsheet_time(run.start_ms), time_);
            worksheet_write_number(sheet, row, 3, spreadsheet_time(run.end_ms), time_);
            worksheet_write_number(sheet, row, 4, run.minimum, temperature_);
            worksheet_write_number(sheet, row, 5, run.maximum, temperature_);
            worksheet_write_number(sheet, row, 6, run.mean, temperature_);
            worksheet_write_number(sheet, row, 7, run.standard_deviation(), temperature_);
            worksheet_write_number(sheet, row, 8, static_cast<double>(run.largest_gap_ms) / 1000.0,
                                   seconds_);
            lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
            const auto first = static_cast<lxw_row_t>(run.first_row);
            const auto last = static_cast<lxw_row_t>(run.first_row + run.entries - 1);
            chart_series_set_categories(series, "Entries", first, 0, last, 0);
            chart_series_set_values(series, "Entries", first, temperature_column_, last,
                                    temperature_column_);
            const std::string name = "Run " + std::to_string(index + 1);
            chart_series_set_name(series, name.c_str());
        }
        lxw_chart_options placement{};
        placement.x_scale = 2.0;
        placement.y_scale = 1.5;
        worksheet_insert_chart_opt(sheet, static_cast<lxw_row_t>(runs_.size() + 3), 0, chart,
                                   &placement);
    }

    const std::filesystem::path& log_;
    const std::vector<std::string>& run_dates_;
    std::vector<RunFigures> runs_;
    bool csv_ = false;
    lxw_col_t temperature_column_ = 1;
    std::unique_ptr<lxw_workbook, WorkbookCloser> book_;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* header_ = nullptr;
    lxw_format* time_ = nullptr;
    lxw_format* temperature_ = nullptr;
    lxw_format* seconds_ = nullptr;
};

}  // namespace

std::string export_workbook(const std::filesystem::path& log, const std::filesystem::path& workbook,
                            const std::vector<std::string>& run_dates) {
    Export exporter(log, run_dates);
    if (std::string error = exporter.survey(); !error.empty()) {
        return error;
    }
    // Written under a name of its own and renamed when whole: a failure leaves no part behind,
    // and an earlier workbook under the name stays until the new one is complete.
    std::filesystem::path partial = workbook;
    partial += ".partial";
    std::string error = exporter.write(partial);
    std::error_code renamed;
    if (error.empty()) {
        std::filesystem::rename(partial, workbook, renamed);
        if (renamed) {
            error = "cannot write " + workbook.string() + ": " + renamed.message();
        }
    }
    if (!error.empty()) {
        std::filesystem::remove(partial, renamed);
    }
    return error;
}

}  // namespace ombrax
