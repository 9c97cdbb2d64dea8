# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# moxel_export_subtree(TARGET FOLDER)
# Sources include each other from the Moxel/ root ("model/HADeviceItem.h",
# "connection/client/HomeAssistantClient.h"). A library does not export the
# whole root: it exports a folder of its own in the build tree that holds one
# link, FOLDER -> Moxel/FOLDER. A subsystem therefore sees only the headers of
# the libraries it links, and an include that reaches up a layer fails to build.
function(moxel_export_subtree target folder)
    set(dir ${PROJECT_BINARY_DIR}/include/${target})
    get_filename_component(parent ${dir}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/Moxel/${folder} ${dir}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${dir})
endfunction()
