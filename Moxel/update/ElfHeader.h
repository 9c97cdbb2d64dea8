// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// What the ELF header of a program says about the machine it runs on.
namespace ElfHeader {

// True when the file starts with an ELF header for 64-bit, little-endian
// x86-64 (class 2, data 1, machine 62). A script or any other file is not.
[[nodiscard]] bool isX86_64(const QString &path);

} // namespace ElfHeader
