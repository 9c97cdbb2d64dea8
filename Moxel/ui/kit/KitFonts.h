// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QList>
#include <QString>

// The two font families built into the UI's resources, so text and symbols
// look the same on every machine: Inter for text (regular, medium, semibold
// and bold) and Google's Material Icons for symbols. Both come from Debian's
// font packages at build time. Inter's first fallback is a bundled font of
// blank glyphs for the directional formatting characters, made at build
// time, whose lines are no taller than Inter's. Emoji in texts come from the
// system's colour emoji font (Debian's fonts-noto-color-emoji), the next
// fallback.
namespace KitFonts {

// Registers the embedded fonts with the font database once; later calls do
// nothing. Needs a QGuiApplication.
void ensureLoaded();
// Registers the next embedded font not registered yet, so the fonts can be
// loaded one per turn of the event loop: false once all are (and their
// fallbacks set), as after ensureLoaded().
bool loadNext();

// One font for each face the views draw with (Inter's four weights and the
// symbols), at the default size: the first text laid out in a face reads
// its file and sets up its shaping, which can be done ahead with these.
[[nodiscard]] QList<QFont> faces();

// The families' names as the font database knows them (loads them first).
[[nodiscard]] QString interfaceFamily();
[[nodiscard]] QString symbolFamily();
// The colour emoji family that stands in for Inter's missing emoji, whether
// or not it is installed.
[[nodiscard]] QString emojiFamily();

} // namespace KitFonts
