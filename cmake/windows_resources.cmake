# ombrax_windows_resources(<target> <description>): a Windows program's icon (the artwork's, made
# by scripts/make-windows-icon), its version information (product, version, company, description,
# original file name) and its manifest (packaging/windows/program.*.in). Nothing elsewhere.
function(ombrax_windows_resources target description)
    if(NOT WIN32)
        return()
    endif()
    set(OMBRAX_RC_FILE ${target})
    set(OMBRAX_RC_DESCRIPTION "${description}")
    set(OMBRAX_RC_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/ombrax-eval.ico)
    set(OMBRAX_RC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    string(REPLACE "." "," OMBRAX_RC_VERSION "${PROJECT_VERSION},0")
    set(OMBRAX_RC_DOTTED_VERSION "${PROJECT_VERSION}.0")
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in
        ${OMBRAX_RC_MANIFEST} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in
        ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
        ${OMBRAX_RC_ICON} ${OMBRAX_RC_MANIFEST})
endfunction()
