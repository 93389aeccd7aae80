# Manual pages: every docs/man/<name>.<section>.scd is turned into roff by scdoc at build time,
# gzipped as Debian wants it (-9, no name or time stamp, so that builds are reproducible), and
# installed under share/man/man<section>.
find_program(SCDOC scdoc)
find_program(GZIP gzip REQUIRED)

file(GLOB man_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.scd)
if(man_sources AND NOT SCDOC)
    message(WARNING "scdoc not found (scripts/install-deps build installs it): no manual pages")
    set(man_sources "")
endif()

set(man_pages "")
foreach(source IN LISTS man_sources)
    get_filename_component(page ${source} NAME_WLE)  # ombrax-eval.1
    string(REGEX MATCH "[0-9]$" section ${page})
    if(NOT section)
        message(FATAL_ERROR "${source}: the name must end in .<section>.scd")
    endif()
    set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${gzipped}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -D SCDOC=${SCDOC} -D GZIP=${GZIP} -D SOURCE=${source}
            -D OUTPUT=${gzipped} -P ${CMAKE_CURRENT_SOURCE_DIR}/make_man_page.cmake
        DEPENDS ${source} ${CMAKE_CURRENT_SOURCE_DIR}/make_man_page.cmake
        COMMENT "Manual page ${page}"
        VERBATIM)
    list(APPEND man_pages ${gzipped})
    install(FILES ${gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(ombrax_man_pages ALL DEPENDS ${man_pages})
