// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The target that makes the precompiled headers (MoxelPrecompiledHeaders.cmake)
// needs one file of its own to compile them with; it defines nothing.
