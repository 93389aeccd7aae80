#pragma once

namespace ombrax {

// The formats of a log file: the window program's tab-separated text under an ".xls" name
// (log_records), and the CSV of ombrax-cli (csv_log_records).
enum class LogFormat { xls, csv };

}  // namespace ombrax
