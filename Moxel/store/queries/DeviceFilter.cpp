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
    // Entity ids, and most names, are plain ASCII: a text with nothing to
    // fold is shared rather than copied, and one with capitals is folded in
    // one pass, at less than half what the general folding costs. Any other
    // text is folded as a comparison that ignores case folds it.
    const auto isUpperAscii = [](char16_t unit) { return unit >= u'A' && unit <= u'Z'; };
    bool changes = false;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return text.toCaseFolded();
        changes = changes || isUpperAscii(c.unicode());
    }
    if (!changes)
        return text;
    QString result(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (const QChar c : text)
        *out++ = isUpperAscii(c.unicode()) ? char16_t(c.unicode() + (u'a' - u'A')) : c.unicode();
    return result;
}
