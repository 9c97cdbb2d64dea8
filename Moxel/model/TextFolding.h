// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

// Folding of names for matching words, independent of the user's locale: a
// room named "Escritório" and the word "escritorio" give the same form.
namespace TextFolding {

// Canonical decomposition, non-spacing marks dropped, case folded.
[[nodiscard]] QString folded(QStringView text);

// The folded text's maximal runs of letters and digits joined by single
// spaces; every other character separates runs. "Sala de Estar!" gives
// "sala de estar"; punctuation alone gives the empty text.
[[nodiscard]] QString words(QStringView text);

} // namespace TextFolding
