#pragma once

namespace ombrax {

// The exit statuses of ombrax-cli, as --help and the manual page list them.
enum ExitStatus : int {
    kExitOk = 0,
    kExitBoardFailure = 1,
    kExitUsage = 2,
    kExitFileNotWritable = 3,
};

}  // namespace ombrax
