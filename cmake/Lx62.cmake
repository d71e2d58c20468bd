# Project-wide build helpers: warnings, sanitizers, tests, fuzz targets, modules.

add_library(lx62_warnings INTERFACE)
target_compile_options(lx62_warnings INTERFACE -Wall -Wextra $<$<BOOL:${LX62_WERROR}>:-Werror>)

# g++ marks some library data STB_GNU_UNIQUE, which pins a dlopen'ed module in memory for good;
# COM servers and plug-ins must unload when they say they can.
add_compile_options($<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)

if(LX62_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(LX62_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
# A sanitized program runs several times slower; its tests' timeouts grow with it.
if(LX62_SANITIZE)
    set(LX62_TEST_TIMEOUT_SCALE 4)
else()
    set(LX62_TEST_TIMEOUT_SCALE 1)
endif()
if(LX62_FUZZ)
    # Only the fuzz targets and what they link are instrumented (lx62_instrument_fuzz_targets); every
    # program links the sanitizer runtimes, which instrumented libraries need.
    set(LX62_FUZZ_COMPILE_OPTIONS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# lx62_export_folders(target PUBLIC|PRIVATE|INTERFACE folder...)
# Gives a target an include folder of its own in the build tree, in which each listed source folder
# appears under its path from the source root. Includes keep their full path
# ("platform/com/ComPtr.h"), and a target sees the folders of what it links and nothing else, so a
# lower layer that includes a higher one fails to build.
function(lx62_export_folders target scope)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    foreach(folder IN LISTS ARGN)
        get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        if(NOT IS_DIRECTORY "${folder}")
            message(FATAL_ERROR "lx62_export_folders(${target}): no folder ${folder}")
        endif()
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${folder})
        get_filename_component(parent ${root}/${relative} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(REMOVE ${root}/${relative})
        file(CREATE_LINK ${folder} ${root}/${relative} SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${scope} ${root})
endfunction()

# lx62_add_library(name [STATIC|SHARED|MODULE|OBJECT] SOURCES ... LIBS ... [PRIVATE_LIBS ...]
#                  [EXPORTS folder...] [INCLUDES dir...])
# EXPORTS names the folders the library shows its users (default: the folder of its CMakeLists).
function(lx62_add_library name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS;INCLUDES;EXPORTS" ${ARGN})
    add_library(${name} ${kind} ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS} lx62_warnings)
    if(NOT ARG_EXPORTS)
        set(ARG_EXPORTS ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    lx62_export_folders(${name} PUBLIC ${ARG_EXPORTS})
    if(ARG_INCLUDES)
        target_include_directories(${name} PUBLIC ${ARG_INCLUDES})
    endif()
    if(kind STREQUAL "MODULE" OR kind STREQUAL "SHARED")
        # Modules export only what they mark, and bind their own symbols first so two
        # modules loaded into one process never call into each other by accident. They leave no
        # symbol open, except in the fuzz build, whose sanitizer runtimes only programs carry.
        set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                                 VISIBILITY_INLINES_HIDDEN ON PREFIX "")
        target_link_options(${name} PRIVATE $<$<NOT:$<BOOL:${LX62_FUZZ}>>:-Wl,--no-undefined> -Wl,-Bsymbolic)
    endif()
endfunction()

# Parsing GoogleTest takes a quarter of a small test's compile time: one program owns the
# precompiled header and every test program reuses it. A header is used only with the flags it was
# made with; Qt asks for -fPIC, so every test program and the owner compile position-independent.
# lx62_test_precompiled_header(owner [LIBS ...] [HEADERS ...]) makes an owner with further headers
# (those of LIBS); the tests that reuse it link the same LIBS, so that they see the same definitions.
function(lx62_test_precompiled_header owner)
    cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
    if(TARGET ${owner})
        return()
    endif()
    add_executable(${owner} ${CMAKE_SOURCE_DIR}/cmake/TestPrecompiled.cpp)
    target_link_libraries(${owner} PRIVATE GTest::gtest GTest::gtest_main Threads::Threads ${ARG_LIBS}
                                           lx62_warnings)
    target_compile_options(${owner} PRIVATE -fPIC -fno-semantic-interposition)
    target_precompile_headers(${owner} PRIVATE <gtest/gtest.h> <functional> <map> <memory> <string>
                                               <vector> ${ARG_HEADERS})
    set_property(GLOBAL APPEND PROPERTY LX62_TEST_TARGETS ${owner})
endfunction()

# lx62_add_test_main(name SOURCES ... LIBS ...): a test program's main as objects compiled once,
# which each test program that runs its cases the same way links.
function(lx62_add_test_main name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} OBJECT ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest lx62_warnings)
    set_property(GLOBAL APPEND PROPERTY LX62_TEST_TARGETS ${name})
endfunction()

# Every test command runs through this launcher, which gives each run a fresh work folder of its own
# (registry, sockets, pictures), so runs side by side never share a file.
set(LX62_TEST_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/run-test.sh)

# The parts of a split test program, given as pairs of a part's name and its GoogleTest filter
# (positive patterns; REST: every case), as pairs of the name and the filter of the cases the part
# runs: those its own filter matches that no part before it took, so that no case runs twice and a
# case added later runs in REST.
function(lx62_test_part_filters out)
    set(parts ${ARGN})
    set(taken)
    set(result)
    while(parts)
        list(POP_FRONT parts part filter)
        if(NOT filter)
            message(FATAL_ERROR "test part ${part} has no filter")
        endif()
        list(JOIN taken ":" before)
        if(filter STREQUAL "REST")
            set(filter "*")
        endif()
        list(APPEND taken ${filter})
        if(before)
            string(APPEND filter "-${before}")
        endif()
        list(APPEND result ${part} ${filter})
    endwhile()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# lx62_add_test(name LABEL unit|integration|gui [TSAN] SOURCES ... LIBS ... [ENV k=v ...] [PCH owner]
#               [SCREEN WxH [NO_WINDOW_MANAGER]] [PARTS part filter ...])
# One CTest entry per test program; every run gets its own temporary work folder and registry.
# TSAN marks tests of concurrent code, which the test command also runs under ThreadSanitizer.
# PCH names another precompiled-header owner (lx62_test_precompiled_header) than the common one.
# SCREEN: the program needs an X server and runs only on a private one of that size (below);
# NO_WINDOW_MANAGER as there.
# PARTS splits a long program into CTest entries <name>.<part> that each run a share of its cases
# (lx62_test_part_filters), so that each stays far inside its timeout on a slow machine and the
# parts run side by side.
function(lx62_add_test name)
    cmake_parse_arguments(ARG "TSAN;NO_WINDOW_MANAGER" "LABEL;TIMEOUT;PCH;SCREEN" "SOURCES;LIBS;ENV;PARTS" ${ARGN})
    if(NOT ARG_LABEL)
        set(ARG_LABEL unit)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    if(NOT ARG_PCH)
        set(ARG_PCH lx62_test_pch)
        lx62_test_precompiled_header(lx62_test_pch)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                                          Threads::Threads lx62_warnings)
    target_compile_options(${name} PRIVATE -fPIC -fno-semantic-interposition)
    # With the precompiled header, g++ 12 sees the string building of tests (a + b + c) as
    # out-of-bounds copies that are not there.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-restrict
                                           -Wno-stringop-overflow>)
    target_precompile_headers(${name} REUSE_FROM ${ARG_PCH})
    lx62_export_folders(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY LX62_TEST_TARGETS ${name})
    if(ARG_TSAN)
        list(APPEND ARG_LABEL tsan)
        set_property(GLOBAL APPEND PROPERTY LX62_TSAN_TESTS ${name})
    endif()
    if(ARG_SCREEN)
        set(bare)
        if(ARG_NO_WINDOW_MANAGER)
            set(bare NO_WINDOW_MANAGER)
        endif()
        lx62_add_x11_test(${name} PROGRAM ${name} SCREEN ${ARG_SCREEN} LABELS ${ARG_LABEL}
                          TIMEOUT ${ARG_TIMEOUT} ENV ${ARG_ENV} PARTS ${ARG_PARTS} ${bare})
        return()
    endif()
    math(EXPR timeout "${ARG_TIMEOUT} * ${LX62_TEST_TIMEOUT_SCALE}")
    if(ARG_PARTS)
        lx62_test_part_filters(parts ${ARG_PARTS})
        while(parts)
            list(POP_FRONT parts part filter)
            add_test(NAME ${name}.${part} COMMAND ${LX62_TEST_LAUNCHER} ${name}.${part} $<TARGET_FILE:${name}>
                                                  --gtest_filter=${filter})
            set_tests_properties(${name}.${part} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${timeout}
                ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}")
        endwhile()
        return()
    endif()
    add_test(NAME ${name} COMMAND ${LX62_TEST_LAUNCHER} ${name} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${timeout}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}")
endfunction()

# lx62_add_x11_test(name PROGRAM target SCREEN WxH [CASES filter [X_ONLY filter]] [ARGS ...] [LABELS ...]
#                   [TIMEOUT s] [ENV ...] [PARTS part filter ...] [NO_WINDOW_MANAGER])
# Runs a test program on a private X server of the given size (cmake/run-in-xvfb.sh), in a fresh
# work folder like every other test, so windows reach a real display and a person's pointer and keys
# (XTest) a real server without touching the user's: no other test sees an X server at all
# (cmake/run-test.sh unsets DISPLAY). CASES is the GoogleTest filter of the cases that need the
# server: they run here, and the program's own test (of the same name as the target) leaves them
# out (X_ONLY, when only some of them need the server and the rest run there too). Without Xvfb, or when the program skips its cases for want of a server, ctest shows the run
# as skipped.
# PARTS: as lx62_add_test's, each part on a server of its own.
# NO_WINDOW_MANAGER: the cases are written for a server without a window manager, or start openbox
# themselves in the world that wants one: the server gets none, also where LX62_WINDOW_MANAGER asks
# for one for every other X test (which would otherwise be a second on the display, or one the
# cases do not expect).
function(lx62_add_x11_test name)
    cmake_parse_arguments(ARG "NO_WINDOW_MANAGER" "PROGRAM;SCREEN;TIMEOUT;CASES;X_ONLY" "ARGS;LABELS;ENV;PARTS"
                          ${ARGN})
    if(ARG_NO_WINDOW_MANAGER)
        list(APPEND ARG_ENV LX62_WINDOW_MANAGER=)
    endif()
    if(NOT ARG_LABELS)
        set(ARG_LABELS gui)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    if(ARG_PARTS)
        lx62_test_part_filters(parts ${ARG_PARTS})
        while(parts)
            list(POP_FRONT parts part filter)
            lx62_add_x11_test(${name}.${part} PROGRAM ${ARG_PROGRAM} SCREEN ${ARG_SCREEN} LABELS ${ARG_LABELS}
                              TIMEOUT ${ARG_TIMEOUT} ENV ${ARG_ENV} ARGS --gtest_filter=${filter} ${ARG_ARGS})
        endwhile()
        return()
    endif()
    set(filter)
    if(ARG_CASES)
        set(filter --gtest_filter=${ARG_CASES})
        if(NOT ARG_X_ONLY)
            set(ARG_X_ONLY ${ARG_CASES})
        endif()
        if(TEST ${ARG_PROGRAM})
            set_property(TEST ${ARG_PROGRAM} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${ARG_X_ONLY}")
        endif()
    endif()
    add_test(NAME ${name} COMMAND ${LX62_TEST_LAUNCHER} ${name} ${CMAKE_SOURCE_DIR}/cmake/run-in-xvfb.sh
                                  ${ARG_SCREEN} $<TARGET_FILE:${ARG_PROGRAM}> ${filter} ${ARG_ARGS})
    math(EXPR timeout "${ARG_TIMEOUT} * ${LX62_TEST_TIMEOUT_SCALE}")
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${timeout}
        ENVIRONMENT "${ARG_ENV}" SKIP_RETURN_CODE 77
        SKIP_REGULAR_EXPRESSION "no X server: this test runs on a private Xvfb")
endfunction()

# lx62_add_fuzz_target(name SOURCES ... LIBS ...)
# With LX62_FUZZ the target is a libFuzzer binary run briefly over its corpus (10 s: the seeds are
# replayed by every other build, the full test run's included); without
# it the same entry point replays the checked-in corpus, so every build keeps the seeds as regressions.
function(lx62_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} lx62_warnings)
    set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    if(LX62_FUZZ)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        set(scratch ${CMAKE_BINARY_DIR}/fuzzwork/${name})
        set(run sh -c "mkdir -p '${scratch}' && exec '$<TARGET_FILE:${name}>' -max_total_time=10 -timeout=5 -rss_limit_mb=2048 '${scratch}' '${corpus}'")
    else()
        if(NOT TARGET lx62_fuzz_replay_main)
            add_library(lx62_fuzz_replay_main OBJECT ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
            target_link_libraries(lx62_fuzz_replay_main PRIVATE lx62_warnings)
        endif()
        target_link_libraries(${name} PRIVATE lx62_fuzz_replay_main)
        set(run $<TARGET_FILE:${name}> ${corpus})
    endif()
    # Like every test, in a work folder of its own; what the target leaves in the temporary folder fails it.
    add_test(NAME ${name} COMMAND ${LX62_TEST_LAUNCHER} ${name} ${CMAKE_SOURCE_DIR}/cmake/run-leaving-no-temp.sh
                                  ${run})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 120)
    set_property(GLOBAL APPEND PROPERTY LX62_FUZZ_TARGETS ${name})
endfunction()

# lx62_instrument_fuzz_targets(): gives the fuzz targets and every target they link, directly or
# not, the fuzz build's coverage and sanitizer options. The other libraries and programs of that
# build are only compiled: instrumented, some would take several times as long.
function(lx62_instrument_fuzz_targets)
    get_property(pending GLOBAL PROPERTY LX62_FUZZ_TARGETS)
    set(seen)
    while(pending)
        list(POP_FRONT pending target)
        if(NOT TARGET ${target})
            continue()
        endif()
        get_target_property(aliased ${target} ALIASED_TARGET)
        if(aliased)
            set(target ${aliased})
        endif()
        get_target_property(imported ${target} IMPORTED)
        if(imported OR target IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${target})
        get_target_property(type ${target} TYPE)
        set(links)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            target_compile_options(${target} PRIVATE ${LX62_FUZZ_COMPILE_OPTIONS})
            get_target_property(links ${target} LINK_LIBRARIES)
        endif()
        get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interface)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" link "${link}")
            if(TARGET "${link}")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
endfunction()
include(Lx62Artwork)
include(Lx62Vst3)

# lx62_add_programs_target(name): a target that builds every library and program of the build but
# the test programs (and their mains and precompiled headers), for builds that only compile the system.
function(lx62_add_programs_target name)
    get_property(tests GLOBAL PROPERTY LX62_TEST_TARGETS)
    set(folders ${CMAKE_SOURCE_DIR})
    set(programs)
    while(folders)
        list(POP_FRONT folders folder)
        get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${children})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
               AND NOT target IN_LIST tests)
                list(APPEND programs ${target})
            endif()
        endforeach()
    endwhile()
    add_custom_target(${name})
    add_dependencies(${name} ${programs})
endfunction()
