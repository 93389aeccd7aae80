# The Windows programs' folder: every DLL a program of the build loads lies beside it in bin/, as
# it will in the installed folder, so that the tests under Wine, the window under Wine and the
# setup program all use one layout. Qt finds its plugins in platforms/ and styles/ beside the
# program (the application's folder is always on its plugin path).
#   ombrax_windows_runtime()   (once, after every target: it copies with the build)
include_guard(GLOBAL)

# Qt's libraries and the plugins the programs use: the windows platform for the desktop, the
# offscreen one for the tests, the Windows style the desktop look comes from.
set(OMBRAX_WINDOWS_QT_LIBRARIES Qt6::Core Qt6::Gui Qt6::Widgets)
set(OMBRAX_WINDOWS_QT_PLUGINS
    platforms=Qt6::QWindowsIntegrationPlugin
    platforms=Qt6::QOffscreenIntegrationPlugin
    styles=Qt6::QWindowsVistaStylePlugin)

# The MinGW runtime that Qt's DLLs link (the programs themselves link it statically).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
    OUTPUT_VARIABLE ombrax_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(ombrax_gcc_runtime_dir ${ombrax_libgcc} DIRECTORY)
set(OMBRAX_WINDOWS_RUNTIME_DLLS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    find_file(ombrax_dll_${dll} ${dll}
        PATHS ${ombrax_gcc_runtime_dir} /usr/${OMBRAX_MINGW_PREFIX}/lib
        NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ombrax_dll_${dll})
        message(FATAL_ERROR "${dll} of the MinGW runtime not found")
    endif()
    list(APPEND OMBRAX_WINDOWS_RUNTIME_DLLS ${ombrax_dll_${dll}})
endforeach()

# The DLLs beside the programs, in the build and installed alike: the MinGW runtime, Qt's
# libraries for the window programs, libusb where the USB board is built.
set(OMBRAX_WINDOWS_DLLS ${OMBRAX_WINDOWS_RUNTIME_DLLS})
if(OMBRAX_BUILD_GUI)
    foreach(library IN LISTS OMBRAX_WINDOWS_QT_LIBRARIES)
        list(APPEND OMBRAX_WINDOWS_DLLS $<TARGET_FILE:${library}>)
    endforeach()
endif()
if(OMBRAX_LIBUSB_DLL)
    list(APPEND OMBRAX_WINDOWS_DLLS ${OMBRAX_LIBUSB_DLL})
endif()

# ombrax_windows_plugin(<entry of OMBRAX_WINDOWS_QT_PLUGINS> <folder var> <plugin var>)
function(ombrax_windows_plugin entry folder_var plugin_var)
    string(REPLACE "=" ";" parts ${entry})
    list(GET parts 0 folder)
    list(GET parts 1 plugin)
    set(${folder_var} ${folder} PARENT_SCOPE)
    set(${plugin_var} ${plugin} PARENT_SCOPE)
endfunction()

function(ombrax_windows_runtime)
    set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    set(files ${OMBRAX_WINDOWS_DLLS})
    if(OMBRAX_BUILD_GUI AND TARGET Qt6::Test)
        list(APPEND files $<TARGET_FILE:Qt6::Test>)  # for the tests only
    endif()
    set(commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} ${bin})
    if(OMBRAX_BUILD_GUI)
        foreach(entry IN LISTS OMBRAX_WINDOWS_QT_PLUGINS)
            ombrax_windows_plugin(${entry} folder plugin)
            list(APPEND commands
                COMMAND ${CMAKE_COMMAND} -E make_directory ${bin}/${folder}
                COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}>
                        ${bin}/${folder})
        endforeach()
    endif()
    add_custom_target(ombrax_windows_dlls ALL ${commands} VERBATIM)
endfunction()
