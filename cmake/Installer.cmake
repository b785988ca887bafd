# The kit's Windows installer: install() rules for what lands under Program Files, and CPack's
# NSIS generator with the kit's own installer script (packaging/nsis/NSIS.template.in).
#
#   cmake --build --preset windows --target package
#       builds build/windows/installer/Rendak-kit-<version>-win64.exe (64-bit NSIS stub).
#
# The installed folder holds the three service programs, the installer's helper Rendak-setup,
# tillo_t.exe and tillo10.dll with the Qt and runtime DLLs they need, and the scenario player
# tillo_run.exe (static, it loads tillo10.dll at run time); the installer adds a sample
# bridge script (only where none is), the Start menu entry of tillo_t, and installs the service.
include_guard(GLOBAL)

foreach(target Rendak-svc Rendak-svc-control Rendak-svc-config Rendak-setup tillo_t tillo_run tillo10)
    if(NOT TARGET ${target})
        message(FATAL_ERROR "The installer needs the target ${target}: configure with the "
                            "'windows' preset (service programs and tillo_t both on)")
    endif()
endforeach()

# Rendak-setup, the installer's helper, stays for the uninstaller.
install(TARGETS Rendak-svc Rendak-svc-control Rendak-svc-config Rendak-setup tillo_t tillo_run
        RUNTIME DESTINATION .)
# tillo10.dll only: its import library is for building against it, not for running.
install(FILES $<TARGET_FILE:tillo10> DESTINATION .)
include(WindowsQtRuntime)
install_qt_runtime(.)

# What ships carries no symbol tables or debug information (Windows uses neither; the toolchain's
# libstdc++-6.dll alone has 22 MB of them): every program and DLL installed above is stripped.
if(NOT CMAKE_STRIP)
    message(FATAL_ERROR "No strip program for ${CMAKE_CXX_COMPILER}: the installer needs one")
endif()
install(CODE "
    set(binaries)
    foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
        if(file MATCHES [[\\.(exe|dll)$]])
            list(APPEND binaries \"\${file}\")
        endif()
    endforeach()
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \${binaries} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR \"Stripping the installed programs failed: \${result}\")
    endif()
")

find_program(MAKENSIS_PROGRAM makensis)
if(NOT MAKENSIS_PROGRAM)
    message(STATUS "makensis not found: the 'package' target needs it (scripts/setup-deps.sh windows)")
endif()

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Rendak-kit)
set(CPACK_PACKAGE_VENDOR Corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Rendak-svc with its control and configuration tools, tillo_t and tillo10")
set(CPACK_PACKAGE_FILE_NAME Rendak-kit-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/installer)
# Written into CPackConfig.cmake as a quoted string, hence the doubled escapes.
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Corvane\\\\Rendak")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Rendak-kit)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "Rendak workstation kit")
set(CPACK_NSIS_PACKAGE_NAME "Rendak workstation kit")
set(CPACK_NSIS_COMPRESSOR lzma)
if(MAKENSIS_PROGRAM)
    set(CPACK_NSIS_EXECUTABLE ${MAKENSIS_PROGRAM})
endif()
# The kit's own installer script replaces CPack's stock one.
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/nsis)
# Read by the installer script (CPack passes every CPACK_ variable to it).
set(CPACK_RENDAK_SAMPLE_BRIDGE_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/Rendak-from-svc.bat)
set(CPACK_RENDAK_SERVICE_NAME Rendak-svc)
set(CPACK_RENDAK_START_MENU_FOLDER Rendak)
# Where the installer lands (include(CPack) leaves CPACK_PACKAGE_FILE_NAME set to the source
# package's name).
set(RENDAK_INSTALLER_FILE ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.exe)
include(CPack)
