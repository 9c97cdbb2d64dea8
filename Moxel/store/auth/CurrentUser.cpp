// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/auth/CurrentUser.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

// Looks up the real user id in the system's account database and copies the name out before the
// lookup buffer goes.
QString CurrentUser::name()
{
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(suggested > 0 ? suggested : 16384));
    passwd entry{};
    passwd *found = nullptr;
    // A return of 0 with a null result means no matching account.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}
