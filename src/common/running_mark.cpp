/*
 * Holds an unowned named mutex as a signal: the name exists until the last handle closes, so
 * several running programs can share it.
 */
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

void RunningMark::Release::operator()(void* handle) const {
    CloseHandle(handle);
}
#else
RunningMark::RunningMark() = default;

void RunningMark::Release::operator()(void* /*handle*/) const {}
#endif

}  // namespace ombrax
