#include "common/running_mark.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace ombrax {

#ifdef _WIN32
RunningMark::RunningMark()
    : handle_(CreateMutexW(nullptr, FALSE, L"OmbraxEvaluationSoftware.Running")) {}

RunningMark::~RunningMark() {
    if (handle_ != nullptr) {
        CloseHandle(handle_);
    }
}
#else
RunningMark::RunningMark() = default;
RunningMark::~RunningMark() = default;
#endif

}  // namespace ombrax
