# Cross-building for 64-bit Windows with Debian's MinGW-w64 (POSIX threads), running what was
# built under Wine: ctest and gtest_discover_tests start every .exe through the emulator.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OMBRAX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OMBRAX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OMBRAX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${OMBRAX_MINGW_PREFIX}-windres)

# The libraries built for Windows from Debian's sources (scripts/windows-deps prints the list):
# Qt, libusb, libxlsxwriter. They are found only under these roots, and pkg-config reads only
# their files, so that nothing of the build machine's own libraries reaches a cross build.
set(OMBRAX_WINDOWS_DEPS "" CACHE STRING "Prefixes of the libraries built for Windows (;-list)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OMBRAX_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${OMBRAX_MINGW_PREFIX} ${OMBRAX_WINDOWS_DEPS})
set(ombrax_pkg_config_dirs "")
foreach(prefix IN LISTS OMBRAX_WINDOWS_DEPS)
    list(APPEND ombrax_pkg_config_dirs ${prefix}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" ombrax_pkg_config_dirs "${ombrax_pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${ombrax_pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime (libgcc, libstdc++, winpthread) linked in, so that each .exe runs on its own
# without the MinGW DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine with a prefix of its own inside the build folder (created on the first start, about 6 s),
# without its debug chatter on standard error, and with the tests' QT_ variables handed on.
if(NOT OMBRAX_WINEPREFIX)
    set(OMBRAX_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH "Wine prefix for the tests")
endif()
find_program(OMBRAX_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT OMBRAX_WINE)
    find_program(OMBRAX_WINE NAMES wine64 wine)
endif()
if(OMBRAX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${OMBRAX_WINE} ${OMBRAX_WINEPREFIX})
endif()
