// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stands in for the program of a bundle in the install tests: appends the
// manifest of the bundle it runs from to the file named by
// MOXEL_TEST_RELAUNCH_MARKER, one line, and ends.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

int main()
{
    const char *marker = std::getenv("MOXEL_TEST_RELAUNCH_MARKER");
    if (!marker)
        return 1;
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    std::string path(self, size_t(length));
    // <bundle>/bin/moxel
    path = path.substr(0, path.rfind('/'));
    path = path.substr(0, path.rfind('/'));
    std::ifstream manifest(path + "/bundle.json");
    std::stringstream text;
    text << manifest.rdbuf();
    std::string line = text.str();
    for (char &c : line)
        if (c == '\n')
            c = ' ';
    std::ofstream out(marker, std::ios::app);
    out << line << '\n';
    return out ? 0 : 1;
}
