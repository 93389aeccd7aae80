#pragma once

#include <string>
#include <string_view>

#include "board/reading.h"
#include "common/local_time.h"
#include "common/temperature_scale.h"

namespace ombrax {

// The forms of `watch`'s lines.
enum class WatchFormat { text, tsv, csv, jsonl };

// The lines that `read` and `watch` print.
namespace reading_lines {

// "322 hex, 802 dec: 25.062 °C": the word and the temperature as the window shows them; in a
// scale's unit, and with a calibration "25.362 °C (calibrated)".
std::string reading_text(const Reading& reading, const TemperatureScale& scale = {});

// What `watch` prints before its first reading (a header; nothing for text and jsonl).
std::string header(WatchFormat format, const TemperatureScale& scale = {});

// One reading as `watch` prints it, with its line end; `run_start` when the watch began (the CSV
// has the columns of the CSV log).
std::string line(WatchFormat format, const LocalTime& time, const Reading& reading,
                 const LocalTime& run_start, const TemperatureScale& scale = {});

}  // namespace reading_lines

}  // namespace ombrax
