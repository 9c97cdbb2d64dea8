// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/LaunchMode.h"

using namespace Qt::Literals::StringLiterals;

LaunchMode LaunchMode::fromArguments(const QStringList &arguments)
{
    if (arguments.contains(u"--verify-update"_s))
        return {Kind::VerifyUpdate, {}};

    const qsizetype exportAt = arguments.indexOf(u"--export-screenshots"_s);
    if (exportAt >= 0 && exportAt + 1 < arguments.size())
        return {Kind::ExportScreenshots, arguments.at(exportAt + 1)};

    return {Kind::TrayApplication, {}};
}
