# Writes the CTest entries of one GoogleTest program, one per test suite.
# Run as a script after the program is linked:
#   cmake -D TEST_EXECUTABLE=... -D TEST_PREFIX=... -D TEST_ENVIRONMENT=...
#         -D TEST_TIMEOUT=... -D OUTPUT=... -P GTestSuites.cmake
execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${errors}")
endif()

# Suite lines start in the first column and end with '.', optionally followed
# by a comment ("Typed/0.  # TypeParam = int"); test names are indented, and
# other lines (gtest_main's greeting) have spaces before any '.'. Semicolons
# would split CMake lists, so they go before anything is split.
string(REPLACE ";" "," listing "${listing}")
string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*" suite_lines "${listing}")
set(script "# Written by GTestSuites.cmake from ${TEST_EXECUTABLE} --gtest_list_tests\n")
foreach(line IN LISTS suite_lines)
  string(STRIP "${line}" line)
  if(NOT line MATCHES "^[^ ]+\\.([ \t]+#.*)?$")
    continue()
  endif()
  string(REGEX REPLACE "\\.([ \t]+#.*)?$" "" suite "${line}")
  set(test "${TEST_PREFIX}${suite}")
  string(APPEND script
      "add_test([==[${test}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${test}]==] PROPERTIES"
      " ENVIRONMENT [==[${TEST_ENVIRONMENT}]==] TIMEOUT ${TEST_TIMEOUT})\n")
endforeach()
file(WRITE "${OUTPUT}" "${script}")
