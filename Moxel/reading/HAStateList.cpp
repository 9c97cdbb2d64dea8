// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reading/HAStateList.h"

#include <QJsonDocument>
#include <QJsonParseError>

HAStateList::HAStateList(QJsonArray values) : m_values(std::move(values)) { }

HAStateList::HAStateList(QByteArray text, std::vector<JsonArrayElements::Span> elements)
    : m_text(std::move(text)), m_elements(std::move(elements))
{ }

std::optional<HAStateList> HAStateList::fromJson(const QByteArray &text, QJsonParseError *error)
{
    if (std::optional<std::vector<JsonArrayElements::Span>> elements = JsonArrayElements::split(text)) {
        *error = {};
        return HAStateList(text, std::move(*elements));
    }
    // Whatever the quick reading leaves (a fault, or a rare shape) is read
    // whole by Qt's reader, which gives the outcome and the error.
    const QJsonDocument document = QJsonDocument::fromJson(text, error);
    if (error->error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return HAStateList(document.array());
}

std::optional<HAStateList> HAStateList::fromJson(MappedBuffer text, QJsonParseError *error)
{
    auto buffer = std::make_shared<const MappedBuffer>(std::move(text));
    std::optional<HAStateList> list = fromJson(buffer->bytes(), error);
    // A list read whole by Qt's reader holds values of its own.
    if (list && list->readsLazily())
        list->m_buffer = std::move(buffer);
    return list;
}

qsizetype HAStateList::size() const
{
    return readsLazily() ? qsizetype(m_elements.size()) : m_values.size();
}

QJsonObject HAStateList::object(qsizetype index) const
{
    if (!readsLazily())
        return m_values.at(index).toObject();
    const JsonArrayElements::Span span = m_elements.at(std::size_t(index));
    if (m_text.at(span.begin) != '{')
        return {};
    // The element's own text, read in place; the values read copy what they
    // keep.
    return QJsonDocument::fromJson(QByteArray::fromRawData(m_text.constData() + span.begin, span.length)).object();
}
