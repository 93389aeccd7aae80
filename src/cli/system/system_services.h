#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/run_control.h"

namespace ombrax {

// What the command line needs from the operating system, behind one seam: one source file per
// system implements it.

// The clocks of this machine. Creating it makes SIGINT and SIGTERM (or the console's Ctrl+C)
// request a stop instead of ending the process; waits then end at once.
std::unique_ptr<RunControl> make_system_run_control();

// True when the program was started with its standard output closed. The null device then
// takes its place, so that the next file opened (the log) does not receive what was meant for
// standard output; what the program prints is reported as lost.
bool standard_output_was_closed();

// The texts the program prints are UTF-8 (the degree sign). A Windows console gets them as
// Unicode (WriteConsoleW), whatever its code page, which stays as it was found; a pipe or a file
// gets the bytes as they are. Nothing elsewhere.
void use_unicode_console();

// This machine's name, as the network knows it; "localhost" when the system cannot tell.
std::string machine_name();

// Makes `zone` ("Europe/Berlin") the process's time zone. False when the system does not know
// it (or, on Windows, cannot take a zone by that name).
bool use_time_zone(const std::string& zone);

// A closed pipe (`watch | head -1`) and a file-size limit become write errors that the program
// reports with its status, rather than signals that kill it without a word.
void take_write_signals_as_errors();

// Standard error is a terminal that someone watches (not a file or a pipe): progress is told
// there.
bool standard_error_is_terminal();

// The folder of the running executable, as the file system names it, in UTF-8; `fallback` (the
// program name from the command line) when the system cannot tell.
std::string executable_folder(const std::string& fallback);

// The words of the command line in UTF-8, the program's name first: on Windows as the system
// holds them (every letter of a file name), elsewhere `argv` as it is.
std::vector<std::string> command_line_words(int argc, char** argv);

}  // namespace ombrax
