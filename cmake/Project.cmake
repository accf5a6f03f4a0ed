# Flags and the few helpers every folder uses to declare its targets.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
add_compile_options(-Wall -Wextra)
# GCC 12 reports impossible overlaps inside std::string's own inlined copies
# (its bug 105329); the warning says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(WIN32)
  # Every program is one file that runs anywhere: no DLL of ours beside it.
  set(ZLIB_USE_STATIC_LIBS ON)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()
if(MARLOWVANE_SHIP)
  add_compile_options(-Os -ffunction-sections -fdata-sections)
  add_link_options(-static -Wl,--gc-sections -s)
endif()

# Product code is built without exceptions and RTTI: failures are results.
set(MARLOWVANE_PRODUCT_FLAGS -fno-exceptions -fno-rtti)
if(MARLOWVANE_SHIP)
  # With nothing to unwind, unwind tables only keep whole files of code alive
  # on x64 (every function of a file once one is used): a third of a program.
  list(APPEND MARLOWVANE_PRODUCT_FLAGS -fno-asynchronous-unwind-tables -fno-unwind-tables)
endif()

# marlowvane_library(NAME SOURCES ... [DEPS ...])
function(marlowvane_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${MARLOWVANE_PRODUCT_FLAGS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# marlowvane_program(NAME SOURCES ... [DEPS ...] [OUTPUT file] [GUI])
# A shipped Windows program. In the release tree it goes to dist/ under its
# OUTPUT name and carries the lean runtime; elsewhere it is built for tests.
function(marlowvane_program name)
  cmake_parse_arguments(A "GUI" "OUTPUT" "SOURCES;DEPS" ${ARGN})
  if(MARLOWVANE_SHIP)
    add_executable(${name} ${A_SOURCES})
  else()
    add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  endif()
  target_compile_options(${name} PRIVATE ${MARLOWVANE_PRODUCT_FLAGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  if(A_GUI)
    target_link_options(${name} PRIVATE -mwindows -municode)
  endif()
  if(A_OUTPUT)
    get_filename_component(base ${A_OUTPUT} NAME_WE)
    get_filename_component(ext ${A_OUTPUT} EXT)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${base} SUFFIX ${ext})
  endif()
  if(MARLOWVANE_SHIP)
    target_link_libraries(${name} PRIVATE lean_runtime)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MARLOWVANE_DIST})
  endif()
endfunction()

# marlowvane_tool(NAME SOURCES ... [DEPS ...]): a command-line tool, native
# (build/native/bin) and for Windows.
function(marlowvane_tool name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${MARLOWVANE_PRODUCT_FLAGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  if(WIN32)
    target_link_options(${name} PRIVATE -municode)
  endif()
  # Tools are not size-critical and may use any part of the library, so they
  # keep the full C++ runtime.
  if(MARLOWVANE_SHIP)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MARLOWVANE_DIST})
  else()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  endif()
endfunction()

# GoogleTest: the system's library natively; built from Debian's sources with
# the cross compiler for Windows.
if(MARLOWVANE_TESTS)
  enable_testing()
  include(GoogleTest)
  if(WIN32)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  else()
    find_package(GTest REQUIRED)
  endif()
endif()

# marlowvane_test(NAME SOURCES ... [DEPS ...] [TIMEOUT s])
# Natively each test case is its own ctest entry. Under Wine a program start
# costs about a second, so a Windows test program is one ctest entry.
function(marlowvane_test name)
  if(NOT MARLOWVANE_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    MARLOWVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MARLOWVANE_DIST_DIR="${MARLOWVANE_DIST}")
  if(WIN32)
    target_link_libraries(${name} PRIVATE ${A_DEPS} gtest gmock gtest_main)
    target_link_options(${name} PRIVATE -static)
    add_test(NAME ${name} COMMAND ${name})
    # Windows tests share one Wine desktop, whose focus and keyboard are
    # real: they take turns, while the native tests run beside them.
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
      RESOURCE_LOCK wine_desktop
      ENVIRONMENT "MARLOWVANE_WINE_TREE=${CMAKE_BINARY_DIR}")
  else()
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
  endif()
endfunction()
include(${CMAKE_SOURCE_DIR}/cmake/StubSize.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/Shipped.cmake)
