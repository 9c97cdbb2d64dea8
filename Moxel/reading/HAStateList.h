// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "reading/JsonArrayElements.h"
#include "reading/MappedBuffer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <optional>
#include <vector>

class QJsonParseError;

// The server's list of entity states, in its order. One read from the
// server's answer keeps that text and where each element lies in it, and
// reads an element only when it is asked for: for a large home the whole list
// as one tree of JSON values is four to five times the size of the text, and
// building it only to map and drop it is most of what a snapshot writes into
// memory. Reading the elements of different stretches on different threads at
// once is safe. Copies share the text.
class HAStateList
{
public:
    HAStateList() = default;
    // A list of values in hand (a single live state, a test's list) is a
    // states list as it is.
    HAStateList(QJsonArray values);

    // The list in `text`, the body of GET /api/states. Nothing when the text
    // is not JSON (`error` then says why) or is JSON but not an array
    // (`error` says no error).
    [[nodiscard]] static std::optional<HAStateList> fromJson(const QByteArray &text, QJsonParseError *error);
    // The same, for a text in a buffer of its own, which the list then keeps
    // (and frees with its last copy) rather than a copy of it.
    [[nodiscard]] static std::optional<HAStateList> fromJson(MappedBuffer text, QJsonParseError *error);

    [[nodiscard]] qsizetype size() const;
    // The element at `index`; an empty object when it is not an object.
    [[nodiscard]] QJsonObject object(qsizetype index) const;
    // Whether the elements are kept as text, read one at a time (a text
    // that was split is never null: it holds at least "[]").
    [[nodiscard]] bool readsLazily() const { return !m_text.isNull(); }

private:
    HAStateList(QByteArray text, std::vector<JsonArrayElements::Span> elements);

    std::shared_ptr<const MappedBuffer> m_buffer; // what m_text reads in place, when it does
    QByteArray m_text;
    std::vector<JsonArrayElements::Span> m_elements;
    QJsonArray m_values;
};
