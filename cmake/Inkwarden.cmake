# Build helpers shared by every layer.
#
# Each folder of a layer (core/calendar, app/persistence, ...) becomes an OBJECT
# library named iw_<layer>_<folder>, built from the sources found in it. The layer
# library (iw_core, iw_app) is the union of its folders. Sources are globbed so a
# new file in a folder needs no edit of a shared list.

option(IW_WERROR "Treat compiler warnings as errors (the test command turns this on)" OFF)
set(IW_WARNINGS)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(IW_WARNINGS -Wall -Wextra -Wshadow)
  if(IW_WERROR)
    list(APPEND IW_WARNINGS -Werror)
  endif()
elseif(MSVC)
  set(IW_WARNINGS /W4)
  if(IW_WERROR)
    list(APPEND IW_WARNINGS /WX)
  endif()
endif()

# A program the product starts under a memory limit (setrlimit) cannot carry
# the address sanitizer, whose run-time reserves terabytes of address space
# as it starts: in the sanitizer build it is compiled and linked without them.
function(iw_without_sanitizers target)
  if(NOT IW_SANITIZE_COMPILE_OPTIONS)
    return()
  endif()
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(options)
    list(REMOVE_ITEM options ${IW_SANITIZE_COMPILE_OPTIONS})
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
  endif()
  get_target_property(options ${target} LINK_OPTIONS)
  if(options)
    list(FILTER options EXCLUDE REGEX "^-fsanitize=")
    set_target_properties(${target} PROPERTIES LINK_OPTIONS "${options}")
  endif()
  get_target_property(libraries ${target} LINK_LIBRARIES)
  if(libraries)
    list(FILTER libraries EXCLUDE REGEX "iw_sanitize_options")
    set_target_properties(${target} PROPERTIES LINK_LIBRARIES "${libraries}")
  endif()
endfunction()

# Unity builds: each folder library and each test program is compiled as a few
# large sources rather than one compile per file, which saves parsing the same
# headers over and over. A source that cannot share a unit with its neighbours
# sets SKIP_UNITY_BUILD_INCLUSION. Smaller batches rebuild less after an edit.
option(IW_UNITY_BUILD "Compile the libraries and tests as unity sources" ON)
set(IW_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity source")

# The tests are built with less debug information than the product: their
# objects are the largest part of the build and of the link.
set(IW_TEST_COMPILE_OPTIONS -g1 CACHE STRING "Extra compile options of the test programs")

function(iw_unity target)
  set_target_properties(${target} PROPERTIES
      UNITY_BUILD ${IW_UNITY_BUILD}
      UNITY_BUILD_BATCH_SIZE ${IW_UNITY_BATCH_SIZE})
  if(IW_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Inside a unity source GCC takes each included .cpp for a header and warns
    # about test fixtures in anonymous namespaces, which are right in a source.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# moc runs only for targets whose files declare meta-objects: for every other
# target it would scan all sources and compile an empty file. A file that gains
# its first Q_OBJECT in an existing folder needs cmake to be run again.
function(iw_automoc_if_needed target)
  foreach(file IN LISTS ARGN)
    file(STRINGS ${file} declarations REGEX "Q_(OBJECT|GADGET|NAMESPACE)")
    if(declarations)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
      return()
    endif()
  endforeach()
endfunction()

# One precompiled header for the console layers (Qt Core and Gui), compiled once
# and reused by every folder library and every test.
add_library(iw_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(iw_pch PUBLIC Qt6::Core)
target_compile_definitions(iw_pch PUBLIC QT_NO_FOREACH QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS)
target_compile_options(iw_pch PUBLIC ${IW_WARNINGS})
target_include_directories(iw_pch PUBLIC ${CMAKE_SOURCE_DIR})
target_precompile_headers(iw_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)

function(iw_folder_library layer folder)
  cmake_parse_arguments(ARG "" "" "QT" ${ARGN})
  # A nested folder ("a/b") is a library of its own below its parent.
  string(REPLACE "/" "_" target_folder ${folder})
  set(target iw_${layer}_${target_folder})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/${folder}/*.cpp)
  # A program's main.cpp belongs to the program, not to its folder's library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    return() # headers only
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/${folder}/*.h)
  list(APPEND sources ${headers})
  add_library(${target} OBJECT ${sources})
  target_link_libraries(${target} PUBLIC iw_pch)
  foreach(component IN LISTS ARG_QT)
    target_link_libraries(${target} PUBLIC Qt6::${component})
  endforeach()
  target_precompile_headers(${target} REUSE_FROM iw_pch)
  iw_unity(${target})
  iw_automoc_if_needed(${target} ${sources})
  set_property(GLOBAL APPEND PROPERTY IW_${layer}_FOLDERS ${target})
endfunction()

# The layer libraries are shared libraries: editing one source then relinks
# only its library, not every test and benchmark program that uses it (the
# programs do not relink when a shared library they link changes). The objects
# are position independent either way, since Qt asks for that.
option(IW_SHARED_LIBS "Build the layer libraries as shared libraries" ON)
if(IW_SHARED_LIBS)
  set(IW_LIBRARY_TYPE SHARED)
else()
  set(IW_LIBRARY_TYPE STATIC)
endif()

# Calls between the functions of one shared library bind inside it, as they do
# in a static link, rather than through the procedure linkage table: nothing
# replaces our functions at run time, and the programs are position
# independent (Qt asks for it), so a function's address is the same everywhere.
function(iw_bind_locally target)
  if(IW_SHARED_LIBS AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE)
    target_link_options(${target} PRIVATE LINKER:-Bsymbolic-functions)
  endif()
endfunction()

# A shared library or plug-in names every library it uses: a symbol that none
# of them defines fails its link, rather than resolving against whatever the
# program loaded first. So a layer that reaches a layer it does not link (a
# missing edge, or one that runs upward) fails at build time, as a static link
# would.
function(iw_link_no_undefined target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE)
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
endfunction()

# Collects the folder libraries of a layer into one library.
function(iw_layer_library layer)
  get_property(folders GLOBAL PROPERTY IW_${layer}_FOLDERS)
  if(NOT folders)
    return()
  endif()
  set(objects)
  foreach(folder IN LISTS folders)
    list(APPEND objects $<TARGET_OBJECTS:${folder}>)
  endforeach()
  add_library(iw_${layer} ${IW_LIBRARY_TYPE} ${objects})
  iw_bind_locally(iw_${layer})
  if(IW_SHARED_LIBS)
    iw_link_no_undefined(iw_${layer})
  endif()
  target_link_libraries(iw_${layer} PUBLIC iw_pch ${ARGN})
endfunction()

# A test program's unity sources are packed by test folder: the files of one
# folder stay together unless the folder is larger than a batch, and small
# folders share a unit with their neighbours. So the helpers of one test file
# meet those of its own folder and seldom others, and a new file moves few
# files into another unit. Their names must differ within a unit.
function(iw_test_unity_groups target)
  set(folders)
  foreach(source IN LISTS ARGN)
    if(source MATCHES "\\.cpp$")
      get_filename_component(folder ${source} DIRECTORY)
      string(MAKE_C_IDENTIFIER "${folder}" key)
      list(APPEND files_${key} ${source})
      list(APPEND folders ${folder})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  set(unit 0)
  set(filled 0)
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    list(LENGTH files_${key} count)
    math(EXPR after "${filled} + ${count}")
    if(filled GREATER 0 AND after GREATER IW_UNITY_BATCH_SIZE
       AND NOT count GREATER IW_UNITY_BATCH_SIZE)
      math(EXPR unit "${unit} + 1")
      set(filled 0)
    endif()
    foreach(source IN LISTS files_${key})
      if(filled EQUAL IW_UNITY_BATCH_SIZE)
        math(EXPR unit "${unit} + 1")
        set(filled 0)
      endif()
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
          PROPERTIES UNITY_GROUP unit_${unit})
      math(EXPR filled "${filled} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# Printers for the Qt values and ids, which every test source gets ahead of its
# own includes: GoogleTest finds a printer only where it is declared before the
# comparison is compiled, and a test that forgot to include it would print bytes.
set(IW_TEST_PRINTERS ${CMAKE_SOURCE_DIR}/tests/support/printers.h)

# The tests' own precompiled header adds GoogleTest and the printers to the
# shared one; being the precompiled header, it is force-included into every test
# source. It is built with the tests' compile options, which a precompiled
# header must match.
function(iw_test_pch)
  if(TARGET iw_test_pch)
    return()
  endif()
  add_library(iw_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(iw_test_pch PUBLIC iw_pch GTest::gtest)
  target_compile_options(iw_test_pch PUBLIC ${IW_TEST_COMPILE_OPTIONS})
  # The printers come first: CMake gives the generated header the time stamp of
  # the first one listed, so this is what rebuilds old build folders for it.
  target_precompile_headers(iw_test_pch PRIVATE ${IW_TEST_PRINTERS} ${CMAKE_SOURCE_DIR}/cmake/pch.h <gtest/gtest.h>)
endfunction()

# One test executable per area: every *.cpp below tests/<area>, and the shared
# support sources given with SOURCES. CTest runs it
# as one entry per eight test suites (--gtest_filter=A.*:B.*:...), listed when
# the program is linked: a process per few suites rather than per test, and a
# failure still names its entry's suites, while the output names the test.
function(iw_test_area area)
  cmake_parse_arguments(ARG "" "EXCLUDE" "LIBS;SOURCES;FOLDERS" ${ARGN})
  string(REPLACE "/" "_" name ${area})
  set(target test_${name})
  # FOLDERS, when given, limits the program to those folders of the area;
  # EXCLUDE, a regular expression, leaves out the sources whose paths match.
  set(globs ${CMAKE_SOURCE_DIR}/tests/${area}/*.cpp ${CMAKE_SOURCE_DIR}/tests/${area}/*.h)
  if(ARG_FOLDERS)
    set(globs)
    foreach(folder IN LISTS ARG_FOLDERS)
      list(APPEND globs ${CMAKE_SOURCE_DIR}/tests/${area}/${folder}/*.cpp
           ${CMAKE_SOURCE_DIR}/tests/${area}/${folder}/*.h)
    endforeach()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  # A fixtures folder holds sources of programs or libraries the tests build
  # on their own (plug-ins to load), never part of the test program.
  list(FILTER sources EXCLUDE REGEX "/fixtures/")
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  list(APPEND sources ${ARG_SOURCES})
  iw_test_pch()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} iw_test_pch GTest::gtest GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/${area})
  target_precompile_headers(${target} REUSE_FROM iw_test_pch)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    target_compile_options(${target} PRIVATE "SHELL:-include ${IW_TEST_PRINTERS}")
  endif()
  target_compile_definitions(${target} PRIVATE
      IW_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
      IW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The tests that check what only the test command's builds promise (asserts on).
  if(IW_TEST_BUILD)
    target_compile_definitions(${target} PRIVATE IW_TEST_BUILD)
  endif()
  iw_unity(${target})
  iw_test_unity_groups(${target} ${sources})
  iw_automoc_if_needed(${target} ${sources})

  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND}
          -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
          -D TEST_PREFIX=${name}.
          -D TEST_ENVIRONMENT=QT_QPA_PLATFORM=offscreen
          -D TEST_TIMEOUT=900
          -D TEST_BATCH=8
          -D OUTPUT=${suites}
          -P ${CMAKE_SOURCE_DIR}/cmake/GTestSuites.cmake
      VERBATIM BYPRODUCTS ${suites})
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
      "if(EXISTS \"${suites}\")\n"
      "  include(\"${suites}\")\n"
      "else()\n"
      "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
      "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
