// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Where Moxel keeps its files: the folder ".config/moxel" of the user's home
// directory. The home directory is $HOME when set (tests point it at a
// temporary folder), else the user's entry in the password database. Computed
// anew on every call.
namespace ConfigLocation {

[[nodiscard]] QString homeDirectory();
[[nodiscard]] QString folder(); // ~/.config/moxel
[[nodiscard]] QString configFile(); // ~/.config/moxel/config.json, edited by hand
[[nodiscard]] QString settingsFile(); // ~/.config/moxel/settings.json, the preferences
[[nodiscard]] QString auditFile(); // ~/.config/moxel/audit.json, the command history

} // namespace ConfigLocation
