# The Windows build of tillo10 and tillo_t, applied after their folders are added: the library is
# tillo10.dll (import library libtillo10.dll.a), tillo_t.exe gets the Qt and runtime DLLs beside
# it, and a test checks the DLL's export table against the interface headers.
include_guard(GLOBAL)

if(TARGET tillo10)
    set_target_properties(tillo10 PROPERTIES PREFIX "")
endif()
if(TARGET tillo_t AND TARGET windows_qt_runtime)
    add_dependencies(tillo_t windows_qt_runtime)
endif()

if(BUILD_TESTING AND TARGET tillo10 AND TARGET tillo_t)
    find_program(MINGW_OBJDUMP NAMES ${MINGW_TRIPLE}-objdump objdump REQUIRED)
    add_test(NAME tillo10.dll_exports
             COMMAND ${BASH_PROGRAM} ${PROJECT_SOURCE_DIR}/tests/wine/check_dll_exports.sh
                     ${MINGW_OBJDUMP} $<TARGET_FILE:tillo10> ${PROJECT_SOURCE_DIR}/include/tillo10
                     $<TARGET_FILE:tillo_t>)
endif()
