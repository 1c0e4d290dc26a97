# Writes the CTest entries of one GoogleTest program, a few test suites each.
# Run as a script after the program is linked:
#   cmake -D TEST_EXECUTABLE=... -D TEST_PREFIX=... -D TEST_ENVIRONMENT=...
#         -D TEST_TIMEOUT=... -D TEST_BATCH=... -D OUTPUT=... -P GTestSuites.cmake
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
set(suites)
foreach(line IN LISTS suite_lines)
  string(STRIP "${line}" line)
  if(NOT line MATCHES "^[^ ]+\\.([ \t]+#.*)?$")
    continue()
  endif()
  string(REGEX REPLACE "\\.([ \t]+#.*)?$" "" suite "${line}")
  list(APPEND suites "${suite}")
endforeach()

# Suites run TEST_BATCH to a process: every start of a test program costs
# time of its own (under the sanitizers most of a second: the run-time maps
# its shadow memory and the libraries' relocations are made), which over
# hundreds of suites came to minutes of the test command. An entry is named
# after its first and last suite; a failure's output names the test.
if(NOT TEST_BATCH)
  set(TEST_BATCH 1)
endif()
list(LENGTH suites count)
set(start 0)
while(start LESS count)
  math(EXPR stop "${start} + ${TEST_BATCH} - 1")
  if(stop GREATER_EQUAL count)
    math(EXPR stop "${count} - 1")
  endif()
  list(GET suites ${start} first)
  list(GET suites ${stop} last)
  set(filter)
  foreach(index RANGE ${start} ${stop})
    list(GET suites ${index} suite)
    if(filter)
      string(APPEND filter ":")
    endif()
    string(APPEND filter "${suite}.*")
  endforeach()
  if(first STREQUAL last)
    set(test "${TEST_PREFIX}${first}")
  else()
    set(test "${TEST_PREFIX}${first}..${last}")
  endif()
  string(APPEND script
      "add_test([==[${test}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${test}]==] PROPERTIES"
      " ENVIRONMENT [==[${TEST_ENVIRONMENT}]==] TIMEOUT ${TEST_TIMEOUT})\n")
  math(EXPR start "${stop} + 1")
endwhile()
file(WRITE "${OUTPUT}" "${script}")
