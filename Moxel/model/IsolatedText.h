// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

// Names from the server placed inside a text of ours ("Toggle <name>",
// "Set <name> to 50%") are wrapped in a first-strong isolate (U+2068 ...
// U+2069), so the direction controls a name may hold (a right-to-left
// override, an embedding) end with the name and never reorder the words
// around it, and a Hebrew or Arabic name keeps its own direction. Every
// text that puts a name among words of ours goes through here.
namespace IsolatedText {

inline constexpr char16_t firstStrongIsolate = u'\u2068';
inline constexpr char16_t popDirectionalIsolate = u'\u2069';

// `name` between U+2068 and U+2069. An isolate terminator in the name that
// closes no isolate opened in the name itself is left out: it would close
// ours early and let the rest of the name act on the text that follows; an
// isolate the name leaves open is closed before ours.
[[nodiscard]] QString name(QStringView name);

} // namespace IsolatedText
