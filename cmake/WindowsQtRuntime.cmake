# Windows builds of the Qt programs (tillo_t, tillo10 and what is built on them).
#
#   use_runtime_dlls()
#       In the calling scope, programs link the toolchain's C++ runtime as DLLs instead of
#       statically: Qt's DLLs use those DLLs, and tillo10.dll hands C++ objects (its test
#       extensions) to its callers, so the whole process must share one runtime.
#   deploy_qt_runtime(<target> <folder>)
#       Target <target> (built by default) copies what a Qt program needs beside it into <folder>:
#       the Qt DLLs, the Windows platform plugin (platforms/qwindows.dll), the style and image
#       plugins, and the runtime DLLs libstdc++, libgcc and libwinpthread.
#   install_qt_runtime(<destination>)
#       install() rules for the same DLLs and plugins (without Qt's test library) into
#       <destination>, beside the installed programs.
# Both expect Qt found already (the top folder finds it).
include_guard(GLOBAL)

# The Qt modules the programs load, each Qt5<module>.dll.
set(WINDOWS_QT_MODULES Core Gui Widgets CACHE INTERNAL "")
# Qt plugins a program loads from sub-folders beside it: <imported target>:<sub-folder>.
set(WINDOWS_QT_PLUGINS QWindowsIntegrationPlugin:platforms QWindowsVistaStylePlugin:styles
                       QICOPlugin:imageformats CACHE INTERNAL "")
# The toolchain's runtime DLLs that Qt, tillo10.dll and tillo_t.exe share.
set(WINDOWS_RUNTIME_DLLS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll CACHE INTERNAL "")

if(CMAKE_CROSSCOMPILING)
    foreach(prefix ${RENDAK_WINDOWS_DEPS})
        if(NOT EXISTS ${prefix})
            message(FATAL_ERROR "${prefix} is missing: scripts/build-windows-deps.sh builds Qt, "
                                "JsonCpp and SQLite for Windows (once per machine, then cached)")
        endif()
    endforeach()
endif()

macro(use_runtime_dlls)
    set(CMAKE_EXE_LINKER_FLAGS " ${CMAKE_EXE_LINKER_FLAGS} ")
    foreach(flag -static-libstdc++ -static-libgcc -static)
        string(REPLACE " ${flag} " " " CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS}")
    endforeach()
    string(STRIP "${CMAKE_EXE_LINKER_FLAGS}" CMAKE_EXE_LINKER_FLAGS)
endmacro()

# The full path of a runtime DLL the compiler links against, or a fatal error.
function(find_runtime_dll out name)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${name} not found for ${CMAKE_CXX_COMPILER} "
                            "(scripts/setup-deps.sh windows installs it)")
    endif()
    get_filename_component(path ${path} REALPATH)
    set(${out} ${path} PARENT_SCOPE)
endfunction()

# Splits an entry of WINDOWS_QT_PLUGINS into the plugin's name and its sub-folder; the Qt found
# must have the plugin.
function(qt_plugin_parts entry name_out subfolder_out)
    string(REPLACE ":" ";" entry ${entry})
    list(GET entry 0 name)
    list(GET entry 1 subfolder)
    if(NOT TARGET Qt5::${name})
        message(FATAL_ERROR "The Qt found (${Qt5_DIR}) has no plugin ${name}")
    endif()
    set(${name_out} ${name} PARENT_SCOPE)
    set(${subfolder_out} ${subfolder} PARENT_SCOPE)
endfunction()

function(deploy_qt_runtime target folder)
    set(commands)
    # The test programs lie beside the programs, and load Qt's test library too.
    foreach(module ${WINDOWS_QT_MODULES} Test)
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
             $<TARGET_FILE:Qt5::${module}> ${folder}/)
    endforeach()
    # Plugins go into the sub-folders Qt looks for beside the program.
    foreach(plugin ${WINDOWS_QT_PLUGINS})
        qt_plugin_parts(${plugin} name subfolder)
        list(APPEND commands
             COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/${subfolder}
             COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt5::${name}>
                     ${folder}/${subfolder}/)
    endforeach()
    foreach(dll ${WINDOWS_RUNTIME_DLLS})
        find_runtime_dll(path ${dll})
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${path} ${folder}/)
    endforeach()
    add_custom_target(${target} ALL ${commands}
                      COMMENT "Qt and runtime DLLs beside the programs in ${folder}" VERBATIM)
endfunction()

function(install_qt_runtime destination)
    foreach(module ${WINDOWS_QT_MODULES})
        install(FILES $<TARGET_FILE:Qt5::${module}> DESTINATION ${destination})
    endforeach()
    foreach(plugin ${WINDOWS_QT_PLUGINS})
        qt_plugin_parts(${plugin} name subfolder)
        install(FILES $<TARGET_FILE:Qt5::${name}> DESTINATION ${destination}/${subfolder})
    endforeach()
    foreach(dll ${WINDOWS_RUNTIME_DLLS})
        find_runtime_dll(path ${dll})
        install(FILES ${path} DESTINATION ${destination})
    endforeach()
endfunction()
