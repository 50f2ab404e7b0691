# Test helpers shared by every test directory.
if(TALLYO_GTEST_FROM_SOURCE)
  if(NOT TARGET gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
  set(TALLYO_GTEST_LIBS gtest gmock)
  set(TALLYO_GTEST_MAIN gtest_main)
else()
  find_package(GTest REQUIRED)
  set(TALLYO_GTEST_LIBS GTest::gtest GTest::gmock)
  set(TALLYO_GTEST_MAIN GTest::gtest_main)
endif()
include(GoogleTest)

# Seconds a single test may run before CTest stops it.
set(TALLYO_TEST_TIMEOUT 120 CACHE STRING "CTest timeout of every test, in seconds")

# tallyo_add_gtest(NAME SOURCES a.cpp b.cpp LIBS x y [NO_MAIN] [ENV VAR=value ...])
# Builds a GoogleTest program and registers each of its tests with CTest.
function(tallyo_add_gtest name)
  cmake_parse_arguments(ARG "NO_MAIN" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${TALLYO_GTEST_LIBS})
  if(NOT ARG_NO_MAIN)
    target_link_libraries(${name} PRIVATE ${TALLYO_GTEST_MAIN})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  set(env "LANG=C.UTF-8" ${ARG_ENV})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${TALLYO_TEST_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
