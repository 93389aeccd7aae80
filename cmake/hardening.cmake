# The hardening flags Debian builds its packages with (dpkg-buildflags), for the optimised build
# types: fortified libc calls, a strong stack protector, a read-only relocation table resolved at
# start-up, and position-independent executables. Debug builds (the sanitizer builds among them)
# stay as they are; the fuzz build turns the option off, as the sanitizers bring checks of their
# own that fortification would hide.
option(OMBRAX_HARDENING "Build Release and RelWithDebInfo with Debian's hardening flags" ON)

if(OMBRAX_HARDENING AND NOT MSVC)
    include(CheckPIESupported)
    check_pie_supported(OUTPUT_VARIABLE pie_failure LANGUAGES CXX)
    if(CMAKE_CXX_LINK_PIE_SUPPORTED)
        set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    else()
        message(WARNING "Position-independent executables are not supported here: ${pie_failure}")
    endif()

    set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
    # _FORTIFY_SOURCE works only with optimisation, hence only in these build types.
    add_compile_definitions($<${optimised}:_FORTIFY_SOURCE=2>)
    add_compile_options($<${optimised}:-fstack-protector-strong>)
    if(NOT APPLE)
        add_link_options($<${optimised}:LINKER:-z,relro,-z,now>)
    endif()
endif()
