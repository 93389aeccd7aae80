# scdoc < SOURCE | gzip -9n > OUTPUT, failing on either tool's error and leaving no half-written
# page behind. Run with cmake -P.
execute_process(
    COMMAND ${SCDOC}
    COMMAND ${GZIP} -9n
    INPUT_FILE ${SOURCE}
    OUTPUT_FILE ${OUTPUT}.part
    RESULTS_VARIABLE results)
foreach(result IN LISTS results)
    if(NOT result EQUAL 0)
        file(REMOVE ${OUTPUT}.part)
        message(FATAL_ERROR "${SOURCE}: making the manual page failed (${results})")
    endif()
endforeach()
file(RENAME ${OUTPUT}.part ${OUTPUT})
