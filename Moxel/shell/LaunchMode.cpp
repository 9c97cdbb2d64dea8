// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/LaunchMode.h"

using namespace Qt::Literals::StringLiterals;

LaunchMode LaunchMode::fromArguments(const QStringList &arguments)
{
    if (arguments.contains(u"--verify-update"_s))
        return {Kind::VerifyUpdate, {}};
    if (hasInstallUpdateForTest() && arguments.contains(u"--install-update-for-test"_s))
        return {Kind::InstallUpdateForTest, {}};

    const qsizetype exportAt = arguments.indexOf(u"--export-screenshots"_s);
    if (exportAt >= 0 && exportAt + 1 < arguments.size())
        return {Kind::ExportScreenshots, arguments.at(exportAt + 1)};

    return {Kind::TrayApplication, {}};
}

bool LaunchMode::hasInstallUpdateForTest()
{
#ifdef MOXEL_UPDATE_TEST_SETTINGS
    return true;
#else
    return false;
#endif
}
