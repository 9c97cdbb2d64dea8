// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>

#include <optional>
#include <vector>

// Finds where each element of a JSON array's text begins and ends, checking
// the whole text on the way, without building any value: a large answer can
// then be read one element at a time, where and when each is needed.
//
// It takes only strict JSON (RFC 8259) of ordinary shape: every text it takes
// is one Qt's JSON reader takes too, with the same elements. It leaves to that
// reader whatever else it meets (a text that is not an array, any fault,
// nesting deeper than states ever go, numbers near the ends of the double
// range, escapes outside the standard's), so a caller falls back to it for
// the outcome and the error.
namespace JsonArrayElements {

struct Span {
    qsizetype begin = 0;
    qsizetype length = 0;
};

// The elements of the array `text` holds, in order; nothing when the text is
// not such an array or holds anything this reading leaves to Qt's reader.
[[nodiscard]] std::optional<std::vector<Span>> split(QByteArrayView text);

} // namespace JsonArrayElements
