# GoogleTest for the Win32 unit tests, built from Debian's googletest sources with the same
# (cross) compiler as the programs under test. Include it from any test folder; it builds once.
if(NOT TARGET gtest)
    set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
    if(NOT EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest sources not found in ${GOOGLETEST_SOURCE_DIR} "
                            "(apt-get install googletest)")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
endif()
# The name is shared with CMake's own module (gtest_discover_tests): include that one by path, since
# this folder comes first on CMAKE_MODULE_PATH.
include(${CMAKE_ROOT}/Modules/GoogleTest.cmake)
