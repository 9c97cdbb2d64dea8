// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QQmlEngine;

// What a program does once before it shows the UI, and once per QML engine.
namespace KitSetup {

// Needs a QGuiApplication and comes before the first QML engine: selects the
// Controls "Basic" style, makes the bundled Inter the application font,
// keeps the application palette (which the Controls draw with) on the
// theme's appearance, and gives Qt Quick items the accessibility interface
// of QuickItemAccessible. Only the first call does anything.
void prepareApplication();

// Lets `engine` find the Moxel.UI module in the resources.
void prepareEngine(QQmlEngine &engine);

} // namespace KitSetup
