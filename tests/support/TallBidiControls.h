// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// A machine whose fonts offer a glyph for the directional formatting
// characters (LRM, RLM, the embeddings, overrides and isolates), as Debian's
// fonts-noto-mono does, from a font with lines far taller than Inter's. The
// build makes the font; a font configuration of the machine's own fonts and
// this one puts it right after Inter in every fallback list, so that it is
// the font Qt would take for whatever Inter lacks of these characters.
namespace TallBidiControls {

// The family of the font the build made.
[[nodiscard]] QString family();

// Writes that font configuration into `folder` (with a cache folder of its
// own there); the path of the file for FONTCONFIG_FILE, or empty when it
// cannot be written.
[[nodiscard]] QString writeFontConfiguration(const QString &folder);

} // namespace TallBidiControls
