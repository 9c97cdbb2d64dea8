// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program's entry: reads the command line once and runs one of the
// three modes (update self-test, screenshot export, tray application), each
// on the application object it needs, each ending through its event loop.
namespace MoxelApp {

// Returns the process's exit status.
[[nodiscard]] int main(int argc, char **argv);

} // namespace MoxelApp
