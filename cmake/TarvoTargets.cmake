# Helpers that turn folders into targets, so adding a source, a test or a
# benchmark file needs no edit of any CMake file.

set(TARVO_UNITS "" CACHE INTERNAL "")

include("${CMAKE_CURRENT_LIST_DIR}/TarvoTypeKernels.cmake")

# The .cpp files of a unit below <root> (TarvoCore, tests or bench): those of
# the unit's folder, less its excluded subfolders (units of their own).
function(tarvo_unit_sources out root unit)
  get_property(dir GLOBAL PROPERTY TARVO_UNIT_DIR_${unit})
  get_property(excluded GLOBAL PROPERTY TARVO_UNIT_EXCLUDE_${unit})
  if(NOT dir)
    set(dir ${unit})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${root}/${dir}/*.cpp")
  foreach(sub IN LISTS excluded)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${root}/${dir}/${sub}/")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The per-element-type translation units generated from the *.kernel.inl
# templates of a unit's folder (see TarvoTypeKernels.cmake).
function(tarvo_unit_kernels out unit)
  get_property(dir GLOBAL PROPERTY TARVO_UNIT_DIR_${unit})
  get_property(excluded GLOBAL PROPERTY TARVO_UNIT_EXCLUDE_${unit})
  if(NOT dir)
    set(dir ${unit})
  endif()
  file(GLOB_RECURSE templates CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}"
       "${CMAKE_SOURCE_DIR}/TarvoCore/${dir}/*.kernel.inl")
  foreach(sub IN LISTS excluded)
    list(FILTER templates EXCLUDE REGEX "^TarvoCore/${dir}/${sub}/")
  endforeach()
  set(generated "")
  foreach(template IN LISTS templates)
    tarvo_type_kernels(generated ${unit} "${template}")
  endforeach()
  set(${out} ${generated} PARENT_SCOPE)
endfunction()

# tarvo_unit(<name> [DIR <folder>] [EXCLUDE <subfolders...>] DEPS <targets...>)
# Builds TarvoCore/<folder>/**.cpp (the folder defaults to the name; excluded
# subfolders belong to units of their own) as the object library tarvo_<name>.
# Tests and benchmarks of the unit follow the same folders under tests/ and
# bench/. Units
# name the units below them (tarvo_<other>) and external libraries in DEPS;
# a unit's objects reach a program only through tarvo_link_units, which links
# every unit of the closure exactly once. Object files are linked whole, so
# objects that only register themselves (static initialisers) are kept.
function(tarvo_unit name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  set_property(GLOBAL PROPERTY TARVO_UNIT_DIR_${name} "${ARG_DIR}")
  set_property(GLOBAL PROPERTY TARVO_UNIT_EXCLUDE_${name} "${ARG_EXCLUDE}")
  tarvo_unit_sources(sources TarvoCore ${name})
  # The unit's glob does not see generated files: add them here.
  tarvo_unit_kernels(kernels ${name})
  list(APPEND sources ${kernels})
  set(units "")
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^tarvo_(.+)$")
      list(APPEND units "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY TARVO_UNIT_DEPS_${name} "${units}")
  if(sources)
    add_library(tarvo_${name} OBJECT ${sources})
    set(scope PUBLIC)
  else()
    # A unit with no sources yet still carries its dependencies.
    add_library(tarvo_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_link_libraries(tarvo_${name} ${scope} ${ARG_DEPS})
  target_include_directories(tarvo_${name} ${scope}
    "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/include")
  set(TARVO_UNITS ${TARVO_UNITS} ${name} CACHE INTERNAL "")
endfunction()

# The units named and every unit below them, each once, lowest last.
function(tarvo_unit_closure out)
  set(result "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending unit)
    if(unit IN_LIST result)
      continue()
    endif()
    list(APPEND result ${unit})
    get_property(deps GLOBAL PROPERTY TARVO_UNIT_DEPS_${unit})
    list(APPEND pending ${deps})
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Writes the units, their folders and the units below each one, for the
# include check of the tests (cmake/CheckLayering.cmake).
function(tarvo_write_layers file)
  set(text "set(TARVO_LAYER_UNITS ${TARVO_UNITS})\n")
  foreach(unit IN LISTS TARVO_UNITS)
    get_property(dir GLOBAL PROPERTY TARVO_UNIT_DIR_${unit})
    if(dir STREQUAL "")
      set(dir "${unit}")
    endif()
    get_property(deps GLOBAL PROPERTY TARVO_UNIT_DEPS_${unit})
    tarvo_unit_closure(below ${deps})
    string(APPEND text "set(TARVO_LAYER_DIR_${unit} \"${dir}\")\n")
    string(APPEND text "set(TARVO_LAYER_BELOW_${unit} ${below})\n")
  endforeach()
  file(WRITE "${file}" "${text}")
endfunction()

# Links the objects of the named units and of every unit below them.
function(tarvo_link_units target scope)
  tarvo_unit_closure(units ${ARGN})
  set(libs "")
  foreach(unit IN LISTS units)
    list(APPEND libs tarvo_${unit})
  endforeach()
  target_link_libraries(${target} ${scope} ${libs})
endfunction()

function(tarvo_shared_library)
  add_library(TarvoCore SHARED "${CMAKE_SOURCE_DIR}/cmake/TarvoCoreLibrary.cpp")
  # Usage requirements (include folders, external libraries) pass on to the
  # library's users; the units' objects stay inside the library.
  tarvo_link_units(TarvoCore PUBLIC ${TARVO_UNITS})
  set_target_properties(TarvoCore PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  add_dependencies(TarvoCore tarvo_resources)
  # Calls between the library's own functions bind inside the library at
  # link time instead of through lazily resolved PLT slots: a short command
  # such as a build of small images otherwise spends a few percent of its
  # run resolving them. Nobody interposes the library's functions.
  target_link_options(TarvoCore PRIVATE -Wl,-Bsymbolic-functions)
endfunction()

# Test sources compile with less optimisation than the library. A test's run
# time is mostly the library's code, which keeps the build's flags, while a
# test source spends its compile time instantiating templates: at -O1 in
# place of -O3 it compiles in about a sixth less time. With the precompiled
# headers (TARVO_TEST_PCH) a cold build's test sources take a third less
# time in release and, at -O0 in place of -O1, two fifths less under the
# sanitizers. Where a test program links the units' objects, they come first
# on its link line, so the inline functions both instantiate keep the
# library's code (a program linked to the shared library keeps its own). Set
# TARVO_TEST_OPTIMISATION on the command line to choose another flag; empty
# keeps the build's own level.
if(NOT DEFINED TARVO_TEST_OPTIMISATION)
  if(TARVO_SANITIZE)
    set(TARVO_TEST_OPTIMISATION -O0)
  elseif(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
    set(TARVO_TEST_OPTIMISATION -O1)
  else()
    set(TARVO_TEST_OPTIMISATION "")
  endif()
endif()

# The compile settings every test program shares.
function(tarvo_test_settings target)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
  if(TARVO_TEST_OPTIMISATION)
    target_compile_options(${target} PRIVATE ${TARVO_TEST_OPTIMISATION})
  endif()
  # The checkout's folders reach the few tests that read its files through a
  # generated header, not through the command line: a command line that names
  # the checkout would give every test source of another clone a cache miss.
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/test-paths/TestPaths.hpp" CONTENT [=[
#pragma once
// Generated by CMake: where the checkout under test lies.
#define TARVO_SOURCE_DIR "@CMAKE_SOURCE_DIR@"
#define TARVO_TEST_DATA_DIR "@CMAKE_SOURCE_DIR@/tests/data"
]=] @ONLY)
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_BINARY_DIR}/test-paths")
  if(TARVO_TEST_PCH)
    # A precompiled header must be made with the position-independence
    # flags of its users: test programs and the header's host both take the
    # compiler's default (position-independent executables on this system).
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  endif()
endfunction()

# Test programs parse GoogleTest, and from the document model up the model's
# headers, in every source: with TARVO_TEST_PCH each program reuses one of
# two precompiled headers made once per build folder, "base" (GoogleTest)
# for the units below the document model and "model" (GoogleTest and the
# document) for the rest. A source then compiles in about a quarter less
# time (DocumentTest.cpp: 26 s of processor time at -O3 without, 19 s with).
option(TARVO_TEST_PCH "Build the test programs with precompiled headers" OFF)

# The name of the precompiled-header host for a test program of the units.
function(tarvo_test_pch_host out)
  tarvo_unit_closure(units ${ARGN})
  if("data" IN_LIST units)
    set(${out} tarvo_test_pch_model PARENT_SCOPE)
  else()
    set(${out} tarvo_test_pch_base PARENT_SCOPE)
  endif()
endfunction()

# Makes the hosts: object libraries of one empty source with the test
# programs' settings, whose precompiled headers the programs reuse.
function(tarvo_test_pch_hosts)
  if(NOT TARVO_TEST_PCH)
    return()
  endif()
  set(empty "${CMAKE_BINARY_DIR}/generated/TestPrecompiledHeaderHost.cpp")
  if(NOT EXISTS "${empty}")
    file(WRITE "${empty}" "// The host of a precompiled header for the test programs.\n")
  endif()
  add_library(tarvo_test_pch_base OBJECT "${empty}")
  tarvo_test_settings(tarvo_test_pch_base)
  tarvo_link_units(tarvo_test_pch_base PRIVATE foundation)
  target_precompile_headers(tarvo_test_pch_base PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  add_library(tarvo_test_pch_model OBJECT "${empty}")
  tarvo_test_settings(tarvo_test_pch_model)
  tarvo_link_units(tarvo_test_pch_model PRIVATE data)
  target_precompile_headers(tarvo_test_pch_model PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> "${CMAKE_SOURCE_DIR}/TarvoCore/data/Document.hpp")
endfunction()

# Lets a test program of the units reuse its precompiled header.
function(tarvo_test_pch target)
  if(NOT TARVO_TEST_PCH)
    return()
  endif()
  tarvo_test_pch_host(host ${ARGN})
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# A test program holds its units' objects, so it runs the library's code as
# the build compiled it without loading the shared library. Under the
# sanitizers every such copy of the library is a few hundred megabytes, and
# twenty programs fill a CI machine's disk: there the programs link the
# shared library instead, which exports every symbol the tests reach.
if(NOT DEFINED TARVO_TESTS_LINK_LIBRARY)
  set(TARVO_TESTS_LINK_LIBRARY ${TARVO_SANITIZE})
endif()

# tarvo_unit_tests(<unit> [EXTRA <units...>])
# Builds tests/<unit>/**.cpp into bin/tarvo_<unit>_tests and registers its
# tests with CTest.
function(tarvo_unit_tests unit)
  cmake_parse_arguments(ARG "" "" "EXTRA;DEPS" ${ARGN})
  tarvo_unit_sources(sources tests ${unit})
  if(NOT sources)
    return()
  endif()
  set(target tarvo_${unit}_tests)
  add_executable(${target} ${sources})
  if(TARVO_TESTS_LINK_LIBRARY)
    target_link_libraries(${target} PRIVATE TarvoCore)
  else()
    tarvo_link_units(${target} PRIVATE ${unit} ${ARG_EXTRA})
  endif()
  tarvo_test_settings(${target})
  tarvo_test_pch(${target} ${unit} ${ARG_EXTRA})
  target_link_libraries(${target} PRIVATE GTest::gtest_main ${ARG_DEPS})
  add_dependencies(${target} tarvo_resources)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# tarvo_unit_bench(<unit>): bench/<unit>/**.cpp into bin/tarvo_<unit>_bench.
function(tarvo_unit_bench unit)
  cmake_parse_arguments(ARG "" "" "EXTRA;DEPS" ${ARGN})
  tarvo_unit_sources(sources bench ${unit})
  if(NOT sources)
    return()
  endif()
  set(target tarvo_${unit}_bench)
  add_executable(${target} ${sources})
  tarvo_link_units(${target} PRIVATE ${unit} ${ARG_EXTRA})
  target_link_libraries(${target} PRIVATE benchmark::benchmark benchmark::benchmark_main ${ARG_DEPS})
endfunction()

# The units named and every unit below them as static archives, highest
# first, for programs that should hold only the objects they use.
function(tarvo_link_unit_archives target scope)
  tarvo_unit_closure(units ${ARGN})
  set(libs "")
  foreach(unit IN LISTS units)
    get_target_property(type tarvo_${unit} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND libs tarvo_${unit})
      continue()
    endif()
    if(NOT TARGET tarvo_${unit}_archive)
      # The unit's own objects, with its usage requirements.
      add_library(tarvo_${unit}_archive STATIC EXCLUDE_FROM_ALL)
      target_link_libraries(tarvo_${unit}_archive PUBLIC tarvo_${unit})
    endif()
    list(APPEND libs tarvo_${unit}_archive)
  endforeach()
  target_link_libraries(${target} ${scope} ${libs})
endfunction()

# tarvo_fuzz_target(<name> UNITS <units...>)
# fuzz/<name>/<name>.cpp defines LLVMFuzzerTestOneInput. It always builds as
# bin/fuzz_<name>_replay, which CTest runs over fuzz/<name>/corpus; with
# TARVO_FUZZ it also builds bin/fuzz_<name> for afl-fuzz. Both link the units
# as static archives, so a target holds only the objects its entry reaches
# (the document reader's holds no expression engine).
function(tarvo_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "UNITS;DEPS" ${ARGN})
  set(source "${CMAKE_SOURCE_DIR}/fuzz/${name}/${name}.cpp")
  add_executable(fuzz_${name}_replay "${source}" "${CMAKE_SOURCE_DIR}/fuzz/common/ReplayMain.cpp")
  tarvo_link_unit_archives(fuzz_${name}_replay PRIVATE ${ARG_UNITS})
  target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_DEPS})
  if(TARVO_BUILD_TESTS)
    add_test(NAME fuzz_${name}_corpus
      COMMAND fuzz_${name}_replay "${CMAKE_SOURCE_DIR}/fuzz/${name}/corpus")
  endif()
  if(TARVO_FUZZ)
    add_executable(fuzz_${name} "${source}" "${CMAKE_SOURCE_DIR}/fuzz/common/AflMain.cpp")
    # The driver runs the seeds once before it serves afl-fuzz (AflMain.cpp).
    target_compile_definitions(fuzz_${name} PRIVATE
      TARVO_FUZZ_WARM_UP_DIR="${CMAKE_SOURCE_DIR}/fuzz/${name}/corpus")
    tarvo_link_unit_archives(fuzz_${name} PRIVATE ${ARG_UNITS})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  endif()
endfunction()
