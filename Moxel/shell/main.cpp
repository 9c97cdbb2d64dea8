// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/MoxelApp.h"

int main(int argc, char *argv[])
{
    return MoxelApp::main(argc, argv);
}
