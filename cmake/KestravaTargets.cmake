# Helpers shared by every target of the project.

# Paths in objects are relative to the source root, so two checkouts of the tree
# (the work tree and CI's fresh clone) compile to the same objects.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)

# Static libraries are thin archives: they name their objects instead of holding
# a second copy of them (1.3 GB of the sanitised flavour's tree).
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# Asio's and Beast's own functions are compiled once, in libs/util, not in every file that uses them.
add_compile_definitions(BOOST_ASIO_SEPARATE_COMPILATION BOOST_BEAST_SEPARATE_COMPILATION)

if(KESTRAVA_CCACHE)
  find_program(KESTRAVA_CCACHE_PROGRAM ccache REQUIRED)
  # base_dir turns the checkout's absolute paths into relative ones and the working
  # directory is left out of the hash, so a build in one checkout hits in another.
  # The sloppiness lets precompiled headers be cached.
  set(launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${KESTRAVA_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# mold links the many large test binaries in a third of the CPU time of GNU ld.
# It links in a child process that it leaves running, so a build's CPU time
# (GNU time, the build log) would not count the links: --no-fork keeps them in.
# Its default of one thread per core costs more CPU than four threads (the CI
# tree's 115 links: 400 against 313 CPU s) and links no faster when many links run
# at once.
find_program(KESTRAVA_MOLD mold)
if(KESTRAVA_MOLD)
  # Not for a program linked with its start-up order (below), which lld links.
  add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:KESTRAVA_STARTUP_ORDER>>>:-fuse-ld=mold;-Wl,--no-fork;-Wl,--threads=4>")
  # In front of any launcher given (scripts/step-cpu).
  set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/link-again-on-mold-race ${CMAKE_C_LINKER_LAUNCHER})
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/link-again-on-mold-race ${CMAKE_CXX_LINKER_LAUNCHER})
endif()

# Start-up order (unsanitised builds): every function in a section of its own, and
# the program's links place those its start-up and first minutes run side by side,
# in the order of a list that scripts/startup-order writes. The kernel maps a
# program's code 64 KiB around each page it runs, so code spread over the whole
# binary was resident nearly whole. mold 1.10 has no symbol ordering; lld has. A
# function the list names that no longer exists is skipped and one it misses is
# placed after the listed ones: a stale list only costs locality.
#
# In front of the start-up order go the functions an idle window's frame runs
# (scripts/frame-order writes them), packed so that a repaint seconds after the
# last one, on caches and a TLB other work has taken, reads few code lines and
# pages. The first frame runs them too, so start-up's code stays together.
find_program(KESTRAVA_LLD ld.lld)
if(KESTRAVA_LLD AND NOT KESTRAVA_SANITIZE)
  set(frame_order ${CMAKE_SOURCE_DIR}/apps/kestrava/frame-order.txt)
  set(startup_order ${CMAKE_SOURCE_DIR}/apps/kestrava/startup-order.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${frame_order} ${startup_order})
  file(READ ${frame_order} frame_functions)
  file(READ ${startup_order} startup_functions)
  # Rewritten only when it changes, so configuring again relinks nothing.
  set(KESTRAVA_STARTUP_ORDER_LIST ${CMAKE_BINARY_DIR}/code-order.txt)
  file(WRITE ${KESTRAVA_STARTUP_ORDER_LIST}.new "${frame_functions}${startup_functions}")
  file(COPY_FILE ${KESTRAVA_STARTUP_ORDER_LIST}.new ${KESTRAVA_STARTUP_ORDER_LIST} ONLY_IF_DIFFERENT)
  file(REMOVE ${KESTRAVA_STARTUP_ORDER_LIST}.new)
  add_compile_options(-ffunction-sections)
endif()

# Links `target` with lld in the code order above (the program, its start-up
# probe and the benchmarks that measure its idle frame, so they measure its layout).
function(kestrava_startup_order target)
  if(KESTRAVA_STARTUP_ORDER_LIST)
    set_target_properties(${target} PROPERTIES KESTRAVA_STARTUP_ORDER ON LINK_DEPENDS ${KESTRAVA_STARTUP_ORDER_LIST})
    target_link_options(${target} PRIVATE -fuse-ld=lld -Wl,--threads=4
                        -Wl,--symbol-ordering-file=${KESTRAVA_STARTUP_ORDER_LIST} -Wl,--no-warn-symbol-ordering)
    # Relative relocations packed: the loader reads 0.65 MB of them at every start otherwise.
    target_link_options(${target} PRIVATE -Wl,--pack-dyn-relocs=relr)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/glibc_relr_dependency.cpp)
  endif()
endfunction()

if(KESTRAVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The runtimes as shared libraries, as GCC links them: the loadable modules
    # then take them from a library they name, not from the program.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                    OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(sanitizer_runtime_dir ${asan_runtime} DIRECTORY)
    add_link_options(-shared-libsan -Wl,-rpath,${sanitizer_runtime_dir})
    # Every file compiled with threads on: clang refuses a shared precompiled
    # header made without them in a target whose libraries ask for -pthread.
    add_compile_options(-pthread)
  endif()
  # With GCC, line tables compressed in the linked binaries: its tree took 28 GB
  # of disk, and a test binary shrinks by some 29 % for about 3 CPU s more per
  # link. clang's objects are a third the size, and its tree stays small without.
  add_link_options($<$<CXX_COMPILER_ID:GNU>:-Wl,--compress-debug-sections=zlib>)
endif()

set(KESTRAVA_INCLUDE_ROOTS ${CMAKE_SOURCE_DIR}/libs ${CMAKE_SOURCE_DIR}/apps/kestrava/src)

# Code only the tests and benchmarks run (test binaries, their support, the fakes,
# the benchmarks) is compiled without optimisation in the sanitised flavour: it
# compiles in about a third less CPU time, and the work it drives runs in the
# libraries, which keep the flavour's level. Benchmarks' figures count only in Release.
# Five of UBSan's checks are left out of it: on every pointer and reference it
# touches they add branches that cost 7–20 % of its compile time with clang (the
# fake service's first batch: 28.5 CPU s with them, 23.7 without; GCC: 61 and 38).
# The libraries keep every check; ASan still checks every access of the test code.
set(KESTRAVA_COSTLY_UBSAN_CHECKS alignment,null,vptr,object-size,pointer-overflow)
function(kestrava_test_code target)
  if(KESTRAVA_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -fno-sanitize=${KESTRAVA_COSTLY_UBSAN_CHECKS})
  endif()
endfunction()

# kestrava_sanitised_level(target -Ox): the optimisation level of one library in
# the sanitised flavour, where its code compiles much faster at that level than
# at the flavour's own -Og (measured per batch, CPU seconds).
function(kestrava_sanitised_level target level)
  if(KESTRAVA_SANITIZE)
    target_compile_options(${target} PRIVATE ${level})
  endif()
endfunction()

# A sanitised test binary holds millions of relative relocations (mostly the
# sanitizers' data on each checked site), which a position-independent program
# applies at every start, page by page: with each test case its own process, that
# was most of a plain case's CPU time. Linked at a fixed address, it has none.
function(kestrava_test_link target)
  if(KESTRAVA_SANITIZE)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# kestrava_sanitised_files_level(-Ox file...): files of a library that compile much
# faster at another level than the library's own, in the sanitised flavour. They are
# compiled alone, outside the batches, and without the library's precompiled header,
# which was made at the library's level.
function(kestrava_sanitised_files_level level)
  if(KESTRAVA_SANITIZE)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS ${level})
    set_property(SOURCE ${ARGN} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# Files that only instantiate Asio's and Beast's templates (their separately
# compiled sources, the WebSocket streams over coroutines) take minutes each at -O1
# under the sanitizers and half that at -O0; what they run waits on the network.
# The code is Boost's, so they leave out the costly UBSan checks as the test code does.
function(kestrava_network_templates)
  kestrava_sanitised_files_level(-O0 ${ARGN})
  if(KESTRAVA_SANITIZE)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=${KESTRAVA_COSTLY_UBSAN_CHECKS})
  endif()
endfunction()

function(kestrava_warnings target)
  # GCC 12 misreads the allocation of C++20 coroutine frames as mismatched new/delete.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-mismatched-new-delete)
  # clang 19 reports libstdc++ 12's own use of get_temporary_buffer (std::stable_sort)
  # as deprecated at every caller; GCC's flavour still reports deprecations.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:Clang>:-Wno-deprecated-declarations>)
endfunction()

# Sources of a folder, without its tests: every .cpp below DIR except tests/ folders.
function(kestrava_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER found EXCLUDE REGEX "/tests/")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Headers parsed once per library that uses them (a precompiled header): the
# JSON set for the data libraries, the async set (Asio coroutines) for the
# libraries that talk to the network.
set(KESTRAVA_PCH_JSON <boost/json/value.hpp> <boost/json/object.hpp> <boost/json/array.hpp> <boost/json/string.hpp>
    <spdlog/spdlog.h> <fmt/format.h> <string> <string_view> <vector> <optional> <variant> <memory> <expected>)
set(KESTRAVA_PCH_ASYNC ${KESTRAVA_PCH_JSON} <boost/asio/awaitable.hpp> <boost/asio/co_spawn.hpp>
    <boost/asio/steady_timer.hpp> <boost/asio/use_awaitable.hpp> <boost/asio/redirect_error.hpp>
    <boost/asio/io_context.hpp> <boost/asio/detached.hpp>)

# kestrava_precompile(target json|async)
function(kestrava_precompile target kind)
  string(TOUPPER ${kind} kind)
  target_precompile_headers(${target} PRIVATE ${KESTRAVA_PCH_${kind}})
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

# kestrava_library(name DIR dir [EXCLUDE regex...] [DEPS lib...])
# One static library made of every source below DIR.
function(kestrava_library name)
  cmake_parse_arguments(ARG "" "DIR" "EXCLUDE;DEPS" ${ARGN})
  kestrava_sources(sources ${ARG_DIR})
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${KESTRAVA_INCLUDE_ROOTS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    kestrava_warnings(${name})
  else()
    # Nothing to compile yet: headers and dependencies only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${KESTRAVA_INCLUDE_ROOTS})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Written by CTest before a run, from the plain test binaries built by then.
set(KESTRAVA_TEST_GROUPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/KestravaTestGroups.cmake)
# Cases of a plain test binary per process: a sanitised process costs 0.2-0.3 CPU s
# to start and end (the loader, the leak check's scan of the data), more than most cases.
set(KESTRAVA_TEST_GROUP_SIZE 50)

# Cases of a window test binary per process, on one virtual X server: such a
# process costs about 0.5 CPU s more than its cases (the GL driver and LLVM
# loaded, the first context, the leak check), and cases of 1-13 s each make
# groups short enough to share out over the cores. Independent cases only:
# each case gets a data directory of its own (tests/gui/window_test_support.hpp).
set(KESTRAVA_WINDOW_TEST_GROUP_SIZE 8 CACHE STRING "Cases of a window test binary per process")
# A window group ends after one scripted run's bound (4 minutes) and a minute per case.
set(KESTRAVA_WINDOW_GROUP_TIMEOUT 240)
set(KESTRAVA_WINDOW_CASE_TIMEOUT 60)

# kestrava_test_groups(target [GROUP_SIZE n] [LAUNCHER path] [ENVIRONMENT var=value...]
#                      [GROUP_TIMEOUT s CASE_TIMEOUT s]): the target's cases as CTest
# tests of up to n cases each (KESTRAVA_TEST_GROUP_SIZE unless told;
# cmake/KestravaTestGroups.cmake), each run through the launcher when given, listed
# when CTest runs, like gtest_discover_tests' PRE_TEST mode, and again whenever the
# binary changed.
# A binary whose cases must not share a process sets its target property
# KESTRAVA_CASES_PER_PROCESS to 1 (with the reason beside it).
function(kestrava_test_groups target)
  cmake_parse_arguments(ARG "" "GROUP_SIZE;LAUNCHER;GROUP_TIMEOUT;CASE_TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_GROUP_SIZE)
    set(ARG_GROUP_SIZE ${KESTRAVA_TEST_GROUP_SIZE})
  endif()
  set(per_process "$<TARGET_PROPERTY:${target},KESTRAVA_CASES_PER_PROCESS>")
  set(ARG_GROUP_SIZE "$<IF:$<BOOL:${per_process}>,${per_process},${ARG_GROUP_SIZE}>")
  set(options "")
  if(ARG_LAUNCHER)
    string(APPEND options " LAUNCHER [==[${ARG_LAUNCHER}]==]")
  endif()
  if(ARG_ENVIRONMENT)
    string(APPEND options " ENVIRONMENT [==[${ARG_ENVIRONMENT}]==]")
  endif()
  if(ARG_GROUP_TIMEOUT)
    string(APPEND options " GROUP_TIMEOUT ${ARG_GROUP_TIMEOUT} CASE_TIMEOUT ${ARG_CASE_TIMEOUT}")
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups")
  set(binary "$<TARGET_FILE:${target}>")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"if(EXISTS [==[${binary}]==])
  if(NOT EXISTS [==[${base}_tests.cmake]==] OR
     NOT [==[${base}_tests.cmake]==] IS_NEWER_THAN [==[${binary}]==] OR
     NOT [==[${base}_tests.cmake]==] IS_NEWER_THAN [==[${KESTRAVA_TEST_GROUPS_SCRIPT}]==] OR
     NOT [==[${base}_tests.cmake]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${KESTRAVA_TEST_GROUPS_SCRIPT}]==])
    kestrava_write_test_groups(NAME ${target} EXECUTABLE [==[${binary}]==]
      WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==] GROUP_SIZE ${ARG_GROUP_SIZE} TIMEOUT 60
      CTEST_FILE [==[${base}_tests.cmake]==]${options})
  endif()
  include([==[${base}_tests.cmake]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# kestrava_test_suites(prefix DIR dir LIBS lib... [TEST_DEPS lib...])
# Test binaries of one library, from the *_test.cpp files of dir/tests:
#   tests/*_test.cpp          -> <prefix>_tests, its cases in CTest tests of up to 50 (kestrava_test_groups)
#   tests/gui/*_test.cpp      -> <prefix>_gui_tests, its cases in tests of up to 8, each under a virtual X server of its own
#   tests/keyring/*_test.cpp  -> <prefix>_keyring_tests, run in a private D-Bus session with a keyring
function(kestrava_test_suites prefix)
  if(NOT KESTRAVA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR" "LIBS;TEST_DEPS" ${ARGN})
  list(APPEND ARG_LIBS ${ARG_TEST_DEPS})

  file(GLOB plain CONFIGURE_DEPENDS ${ARG_DIR}/tests/*_test.cpp)
  if(plain)
    _kestrava_test_binary(${prefix}_tests "${plain}" "${ARG_LIBS}")
    kestrava_test_groups(${prefix}_tests)
  endif()

  file(GLOB gui CONFIGURE_DEPENDS ${ARG_DIR}/tests/gui/*_test.cpp)
  if(gui)
    _kestrava_test_binary(${prefix}_gui_tests "${gui}" "${ARG_LIBS}")
    # The leak policy of every process that opens a window (tests/support/window_process.cpp).
    target_link_libraries(${prefix}_gui_tests PRIVATE kestrava_window_process kestrava_x_input)
    # Its cases in CTest tests of up to KESTRAVA_WINDOW_TEST_GROUP_SIZE, each on a virtual X
    # server of its own, so groups run side by side; one shader cache for the build's window
    # cases: each shader is compiled by the first case that draws it. The software renderer
    # rasterises on the drawing thread: with the tests side by side on every core, its own
    # threads only add their hand-overs (a language tour: 13 CPU s instead of 17).
    kestrava_test_groups(${prefix}_gui_tests GROUP_SIZE ${KESTRAVA_WINDOW_TEST_GROUP_SIZE}
      LAUNCHER ${CMAKE_SOURCE_DIR}/tests/support/run-under-xvfb
      ENVIRONMENT "KESTRAVA_TEST_SHADER_CACHE=${PROJECT_BINARY_DIR}/test-shader-cache" "LP_NUM_THREADS=0"
      GROUP_TIMEOUT ${KESTRAVA_WINDOW_GROUP_TIMEOUT} CASE_TIMEOUT ${KESTRAVA_WINDOW_CASE_TIMEOUT})
  endif()

  file(GLOB keyring CONFIGURE_DEPENDS ${ARG_DIR}/tests/keyring/*_test.cpp)
  if(keyring)
    _kestrava_test_binary(${prefix}_keyring_tests "${keyring}" "${ARG_LIBS}")
    add_test(NAME ${prefix}_keyring_tests
             COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-with-keyring $<TARGET_FILE:${prefix}_keyring_tests>)
    set_tests_properties(${prefix}_keyring_tests PROPERTIES RESOURCE_LOCK keyring)
  endif()
endfunction()

function(_kestrava_test_binary name sources libs)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${libs} kestrava_test_support GTest::gmock GTest::gtest_main)
  kestrava_warnings(${name})
  kestrava_test_code(${name})
  kestrava_test_link(${name})
  set_property(TARGET ${name} PROPERTY KESTRAVA_UNITY_BATCH ${KESTRAVA_UNITY_TEST_BATCH})
  target_precompile_headers(${name} REUSE_FROM kestrava_test_support)
  target_compile_options(${name} PRIVATE -Winvalid-pch)
endfunction()

# kestrava_module_library(lib_prefix test_prefix DEPS ... [TEST_DEPS ...] [PCH json|async] [EXCLUDE regex...])
# For a library split into module folders (libs/discord/model, libs/discord/http …):
# called in the module folder's CMakeLists.txt, it makes the static library
# <lib_prefix>_<folder> from that folder and its tests <test_prefix>_<folder>_tests;
# TEST_DEPS are linked into the tests only (kestrava_fake_service, say); PCH
# names the precompiled header set of the library; EXCLUDE leaves sources out of it.
function(kestrava_module_library lib_prefix test_prefix)
  cmake_parse_arguments(ARG "" "PCH" "DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
  get_filename_component(module ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  kestrava_library(${lib_prefix}_${module} DIR ${CMAKE_CURRENT_SOURCE_DIR} EXCLUDE ${ARG_EXCLUDE} DEPS ${ARG_DEPS})
  if(ARG_PCH)
    kestrava_precompile(${lib_prefix}_${module} ${ARG_PCH})
  endif()
  kestrava_test_suites(${test_prefix}_${module} DIR ${CMAKE_CURRENT_SOURCE_DIR} LIBS ${lib_prefix}_${module}
                       TEST_DEPS ${ARG_TEST_DEPS})
endfunction()

# Adds every module folder (one holding a CMakeLists.txt) below the current
# folder and makes `target` an interface library over all of them.
function(kestrava_module_aggregate target lib_prefix)
  add_library(${target} INTERFACE)
  file(GLOB module_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS module_lists)
    get_filename_component(dir ${list_file} DIRECTORY)
    get_filename_component(module ${dir} NAME)
    add_subdirectory(${dir})
    target_link_libraries(${target} INTERFACE ${lib_prefix}_${module})
  endforeach()
  target_include_directories(${target} INTERFACE ${KESTRAVA_INCLUDE_ROOTS})
endfunction()

# kestrava_loadable_module(target FILE_NAME name LOADER lib LOADER_SOURCE file BUILD_PATH_DEFINE macro
#                          SOURCES ... LIBS ...)
# A shared module (name.so) beside the program, which dlopens it by that absolute
# path on first use, so a start maps none of the libraries it links. The loader
# library depends on it, so whatever links the loader finds the module built, and
# the loader's source learns where this build makes it (macro): the test
# binaries, which are not beside the program, load it from there.
function(kestrava_loadable_module target)
  cmake_parse_arguments(ARG "" "FILE_NAME;LOADER;LOADER_SOURCE;BUILD_PATH_DEFINE" "SOURCES;LIBS" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  # The install puts every module beside the program (cmake/KestravaInstall.cmake).
  set_property(GLOBAL APPEND PROPERTY KESTRAVA_LOADABLE_MODULES ${target})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${ARG_FILE_NAME} PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/apps/kestrava
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON UNITY_BUILD OFF)
  target_include_directories(${target} PRIVATE ${KESTRAVA_INCLUDE_ROOTS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  # Every symbol the module uses must come from the libraries it names, not from the program.
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  kestrava_warnings(${target})
  add_dependencies(${ARG_LOADER} ${target})
  set_property(SOURCE ${ARG_LOADER_SOURCE} APPEND PROPERTY
    COMPILE_DEFINITIONS ${ARG_BUILD_PATH_DEFINE}="$<TARGET_FILE:${target}>")
endfunction()
