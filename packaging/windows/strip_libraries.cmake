# Strips the staged DLLs (cmake -DSTAGE=<folder> -DSTRIP=<strip> -P): their symbols and debug
# sections are half of the install and of the setup program, and nothing at run time reads them
# (a DLL's exports are its export table, which stays). `cmake --install --strip` strips only the
# project's own executables.
file(GLOB_RECURSE libraries ${STAGE}/*.dll)
foreach(library IN LISTS libraries)
    execute_process(COMMAND ${STRIP} --strip-unneeded ${library} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot strip ${library}")
    endif()
endforeach()
