# Build helpers shared by every layer.
#
# Each folder of a layer (core/calendar, app/persistence, ...) becomes an OBJECT
# library named iw_<layer>_<folder>, built from the sources found in it. The layer
# library (iw_core, iw_app) is the union of its folders. Sources are globbed so a
# new file in a folder needs no edit of a shared list.

set(IW_WARNINGS -Wall -Wextra)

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
  set(target iw_${layer}_${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/${folder}/*.cpp)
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
  set_property(GLOBAL APPEND PROPERTY IW_${layer}_FOLDERS ${target})
endfunction()

# Collects the folder libraries of a layer into one static library.
function(iw_layer_library layer)
  get_property(folders GLOBAL PROPERTY IW_${layer}_FOLDERS)
  if(NOT folders)
    return()
  endif()
  set(objects)
  foreach(folder IN LISTS folders)
    list(APPEND objects $<TARGET_OBJECTS:${folder}>)
  endforeach()
  add_library(iw_${layer} STATIC ${objects})
  target_link_libraries(iw_${layer} PUBLIC iw_pch ${ARGN})
endfunction()

# One test executable per area: every *.cpp below tests/<area>.
function(iw_test_area area)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  string(REPLACE "/" "_" name ${area})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/tests/${area}/*.cpp
       ${CMAKE_SOURCE_DIR}/tests/${area}/*.h)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/${area})
  target_precompile_headers(test_${name} REUSE_FROM iw_pch)
  target_compile_definitions(test_${name} PRIVATE
      IW_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
