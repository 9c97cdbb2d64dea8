# SPDX-FileCopyrightText: 2026 Moxel developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time: writes the desktop entry with the installed bundle's
# program as its command, into the bundle and, unless turned off, into the
# user's data folder with the application icon, where desktops look.
# Set before inclusion: MOXEL_DESKTOP_TEMPLATE, MOXEL_APP_ICON,
# MOXEL_DESKTOP_DATA_HOME (empty: $XDG_DATA_HOME, else ~/.local/share),
# MOXEL_INSTALL_DESKTOP_ENTRY.

# The program's path as one argument of the entry's Exec key: quoted, with
# the characters the desktop entry format reserves escaped.
set(program "${CMAKE_INSTALL_PREFIX}/bin/moxel")
string(REPLACE "\\" "\\\\" program "${program}")
foreach(reserved "\"" "`" "$")
    string(REPLACE "${reserved}" "\\${reserved}" program "${program}")
endforeach()
string(REPLACE "%" "%%" program "${program}")
string(REPLACE "\\" "\\\\" program "${program}")
if(program MATCHES "[\n\r\t]")
    message(FATAL_ERROR "Moxel cannot be installed in a folder whose path holds a line break or a tab")
endif()

file(READ "${MOXEL_DESKTOP_TEMPLATE}" entry)
string(FIND "${entry}" "\nExec=moxel\n" found)
if(found EQUAL -1)
    message(FATAL_ERROR "${MOXEL_DESKTOP_TEMPLATE} has no line Exec=moxel")
endif()
string(REPLACE "\nExec=moxel\n" "\nExec=\"${program}\"\n" entry "${entry}")

function(moxel_write_entry folder)
    set(file "$ENV{DESTDIR}${folder}/moxel.desktop")
    message(STATUS "Installing: ${file}")
    file(WRITE "${file}" "${entry}")
endfunction()
moxel_write_entry("${CMAKE_INSTALL_PREFIX}/share/applications")

if(MOXEL_INSTALL_DESKTOP_ENTRY)
    set(data_home "${MOXEL_DESKTOP_DATA_HOME}")
    if(NOT data_home)
        if(IS_ABSOLUTE "$ENV{XDG_DATA_HOME}")
            set(data_home "$ENV{XDG_DATA_HOME}")
        else()
            set(data_home "$ENV{HOME}/.local/share")
        endif()
    endif()
    moxel_write_entry("${data_home}/applications")
    file(INSTALL "${MOXEL_APP_ICON}" DESTINATION "$ENV{DESTDIR}${data_home}/icons/hicolor/scalable/apps")
endif()
