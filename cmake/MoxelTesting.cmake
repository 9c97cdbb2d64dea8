# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
find_package(Qt6 6.4 REQUIRED COMPONENTS Test)

# Every test runs with a fixed locale and without a display, so results do not
# depend on the machine that runs them. The update feed of a test build is on
# 127.0.0.1 (the discard port, where nothing answers) unless a test serves
# one of its own: no test reaches the real feed.
#
# A test entry that runs longer than MOXEL_TEST_TIME_LIMIT seconds is stopped:
# that is a hang, never slowness, so the limit sits far above what the
# longest entry takes under the sanitizers on a busy machine (a program that
# needs minutes is split with PARTS, below). The wrappers that start services
# for a test end it a minute earlier (MOXEL_TEST_DEADLINE), so that they can
# still stop their services and say why. QtTest's own watchdog stops a single
# test function after five minutes.
set(MOXEL_TEST_TIME_LIMIT 900 CACHE STRING "Seconds a test entry may run before CTest stops it")
math(EXPR moxel_test_deadline "${MOXEL_TEST_TIME_LIMIT} - 60")
set(MOXEL_TEST_ENVIRONMENT
    "MOXEL_TEST_DEADLINE=${moxel_test_deadline}"
    "MOXEL_TEST_UPDATE_BASE_URL=https://127.0.0.1:9/moxel/"
    "LC_ALL=C.UTF-8"
    "LANG=C.UTF-8"
    "LANGUAGE="
    "QT_QPA_PLATFORM=offscreen"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")

# moxel_add_test(NAME [SOURCES a.cpp b.cpp LIBRARIES lib1 lib2 | BINARY other_test]
#                [WRAPPER script args...] [LABELS l1 l2] [PARTS "f1 f2" "f3" ...])
# Builds one QtTest executable and registers it with CTest. WRAPPER runs the
# test binary through a script that provides real system services (a private
# D-Bus session, a keyring, an mDNS daemon); the binary path is appended.
# BINARY registers a test that runs the executable of an earlier
# moxel_add_test instead of building one, so one binary can meet several
# set-ups of the same wrapper.
# PARTS splits a program that runs for minutes under the sanitizers into
# entries that CTest runs side by side, each far from the time limits:
# NAME.1, NAME.2, ... each run the test functions one PARTS item names (as
# QtTest's command line takes them: function, or function:tag), and
# NAME.rest runs every function no item names, so a function added later
# always runs. Each entry runs initTestCase and cleanupTestCase.
function(moxel_add_test name)
    cmake_parse_arguments(ARG "" "BINARY" "SOURCES;LIBRARIES;WRAPPER;LABELS;PARTS" ${ARGN})
    if(ARG_BINARY)
        if(ARG_SOURCES OR ARG_LIBRARIES)
            message(FATAL_ERROR "moxel_add_test(${name}): BINARY runs an existing test; it takes no SOURCES or LIBRARIES")
        endif()
        set(binary ${ARG_BINARY})
    else()
        add_executable(${name} ${ARG_SOURCES})
        # The test's own file includes its moc output; the file generated for
        # the other moc outputs stays empty and is not worth the precompiled
        # headers' load.
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
        set(binary ${name})
    endif()
    set(command ${ARG_WRAPPER} $<TARGET_FILE:${binary}>)
    if(NOT ARG_PARTS)
        moxel_register_test(${name} ${command})
        return()
    endif()
    set(index 0)
    set(named "")
    foreach(part IN LISTS ARG_PARTS)
        math(EXPR index "${index} + 1")
        separate_arguments(functions UNIX_COMMAND "${part}")
        list(APPEND named ${functions})
        moxel_register_test(${name}.${index} ${command} ${functions})
    endforeach()
    list(JOIN named " " named)
    moxel_register_test(${name}.rest ${PROJECT_SOURCE_DIR}/tests/support/run-other-functions.sh "${named}" ${command})
endfunction()

# One CTest entry of moxel_add_test: NAME runs COMMAND with the suite's
# environment, time limit and ARG_LABELS of the caller.
function(moxel_register_test name)
    add_test(NAME ${name} COMMAND ${ARGN})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${MOXEL_TEST_ENVIRONMENT}"
        TIMEOUT ${MOXEL_TEST_TIME_LIMIT}
        LABELS "${ARG_LABELS}")
endfunction()
