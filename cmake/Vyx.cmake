# Helpers that give every subsystem the same shape: a library of the sources its folder's CMakeLists.txt lists, or
# one test binary of the tests and helpers its folder's CMakeLists.txt lists.

set(VYX_PCH_HEADERS <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
    <QtCore/QByteArray> <QtCore/QVariant> <QtCore/QObject> <memory> <vector> <optional> <functional>)

# Precompiled headers speed up one full build but defeat ccache across checkouts: turn them off (-DVYX_PCH=OFF)
# where several checkouts build side by side through ccache. Each one costs ~150 MB, so with GCC (which takes a
# header made under other definitions when they do not touch it) the libraries share one and the test binaries
# (with GoogleTest) another: one per target would fill a small build machine's disk. Clang refuses a header made
# under other definitions, so there each target keeps its own.
option(VYX_PCH "Precompile the common Qt and standard headers" ON)
set(VYX_PCH_SHARED OFF)
if(VYX_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(VYX_PCH_SHARED ON)
  add_library(vyx_pch_library OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_holder.cpp)
  target_link_libraries(vyx_pch_library PRIVATE Qt6::Core)
  target_precompile_headers(vyx_pch_library PRIVATE ${VYX_PCH_HEADERS})
  add_library(vyx_pch_tests OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_holder.cpp)
  target_link_libraries(vyx_pch_tests PRIVATE Qt6::Core GTest::gtest)
  target_precompile_headers(vyx_pch_tests PRIVATE ${VYX_PCH_HEADERS} <gtest/gtest.h>)
endif()

# vyx_library(<name> SHARED|STATIC [OWN_PCH] SOURCES files... [DEPS libs...]): OWN_PCH for a library whose own
# definitions change what the common headers mean (QT_USE_QSTRINGBUILDER), which cannot take the shared one.
function(vyx_library name)
  cmake_parse_arguments(A "SHARED;STATIC;NO_PCH;OWN_PCH" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    message(FATAL_ERROR "vyx_library(${name}): no SOURCES")
  endif()
  set(kind STATIC)
  if(A_SHARED)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core ${A_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(VYX_PCH_SHARED AND NOT A_OWN_PCH AND NOT A_NO_PCH)
    target_precompile_headers(${name} REUSE_FROM vyx_pch_library)
  elseif(VYX_PCH AND NOT A_NO_PCH)
    target_precompile_headers(${name} PRIVATE ${VYX_PCH_HEADERS})
  endif()
endfunction()

# vyx_tests(<name> SOURCES files... [DEPS libs...] [LOCK resource]): one test binary of the folder's *_test.cpp
# files and helpers. LOCK names something its tests share outside their temporary folders (a file beside the built
# libraries): CTest then runs them one at a time.
function(vyx_tests name)
  cmake_parse_arguments(A "" "LOCK" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    message(FATAL_ERROR "vyx_tests(${name}): no SOURCES")
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE vyx_test_main ${A_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE VYX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             VYX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(VYX_PCH_SHARED)
    target_precompile_headers(${name} REUSE_FROM vyx_pch_tests)
  elseif(VYX_PCH)
    target_precompile_headers(${name} PRIVATE ${VYX_PCH_HEADERS} <gtest/gtest.h>)
  endif()
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  if(A_LOCK)
    list(APPEND properties RESOURCE_LOCK ${A_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()

# vyx_reads_x_desktop(<test binary>): the binary reads back what the X desktop holds of its windows
# (tests/support/desktop_stacking.h) when it runs there; built so only where xcb is installed.
function(vyx_reads_x_desktop target)
  if(VYX_XCB_FOUND)
    target_link_libraries(${target} PRIVATE PkgConfig::VYX_XCB)
    target_compile_definitions(${target} PRIVATE VYX_HAVE_XCB)
  endif()
endfunction()

# vyx_reads_x_cursor(<test binary>): the binary reads back the cursor the X server shows (tests/support/shown_cursor.h)
# when it runs there; it reads nothing where the X fixes extension is not installed.
function(vyx_reads_x_cursor target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/shown_cursor.cpp)
  if(VYX_XFIXES_FOUND)
    target_link_libraries(${target} PRIVATE PkgConfig::VYX_XFIXES)
    target_compile_definitions(${target} PRIVATE VYX_HAVE_XFIXES)
  endif()
endfunction()

# vyx_desktop_test(<test name> <test binary> <gtest filter> [SIZE <W>x<H>]): the filtered tests of a binary run again
# on a virtual X screen (of the size given, else desktop-test's own) with a window manager (scripts/desktop-test),
# where they read back what the window manager did; registered only where Xvfb and openbox are installed, with the
# label "desktop" (ctest -L desktop runs them all).
function(vyx_desktop_test name target filter)
  cmake_parse_arguments(A "" "SIZE" "" ${ARGN})
  set(size)
  if(A_SIZE)
    set(size -s ${A_SIZE})
  endif()
  find_program(VYX_XVFB Xvfb)
  find_program(VYX_OPENBOX openbox)
  if(VYX_XVFB AND VYX_OPENBOX)
    add_test(NAME ${name}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/desktop-test ${size} $<TARGET_FILE:${target}> --gtest_filter=${filter})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS desktop)
  endif()
endfunction()

# vyx_bench(<name> SOURCES files... [DEPS libs...]): one Google Benchmark binary. CTest only smoke-runs it
# (VYX_BENCH_SMOKE=1 asks the generators for small inputs); real figures come from running the binary by hand.
function(vyx_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found: ${name} is not built")
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark Qt6::Core)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_compile_definitions(${name} PRIVATE VYX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name}_smoke COMMAND ${name} --benchmark_min_time=0.001)
  set_tests_properties(${name}_smoke PROPERTIES ENVIRONMENT "VYX_BENCH_SMOKE=1;QT_QPA_PLATFORM=offscreen"
                                                TIMEOUT 600)
endfunction()
