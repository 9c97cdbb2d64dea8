# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Qt and standard headers nearly every file includes
# (cmake/MoxelPrecompiledHeaders.h), compiled once per build and read by
# every C++ target of the project instead of being parsed again in each file.
#
# The compiler takes a precompiled header only where it was made with the
# same options and with no macro the file does not also define. It is
# therefore made in a target of its own that links Qt Core alone (its
# QT_CORE_LIB, and QT_NO_DEBUG outside debug builds, every Qt target defines
# too) and sees the other modules' headers without their QT_*_LIB macros.
# The header leaves out QtTest, whose headers read those macros and the test's
# folders, and the targets that build Qt plugins (QT_STATICPLUGIN) keep their
# own parsing. A header that no longer fits fails the build loudly
# (-Winvalid-pch under -Werror), never silently.
option(MOXEL_PRECOMPILE_HEADERS "Precompile the Qt headers once for every target" OFF)

if(MOXEL_PRECOMPILE_HEADERS)
    # glib's and libsecret's flags bring -pthread (the macro _REENTRANT) into
    # some targets; every target compiles with it, so one header fits all.
    add_compile_options(-pthread)
    set(moxel_pch_modules Gui Qml Quick Network DBus Concurrent)
    add_library(moxel_precompiled_headers STATIC ${CMAKE_CURRENT_LIST_DIR}/MoxelPrecompiledHeaders.cpp)
    set_target_properties(moxel_precompiled_headers PROPERTIES AUTOMOC OFF)
    target_link_libraries(moxel_precompiled_headers PRIVATE Qt6::Core)
    foreach(module IN LISTS moxel_pch_modules)
        target_include_directories(moxel_precompiled_headers SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_precompile_headers(moxel_precompiled_headers PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MoxelPrecompiledHeaders.h)
endif()

# moxel_reuse_precompiled_headers(DIRECTORY)
# Every C++ target defined in DIRECTORY and below it reads the precompiled
# headers; called once, at the end of the top-level CMakeLists.txt.
function(moxel_reuse_precompiled_headers directory)
    if(NOT MOXEL_PRECOMPILE_HEADERS)
        return()
    endif()
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(imported ${target} IMPORTED)
        if(imported OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
           OR target STREQUAL "moxel_precompiled_headers" OR target MATCHES "plugin")
            continue()
        endif()
        get_target_property(opt_out ${target} MOXEL_NO_PRECOMPILED_HEADERS)
        if(opt_out)
            continue()
        endif()
        target_precompile_headers(${target} REUSE_FROM moxel_precompiled_headers)
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        moxel_reuse_precompiled_headers(${subdirectory})
    endforeach()
endfunction()
