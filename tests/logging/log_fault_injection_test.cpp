#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#ifdef OMBRAX_HAVE_FIU
#include <dlfcn.h>
#include <fiu-control.h>
#include <fiu.h>
#endif

#include "tests/logging/log_write_failure_fixture.h"

namespace ombrax {

namespace {

// I/O errors that no file system here gives on demand: write() and close() of the log file made
// to fail by libfiu's POSIX wrappers. ctest loads them (fiu_posix_preload.so in LD_PRELOAD); by
// hand: fiu-run -x build/bin/log_fault_injection_tests.
struct InjectedFault {
    const char* name;
    const char* point;
    int error;  // the errno the call fails with; 0 for a short write
};

std::ostream& operator<<(std::ostream& out, const InjectedFault& fault) {
    return out << fault.point << " errno " << fault.error;
}

#ifdef OMBRAX_HAVE_FIU
constexpr std::string_view kNotLoaded =
    "libfiu's POSIX wrappers are not loaded in this run (not under fiu-run -x, or under "
    "AddressSanitizer, whose runtime must come first): I/O errors are not injected";
#endif

// Why the wrappers cannot be used in this run; empty when they can.
std::string why_no_fault_injection() {
#ifndef OMBRAX_HAVE_FIU
    return "libfiu is not installed (Debian: fiu-utils libfiu-dev): I/O errors are not injected";
#else
    static const std::string why = [] {
        // The wrappers are loaded when write() is theirs; libfiu is used only then.
        Dl_info write_from{};
        const bool loaded = ::dladdr(reinterpret_cast<void*>(&::write), &write_from) != 0 &&
                            write_from.dli_fname != nullptr &&
                            std::string_view(write_from.dli_fname).find("fiu_posix_preload") !=
                                std::string_view::npos;
        if (!loaded) {
            return std::string(kNotLoaded);
        }
        fiu_init(0);
        const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        fiu_enable("posix/io/rw/write", 1, reinterpret_cast<void*>(std::intptr_t{EIO}), 0);
        const bool injected = ::write(fd, "x", 1) < 0 && errno == EIO;
        fiu_disable("posix/io/rw/write");
        ::close(fd);
        return injected ? std::string()
                        : std::string(
                              "libfiu's POSIX wrappers are not loaded in this run (not "
                              "under fiu-run -x, or under AddressSanitizer, whose "
                              "runtime must come first): I/O errors are not injected");
    }();
    return why;
#endif
}

class LogFaultInjectionTest : public LogWriteFailureTest,
                              public testing::WithParamInterface<InjectedFault> {
  protected:
    void SetUp() override {
        const std::string why = why_no_fault_injection();
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        LogWriteFailureTest::SetUp();
    }
    // Ticks with the fault on until an entry fails (a short write may by chance keep the whole
    // record: that entry is written and counted like any other).
    void tick_with_fault() {
#ifdef OMBRAX_HAVE_FIU
        const InjectedFault fault = GetParam();
        fiu_enable(fault.point, 1, reinterpret_cast<void*>(std::intptr_t{fault.error}), 0);
        for (int attempt = 0; attempt < 20 && boxes.shown.empty(); ++attempt) {
            tick();
            if (boxes.shown.empty()) {
                before += log_records::entry_line(clock.now, kReading);
            }
        }
        fiu_disable(fault.point);
#endif
    }
};

TEST_P(LogFaultInjectionTest, OneMessageLoggingOffAndOnlyTheCountedWholeLines) {
    logging_on_file_of_size(200);
    write_entries(2);
    tick_with_fault();
    expect_switched_off_once();
    EXPECT_EQ(log(), before) << "whole lines only, each one reported written";
}

INSTANTIATE_TEST_SUITE_P(
    WriteAndClose, LogFaultInjectionTest,
    testing::Values(InjectedFault{"EioOnWrite", "posix/io/rw/write", EIO},
                    InjectedFault{"EnospcOnWrite", "posix/io/rw/write", ENOSPC},
                    InjectedFault{"ShortWrite", "posix/io/rw/write/reduce", 0},
                    InjectedFault{"EioOnClose", "posix/io/oc/close", EIO},
                    InjectedFault{"EnospcOnClose", "posix/io/oc/close", ENOSPC}),
    [](const testing::TestParamInfo<InjectedFault>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace ombrax
