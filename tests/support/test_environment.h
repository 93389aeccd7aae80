#pragma once

#include <cstdlib>

namespace ombrax {

// Setting and removing an environment variable of the test process, on POSIX and on Windows.
// On Windows an empty value removes the variable: a reader sees it unset.

inline void set_environment_variable(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

inline void unset_environment_variable(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");
#else
    ::unsetenv(name);
#endif
}

}  // namespace ombrax
