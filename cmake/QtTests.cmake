# add_qt_test(<target> <sources>... [LIBRARIES <libs>...] [INCLUDES <dirs>...]
#             [NAME_PREFIX <prefix>] [TIMEOUT <seconds>])
#
# One QtTest program and its ctest test <prefix><target>. The host build runs it on the offscreen
# platform; the Windows build runs the same program under Wine, on the Windows platform plugin, in
# the Qt tests' Wine session (tests/wine: fixture wine_qt_session, run_qt_test.sh). Every QtTest
# folder registers its programs through this, so a new test runs in both builds. Qt (with its
# Test module) is found by the top folder first.
include_guard(GLOBAL)

function(add_qt_test target)
    cmake_parse_arguments(ARG "" "NAME_PREFIX;TIMEOUT" "LIBRARIES;INCLUDES" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} Qt5::Test)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
    project_warnings(${target})

    set(test ${ARG_NAME_PREFIX}${target})
    if(CMAKE_CROSSCOMPILING AND WIN32)
        if(NOT DEFINED WINE_QT_PREFIX)
            message(FATAL_ERROR "add_qt_test: tests/wine must be added before ${target}")
        endif()
        if(TARGET windows_qt_runtime)
            add_dependencies(${target} windows_qt_runtime)
        endif()
        # Wine starts slower than a host process, and every test program loads the Qt DLLs.
        math(EXPR timeout "${ARG_TIMEOUT} * 3")
        add_test(NAME ${test} COMMAND ${BASH_PROGRAM} ${WINE_HARNESS_SOURCE}/run_qt_test.sh
                                      $<TARGET_FILE:${target}>)
        set_tests_properties(${test} PROPERTIES
            FIXTURES_REQUIRED wine_qt_session TIMEOUT ${timeout}
            ENVIRONMENT "WINEPREFIX=${WINE_QT_PREFIX};WINEDEBUG=-all;QT_QPA_PLATFORM=windows;${WINE_QT_FACES}")
    else()
        add_test(NAME ${test} COMMAND ${target})
        # The host's faces come from fontconfig, with fonts-dejavu-core (scripts/setup-deps.sh).
        set_tests_properties(${test} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;TILLO_T_UI_FACE=DejaVu Sans;TILLO_T_FIXED_FACE=DejaVu Sans Mono")
    endif()
endfunction()
