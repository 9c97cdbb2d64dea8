# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
find_package(Qt6 6.4 REQUIRED COMPONENTS Test)

# Every test runs with a fixed locale and without a display, so results do not
# depend on the machine that runs them. The update feed of a test build is on
# 127.0.0.1 (the discard port, where nothing answers) unless a test serves
# one of its own: no test reaches the real feed.
set(MOXEL_TEST_ENVIRONMENT
    "MOXEL_TEST_UPDATE_BASE_URL=https://127.0.0.1:9/moxel/"
    "LC_ALL=C.UTF-8"
    "LANG=C.UTF-8"
    "LANGUAGE="
    "QT_QPA_PLATFORM=offscreen"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")

# moxel_add_test(NAME [SOURCES a.cpp b.cpp LIBRARIES lib1 lib2 | BINARY other_test]
#                [WRAPPER script args...] [LABELS l1 l2])
# Builds one QtTest executable and registers it with CTest. WRAPPER runs the
# test binary through a script that provides real system services (a private
# D-Bus session, a keyring, an mDNS daemon); the binary path is appended.
# BINARY registers a test that runs the executable of an earlier
# moxel_add_test instead of building one, so one binary can meet several
# set-ups of the same wrapper.
function(moxel_add_test name)
    cmake_parse_arguments(ARG "" "BINARY" "SOURCES;LIBRARIES;WRAPPER;LABELS" ${ARGN})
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
    if(ARG_WRAPPER)
        add_test(NAME ${name} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${binary}>)
    else()
        add_test(NAME ${name} COMMAND ${binary})
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${MOXEL_TEST_ENVIRONMENT}"
        TIMEOUT 300
        LABELS "${ARG_LABELS}")
endfunction()
