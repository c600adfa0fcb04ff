# vx_add_test(NAME SOURCES a.cpp b.cpp LIBS vx_runtime ...)
# One GoogleTest program per call, its cases registered with CTest one by one.
# Tests run headless: SDL's dummy video driver with the software renderer, no audio device.
find_package(GTest REQUIRED)
find_package(ZLIB REQUIRED)  # tests/support makes compressed answers
include(GoogleTest)

# The headless environment (SDL dummy video, software renderer, no audio device) and the folder
# for screenshots and other test output (VX_TEST_OUTPUT_DIR) are set by the shared main().
set(VX_TEST_OUTPUT_DIR "${CMAKE_BINARY_DIR}/test-output")
file(MAKE_DIRECTORY "${VX_TEST_OUTPUT_DIR}")

# What every test program compiles against, and one precompiled header of the heavy headers
# they share (GoogleTest, nlohmann/json, cpp-httplib), built once and reused by all of them.
add_library(vx_test_deps INTERFACE)
target_link_libraries(vx_test_deps INTERFACE
  GTest::gtest GTest::gmock nlohmann_json::nlohmann_json PkgConfig::HTTPLIB Threads::Threads ZLIB::ZLIB)
target_include_directories(vx_test_deps INTERFACE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src")
target_compile_definitions(vx_test_deps INTERFACE VX_SOURCE_DATA_DIR="${VX_DATA_DIR}")
add_library(vx_test_pch STATIC "${CMAKE_SOURCE_DIR}/cmake/TestPch.cpp")
add_library(vx_test_main STATIC "${CMAKE_SOURCE_DIR}/cmake/TestMain.cpp")
target_link_libraries(vx_test_main PRIVATE vx_test_deps)
target_compile_definitions(vx_test_main PRIVATE VX_TEST_OUTPUT_DIR_DEFAULT="${VX_TEST_OUTPUT_DIR}")
target_link_libraries(vx_test_pch PRIVATE vx_test_deps)
target_precompile_headers(vx_test_pch PRIVATE
  <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp> <httplib.h>
  <algorithm> <chrono> <filesystem> <functional> <map> <memory> <optional> <string> <thread> <vector>)

function(vx_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vx_test_deps vx_test_main)
  target_precompile_headers(${name} REUSE_FROM vx_test_pch)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# vx_add_test_dir(PREFIX LIBS ...): every *Test.cpp in the calling folder becomes its own test
# program <PREFIX>_<File>, so one broken file never stops the others from building.
function(vx_add_test_dir prefix)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  foreach(src IN LISTS test_sources)
    get_filename_component(stem ${src} NAME_WE)
    vx_add_test(${prefix}_${stem} SOURCES ${src} LIBS ${ARG_LIBS})
  endforeach()
endfunction()
