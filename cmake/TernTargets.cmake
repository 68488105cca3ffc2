# Warnings for our own targets only. In a unity batch every file is an included
# one, so the anonymous-namespace fixtures of tests would warn as if in headers.
function(tern_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${TERN_UNITY}>:-Wno-subobject-linkage>)
endfunction()

# A TernDesk room's object library, built into the plug-in: the project's warnings, the
# room's folder as its include root, position-independent code and hidden symbols. The
# room names its own links (its row in cmake/Layers.txt).
function(tern_desk_room target)
  tern_warnings(${target})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# A GoogleTest executable of one area, registered with ctest under the area's label.
# Usage: tern_add_test_suite(NAME common LABEL common SOURCES ... LIBS ... [ENV change...]
#                            [OWN_DISPLAY])
# ENV: ctest environment changes of every test (ENVIRONMENT_MODIFICATION, e.g. DISPLAY=unset:).
# OWN_DISPLAY: each test runs on an X display of its own (scripts/with-display, the
# program's emulator, through which ctest lists and runs its tests), so that window tests
# run side by side.
function(tern_add_test_suite)
  cmake_parse_arguments(T "OWN_DISPLAY" "NAME;LABEL" "SOURCES;LIBS;ENV" ${ARGN})
  set(env_property)
  if(T_ENV)
    set(env_property ENVIRONMENT_MODIFICATION "${T_ENV}")
  endif()
  add_executable(test_${T_NAME} ${T_SOURCES})
  tern_warnings(test_${T_NAME})
  # The tests' own code is half of a cold build's compile time and does little work
  # itself: it builds unoptimised unless TERN_OPTIMIZE_TESTS is on. The code under
  # test (the libraries linked below) keeps the build type's flags.
  if(NOT TERN_OPTIMIZE_TESTS)
    target_compile_options(test_${T_NAME} PRIVATE -O0)
  endif()
  target_link_libraries(test_${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${T_NAME} PRIVATE
    TERN_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    TERN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(T_OWN_DISPLAY)
    set_target_properties(test_${T_NAME} PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/with-display)
  endif()
  # Listing the tests of a sanitizer build on a busy machine takes seconds: more than
  # the default discovery time-out of 5.
  gtest_discover_tests(test_${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${T_LABEL} ${env_property}
    TEST_PREFIX "${T_NAME}.")
endfunction()

# libFuzzer target of the SOAP readers (configured with clang, make asan). The
# libraries it links are compiled with the fuzzer's coverage and the sanitizers.
option(TERN_FUZZ "Build the libFuzzer target of the SOAP readers (needs clang)" OFF)
function(tern_fuzz_instrument target)
  if(TERN_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    target_link_options(${target} INTERFACE -fsanitize=address,undefined)
  endif()
endfunction()
