#pragma once

#include <ostream>
#include <string>

#include "board/usb_transport.h"
#include "cli/board_session.h"
#include "cli/cli_options.h"
#include "cli/run_clock.h"
#include "logging/log_file_slot.h"

namespace ombrax {

// The commands that use the board: loads the firmware, then reads, watches or logs. Returns the
// exit status. Standard output gets the readings; `err` the causes of failures.
int run_board_command(const CliOptions& options, BoardSession& board, RunClock& clock,
                      LogFileSlot& log_file, std::ostream& out, std::ostream& err);

// `export`: the log as a workbook; no board is needed.
int run_export(const CliOptions& options, std::ostream& err);

// `list`: the boards on the bus, one a line; with `port`, the board at that port only. `user_ids`
// as OMBRIX_USB_IDS holds them.
int run_list(UsbTransport& transport, const std::string& user_ids, const std::string& port,
             std::ostream& out, std::ostream& err);

}  // namespace ombrax
