#pragma once

#include <ostream>

namespace ombrax {

// Ends the program's standard output: flushes and closes it, and turns `status` into
// kExitFileNotWritable, after one line on `err` naming the cause, when anything written there
// was lost (a full disk, a closed pipe or a standard output that was closed from the start:
// `was_closed`). A status that already reports a failure stays as it is.
int finish_standard_output(int status, bool was_closed, bool wrote, std::ostream& err);

}  // namespace ombrax
