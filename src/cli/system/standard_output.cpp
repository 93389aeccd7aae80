/*
 * Flushes and closes standard output at the end of the run and lets a lost write change only a
 * successful exit status.
 */
#include "cli/system/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>

#include "cli/diagnostics.h"
#include "cli/exit_status.h"

namespace ombrax {

int finish_standard_output(int status, bool was_closed, bool wrote, std::ostream& err) {
    // Cleared so that an older error is not reported as the cause of a failed flush.
    errno = 0;
    std::cout.flush();
    int cause = std::cout.good() ? 0 : errno;
    bool lost = !std::cout.good();
    if (std::fclose(stdout) != 0 && !lost) {
        lost = true;
        cause = errno;
    }
    // The null device accepts every write, so this loss shows in no stream state.
    if (was_closed && wrote) {
        lost = true;
        cause = EBADF;
    }
    if (!lost || status != kExitOk) {
        return status;
    }
    tell(err, "cannot write to standard output: " +
                  (cause != 0 ? std::generic_category().message(cause) : "the write failed"));
    return kExitFileNotWritable;
}

}  // namespace ombrax
