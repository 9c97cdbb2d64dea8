// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/queries/DeviceFilter.h"

DeviceFilter::SearchKey DeviceFilter::SearchKey::of(const HADeviceItem &device)
{
    return {device.name, device.id, folded(device.name), folded(device.id)};
}

bool DeviceFilter::SearchKey::fits(const HADeviceItem &device) const
{
    // The key holds a reference to the texts it was made from, so their
    // storage cannot be reused for other texts while it lives: the same
    // storage is the same text. A static empty text compares the same way.
    return name.constData() == device.name.constData() && name.size() == device.name.size() &&
           id.constData() == device.id.constData() && id.size() == device.id.size();
}

DeviceFilter::DeviceFilter(const QString &searchQuery, const QString &selectedRoomId)
    : m_query(searchQuery.trimmed()), m_foldedQuery(folded(m_query)), m_roomId(selectedRoomId)
{ }

bool DeviceFilter::accepts(const HADeviceItem &device) const
{
    if (!m_query.isEmpty())
        return accepts(device, SearchKey::of(device));
    if (m_roomId == HARoom::favoritesId)
        return device.isFavorite;
    return device.room.id == m_roomId;
}

bool DeviceFilter::accepts(const HADeviceItem &device, const SearchKey &key) const
{
    if (!m_query.isEmpty())
        return key.foldedName.contains(m_foldedQuery) || key.foldedId.contains(m_foldedQuery);
    return accepts(device);
}

bool DeviceFilter::narrows(const DeviceFilter &previous) const
{
    return isSearch() && previous.isSearch() && m_foldedQuery.contains(previous.m_foldedQuery);
}

QString DeviceFilter::folded(const QString &text)
{
    // Entity ids, and most names, are plain ASCII; a text with nothing to
    // fold is shared rather than copied.
    const auto isUpperAscii = [](char16_t unit) { return unit >= u'A' && unit <= u'Z'; };
    bool changes = false;
    bool ascii = true;
    for (const QChar c : text) {
        ascii = ascii && c.unicode() < 0x80;
        changes = changes || isUpperAscii(c.unicode());
    }
    if (ascii && !changes)
        return text;
    QString result(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    if (ascii) {
        for (const QChar c : text)
            *out++ = isUpperAscii(c.unicode()) ? char16_t(c.unicode() + (u'a' - u'A')) : c.unicode();
        return result;
    }
    // Simple folding keeps a code point in its plane, so the folded text is
    // as long as the text; an unpaired surrogate stays as it is.
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = in[i];
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(in[i + 1])) {
            const char32_t code = QChar::surrogateToUcs4(unit, in[i + 1]);
            const char32_t folded = QChar::toCaseFolded(code);
            const char32_t kept = QChar::requiresSurrogates(folded) ? folded : code;
            *out++ = QChar::highSurrogate(kept);
            *out++ = QChar::lowSurrogate(kept);
            ++i;
        } else {
            const char32_t folded = QChar::toCaseFolded(char32_t(unit));
            *out++ = QChar::requiresSurrogates(folded) ? unit : char16_t(folded);
        }
    }
    return result;
}
