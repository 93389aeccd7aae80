/*
 * Copies a log's chosen entries into an .xlsx workbook in two passes over the log. The first,
 * survey(), writes nothing: it sums the figures and learns which columns are needed and on which
 * sheet and rows each run will lie. The second, write(), reads the log again and streams the rows
 * out, then adds the figures and a chart whose ranges come from the first pass. So survey() must
 * succeed before write(), and both must choose and number the entries alike. export_workbook()
 * runs the two and puts the finished file in place.
 */
#include "logging/xlsx_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

#include "common/number_text.h"
#include "common/path_text.h"
#include "common/round_half_even.h"
#include "logging/entry_figures.h"
#include "logging/log_part_reading.h"
#include "logging/log_reader.h"

namespace ombrax {

namespace {

constexpr double kDayMs = 86'400'000.0;
constexpr double kExcelEpochDays = 25569.0;  // 1970-01-01 as a spreadsheet's day number
// Progress is told after this many entries at most (and by the caller's own clock, if it likes).
constexpr std::size_t kProgressStep = 50'000;

// A spreadsheet keeps a moment as days, the time of day being the fraction: 43,200,000 ms, noon on
// 1970-01-01, gives 0.5 + 25569 = 25569.5. No zone is applied here.
double spreadsheet_time(std::int64_t time_ms) {
    return static_cast<double>(time_ms) / kDayMs + kExcelEpochDays;
}

// The figures of one run, and where its entries are: each sheet's first row and count.
struct RunFigures {
    EntryFigures figures;
    // A stretch of one run's rows on one sheet. It holds only a start and a count, so the entries
    // must lie in rows that follow one another; a run that crosses into the next sheet gets a part
    // on each.
    struct Part {
        std::size_t sheet = 0;
        std::size_t first_row = 0;
        std::size_t entries = 0;
    };
    std::vector<Part> parts;
};

// "Entries", "Entries 2", ...
std::string sheet_name(std::size_t sheet) {
    return sheet == 0 ? "Entries" : "Entries " + std::to_string(sheet + 1);
}

// For a book still held when Export is destroyed, as after an exception. workbook_close() also
// frees the workbook, so write() calls release() before closing it itself; otherwise it would be
// closed twice.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

// Serves one export: counts and figures are added to and never reset, so a second survey() would
// count the entries twice. It keeps references into the request, which must outlive it.
class Export {
  public:
    explicit Export(const ExportRequest& request)
        : request_(request), log_(request.log), run_dates_(request.run_dates) {}

    // The first pass: every entry read, chosen and counted, before anything is written.
    std::string survey() {
        const LogPartReading reading{log_, run_dates_, request_.choice, request_.zone,
                                     request_.warn};
        std::optional<LogFormat> format;
        std::string error = read_log_part(
            reading,
            [&](const ReadEntry& entry) {
                // Slots are made up to the entry's run number, which may skip runs with nothing
                // chosen. If the first entry is of run 2, slots 0 and 1 stay empty and the figures
                // still label the run 3, as the Run column does.
                while (entry.run >= runs_.size()) {
                    runs_.emplace_back();
                }
                add(runs_[entry.run], entry);
            },
            format);
        csv_ = format == LogFormat::csv;
        return error;
    }

    // The second pass: the entries written as they are read again, then the figures and chart.
    std::string write(const std::filesystem::path& file) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;  // rows go to disk as written: flat memory
        const std::string name = path_text(file);
        book_.reset(workbook_new_opt(name.c_str(), &options));
        if (!book_) {
            return "cannot create " + name;
        }
        make_formats();
        write_entries();
        write_figures();
        // Closing is what assembles the .xlsx, so a full disk or an unwritable path shows up here.
        // It frees the workbook as well: the sheets and formats must not be used afterwards.
        const lxw_error closed = workbook_close(book_.release());
        if (closed != LXW_NO_ERROR) {
            return "cannot write " + name + ": " + lxw_strerror(closed);
        }
        return {};
    }

  private:
    bool chosen(const ReadEntry& entry) const { return request_.choice.holds(entry); }

    // The entry's row: the next of the last sheet, or the first of a new one.
    void add(RunFigures& run, const ReadEntry& entry) {
        // total_ counts the entries before this one. With 1,048,570 counted, a run of 10 takes
        // rows 1,048,571 to 1,048,575 of sheet 0, then rows 1 to 5 of sheet 1; row 0 is the
        // header, hence the + 1. write_entries() breaks sheets by the same division, which keeps
        // these places true.
        const std::size_t sheet = total_ / kEntriesPerSheet;
        const std::size_t row = total_ % kEntriesPerSheet + 1;
        if (run.parts.empty() || run.parts.back().sheet != sheet) {
            run.parts.push_back({sheet, row, 0});
        }
        ++run.parts.back().entries;
        // One summary anywhere gives the entry sheets four extra columns, so this must be known
        // before the first header is written.
        summaries_ = summaries_ || entry.summary.has_value();
        run.figures.add(entry);
        whole_.add(entry);
        ++total_;
    }

    // Called after each row with the count so far. With 120,000 entries it tells at 50,000,
    // 100,000 and, through the second test, at the end.
    void tell_progress(std::size_t written) const {
        if (request_.progress && (written % kProgressStep == 0 || written == total_)) {
            request_.progress(written, total_);
        }
    }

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

    // "Temperature (°C)", in the unit asked for.
    std::string in_unit_caption(const char* caption) const {
        return std::string(caption) + " (" + std::string(unit_symbol(request_.unit)) + ")";
    }
    // A temperature, and a difference of two, in the unit asked for: in another unit than °C
    // rounded to the thousandths the log holds, so that a log's own values come back as written.
    double shown(double celsius) const {
        return request_.unit == TemperatureUnit::celsius ? celsius
                                                         : rounded_in_unit(celsius, request_.unit);
    }
    // A spread converts by the scale factor alone, without the shift of the zero point: 1 °C apart
    // is 1.8 °F apart, not 33.8. In thousandths, 0.12345 °C is 0.22221 °F, 222.21 rounds to 222,
    // and the cell gets 0.222.
    double shown_apart(double celsius) const {
        return request_.unit == TemperatureUnit::celsius
                   ? celsius
                   : round_half_even(difference_in_unit(celsius, request_.unit) * 1000.0) / 1000.0;
    }

    // The headers stand in the order in which write_entries() fills the cells. A column added or
    // moved here must be changed there too, and in temperature_column_, from which the chart takes
    // its values.
    lxw_worksheet* add_entry_sheet(std::size_t index) {
        const std::string name = sheet_name(index);
        lxw_worksheet* sheet = workbook_add_worksheet(book_.get(), name.c_str());
        std::vector<std::string> headers;
        if (csv_) {
            headers = {"Time (UTC)", "Local time", in_unit_caption("Temperature"), "Register",
                       "Run"};
        } else {
            headers = {"Time", in_unit_caption("Temperature"), "Run"};
        }
        if (summaries_) {
            for (const std::string& header :
                 {in_unit_caption("Minimum"), in_unit_caption("Maximum"), std::string("Readings"),
                  in_unit_caption("Standard deviation")}) {
                headers.push_back(header);
            }
        }
        temperature_column_ = csv_ ? 2 : 1;
        for (std::size_t column = 0; column < headers.size(); ++column) {
            worksheet_set_column(sheet, static_cast<lxw_col_t>(column),
                                 static_cast<lxw_col_t>(column), column < 2 ? 24 : 16, nullptr);
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column),
                                   headers[column].c_str(), header_);
        }
        worksheet_freeze_panes(sheet, 1, 0);
        return sheet;
    }

    // Each sheet is written whole before the next is begun: constant memory mode keeps one row
    // of one sheet at a time.
    void write_entries() {
        std::ifstream in(log_, std::ios::binary);
        LogReader reader(in, run_dates_, request_.zone);
        ReadEntry entry;
        std::size_t written = 0;
        lxw_row_t row = 0;
        while (reader.next(entry)) {
            // The choice handed to the first pass is tested again here. If the two passes
            // differed, the rows would no longer match the parts the chart points to.
            if (!chosen(entry)) {
                continue;
            }
            // True for the first entry too, so sheet_ is set before it is used; with nothing
            // chosen no entry sheet is made. Rows restart at 1, below the header.
            if (written % kEntriesPerSheet == 0) {
                sheet_ = add_entry_sheet(written / kEntriesPerSheet);
                row = 1;
            }
            lxw_col_t column = 0;
            // Rows must go from top to bottom in constant memory mode: once a later row is begun,
            // an earlier one has been flushed and cannot be written to again.
            worksheet_write_number(sheet_, row, column++, spreadsheet_time(entry.time_ms), time_);
            if (csv_) {
                worksheet_write_number(sheet_, row, column++,
                                       spreadsheet_time(entry.local_time_ms.value_or(0)), time_);
            }
            worksheet_write_number(sheet_, row, column++, shown(entry.temperature), temperature_);
            if (csv_) {
                worksheet_write_string(sheet_, row, column++, hex_word_text(*entry.word).c_str(),
                                       nullptr);
            }
            worksheet_write_number(sheet_, row, column++, static_cast<double>(entry.run + 1),
                                   nullptr);
            // An entry without a summary, in a log where others have one, leaves its four cells
            // blank rather than zero.
            if (summaries_ && entry.summary) {
                const IntervalSummary& summary = *entry.summary;
                worksheet_write_number(sheet_, row, column++, shown(summary.minimum), temperature_);
                worksheet_write_number(sheet_, row, column++, shown(summary.maximum), temperature_);
                worksheet_write_number(sheet_, row, column++, static_cast<double>(summary.readings),
                                       nullptr);
                worksheet_write_number(sheet_, row, column, shown_apart(summary.standard_deviation),
                                       temperature_);
            }
            ++row;
            tell_progress(++written);
        }
    }

    // Fills columns 1 to 8 in the order of the headers in write_figures(). The caller writes
    // column 0 of the same row first, a run's number or "All".
    void write_figures_row(lxw_worksheet* sheet, lxw_row_t row, const EntryFigures& figures) {
        worksheet_write_number(sheet, row, 1, static_cast<double>(figures.entries), nullptr);
        worksheet_write_number(sheet, row, 2, spreadsheet_time(figures.start_ms), time_);
        worksheet_write_number(sheet, row, 3, spreadsheet_time(figures.end_ms), time_);
        worksheet_write_number(sheet, row, 4, shown(figures.minimum), temperature_);
        worksheet_write_number(sheet, row, 5, shown(figures.maximum), temperature_);
        worksheet_write_number(sheet, row, 6, shown(figures.mean), temperature_);
        worksheet_write_number(sheet, row, 7, shown_apart(figures.standard_deviation()),
                               temperature_);
        worksheet_write_number(sheet, row, 8, static_cast<double>(figures.largest_gap_ms) / 1000.0,
                               seconds_);
    }

    void write_figures() {
        lxw_worksheet* sheet = workbook_add_worksheet(book_.get(), "Figures");
        const std::string headers[] = {"Run",
                                       "Entries",
                                       "Start",
                                       "End",
                                       in_unit_caption("Minimum"),
                                       in_unit_caption("Maximum"),
                                       in_unit_caption("Mean"),
                                       in_unit_caption("Standard deviation"),
                                       "Largest gap (s)"};
        for (std::size_t index = 0; index < std::size(headers); ++index) {
            const auto column = static_cast<lxw_col_t>(index);
            worksheet_set_column(sheet, column, column, index == 2 || index == 3 ? 24 : 14,
                                 nullptr);
            worksheet_write_string(sheet, 0, column, headers[index].c_str(), header_);
        }
        worksheet_freeze_panes(sheet, 1, 0);
        // A scatter chart places points by the value of their time, so pauses keep their true
        // width; a line chart would space the entries evenly.
        lxw_chart* chart = workbook_add_chart(book_.get(), LXW_CHART_SCATTER_STRAIGHT);
        chart_title_ = in_unit_caption("Temperature");  // kept while the workbook is open
        chart_title_set_name(chart, chart_title_.c_str());
        chart_axis_set_num_format(chart->x_axis, "yyyy-mm-dd hh:mm");
        chart_axis_set_name(chart->x_axis, csv_ ? "Time (UTC)" : "Time");
        lxw_row_t row = 1;
        for (std::size_t index = 0; index < runs_.size(); ++index) {
            const RunFigures& run = runs_[index];
            if (run.figures.entries == 0) {
                continue;  // a run outside the part asked for
            }
            worksheet_write_number(sheet, row, 0, static_cast<double>(index + 1), nullptr);
            write_figures_row(sheet, row++, run.figures);
            const std::string name = "Run " + std::to_string(index + 1);
            for (const RunFigures::Part& part : run.parts) {
                // The ranges are set by row and column below. A run spread over two sheets gets
                // two series under one name, since each range names a single sheet.
                lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
                const std::string entries = sheet_name(part.sheet);
                const auto first = static_cast<lxw_row_t>(part.first_row);
                const auto last = static_cast<lxw_row_t>(part.first_row + part.entries - 1);
                chart_series_set_categories(series, entries.c_str(), first, 0, last, 0);
                chart_series_set_values(series, entries.c_str(), first, temperature_column_, last,
                                        temperature_column_);
                chart_series_set_name(series, name.c_str());
            }
        }
        // Over every entry exported (the largest gap then counts the gaps between runs too).
        worksheet_write_string(sheet, row, 0, "All", header_);
        write_figures_row(sheet, row++, whole_);
        lxw_chart_options placement{};
        placement.x_scale = 2.0;
        placement.y_scale = 1.5;
        // row is already past the "All" line. With two runs the header is row 0, the runs are 1
        // and 2 and "All" is 3, so row is 4 and the chart starts at row 6.
        worksheet_insert_chart_opt(sheet, row + 2, 0, chart, &placement);
    }

    const ExportRequest& request_;
    const std::filesystem::path& log_;
    const std::vector<std::string>& run_dates_;
    std::vector<RunFigures> runs_;
    EntryFigures whole_;
    std::size_t total_ = 0;
    bool summaries_ = false;  // the log's entries sum up intervals
    bool csv_ = false;
    lxw_col_t temperature_column_ = 1;
    std::string chart_title_;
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
    return export_workbook(ExportRequest{log, workbook, run_dates, {}, nullptr, {}, {}, {}});
}

std::string export_workbook(const ExportRequest& request) {
    const std::filesystem::path& workbook = request.workbook;
    Export exporter(request);
    if (std::string error = exporter.survey(); !error.empty()) {
        return error;
    }
    // Written under a name of its own and renamed when whole: a failure leaves no part behind,
    // and an earlier workbook under the name stays until the new one is complete.
    std::filesystem::path partial = workbook;
    // Added to the full name, so "log.xlsx" gives "log.xlsx.partial" in the same directory; the
    // rename then need not cross volumes, and it replaces an existing workbook.
    partial += ".partial";
    std::string error = exporter.write(partial);
    std::error_code renamed;
    if (error.empty()) {
        std::filesystem::rename(partial, workbook, renamed);
        if (renamed) {
            error = "cannot write " + path_text(workbook) + ": " + renamed.message();
        }
    }
    if (!error.empty()) {
        // The message was built above, so renamed can be reused here; its new value is ignored and
        // the first error is the one reported.
        std::filesystem::remove(partial, renamed);
    }
    return error;
}

}  // namespace ombrax
