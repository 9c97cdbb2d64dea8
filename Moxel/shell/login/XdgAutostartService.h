// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/login/LoginItemService.h"

// Start at login the freedesktop way: "moxel.desktop" in the user's
// autostart folder ($XDG_CONFIG_HOME/autostart), written atomically, with the
// running program's path quoted as the Desktop Entry format requires.
//
// The entry counts as enabled only when it starts this very program and is
// neither hidden nor switched off, so an entry left behind by a moved
// installation is replaced when the user enables it again.
class XdgAutostartService : public LoginItemService
{
public:
    XdgAutostartService(QString entryPath, QString executablePath);

    // $XDG_CONFIG_HOME/autostart/moxel.desktop (~/.config when unset).
    [[nodiscard]] static QString defaultEntryPath();

    [[nodiscard]] Status status() const override;
    [[nodiscard]] std::optional<QString> registerItem() override;
    [[nodiscard]] std::optional<QString> unregisterItem() override;

    // The entry's text for a program path.
    [[nodiscard]] static QString entryText(const QString &executablePath);

private:
    QString m_entryPath;
    QString m_executablePath;
};
