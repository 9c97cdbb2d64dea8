// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>

// Every symbol name the application uses ("lightbulb.fill", "gearshape",
// ...) and the glyph of the embedded Material Icons font that draws it. The
// names are the model's and the screens' own keys; the table is the one place
// that turns them into pictures. A name missing here is drawn as the fallback
// glyph, a question mark in a circle, so it shows instead of vanishing.
namespace SymbolTable {

struct Entry {
    const char *name; // the application's symbol name
    const char *materialName; // the Material Icons glyph's own name, for readers
    char16_t codepoint; // where that glyph sits in the font
};

// The glyph drawn for names the table does not know ("help_outline").
inline constexpr char16_t fallbackCodepoint = 0xe8fd;

[[nodiscard]] std::span<const Entry> entries();
[[nodiscard]] QStringList names();

[[nodiscard]] std::optional<char16_t> codepoint(QStringView name);
[[nodiscard]] bool contains(QStringView name);
// The one-character text that draws `name` in the symbol font, the fallback
// glyph for an unknown name.
[[nodiscard]] QString glyph(QStringView name);

} // namespace SymbolTable
