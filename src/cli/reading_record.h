#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/reading.h"
#include "common/local_time.h"
#include "common/temperature_scale.h"

namespace ombrax {

// The record of one reading in the machine formats: watch's tsv, csv and jsonl lines and MQTT's
// reading message (the CSV log, a file format of its own, has the same columns under its names
// time_utc and time_local). One rule for them all, said here:
// - the same names: time, temperature_c, register (and for MQTT, which mixes boards, board and
//   seq);
// - register: "0x" and four hexadecimal digits, "0x0322";
// - time: ISO 8601 with milliseconds; local with its offset where a person follows one run as it
//   goes (watch), UTC with "Z" where the readings of many machines meet (MQTT);
// - temperature_c: the value the window shows and logs, rounded to three decimals (25.062), in
//   what a run writes to be kept or set beside the window's log (watch, the logs); the register's
//   exact value in 1/32 °C (25.0625) in the live feeds (MQTT, Prometheus), whose readers compute
//   with it. In another unit the name ends in its letter (temperature_f, temperature_k) and the
//   value is in it; with a calibration the value is the corrected one (the register stays the
//   sensor's own).
namespace reading_record {

inline constexpr std::string_view kTime = "time";
inline constexpr std::string_view kTemperature = "temperature_c";
inline constexpr std::string_view kRegister = "register";
inline constexpr std::string_view kBoard = "board";
inline constexpr std::string_view kSeq = "seq";

// The temperature as the window shows and logs it, with "." as the point: "25.062"; in a scale's
// unit and calibration when given.
std::string shown_temperature(const Reading& reading, const TemperatureScale& scale = {});
// Its value, the window's rounding in the scale.
float shown_value(const Reading& reading, const TemperatureScale& scale);
// "temperature_c", or the scale's unit's.
std::string temperature_name(const TemperatureScale& scale);

// The register's exact temperature: "25.0625".
std::string exact_temperature(const Reading& reading);

// "0x0322".
std::string register_word(const Reading& reading);

// `text` as a JSON string, quotes included, for the record's names and values in JSON.
std::string json_string(std::string_view text);

// "2026-12-14T10:00:00.250+01:00", and in UTC "2026-12-14T09:00:00.250Z".
std::string local_time(const LocalTime& time);
std::string utc_time(const LocalTime& time);

}  // namespace reading_record

}  // namespace ombrax
