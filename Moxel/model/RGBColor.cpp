// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/RGBColor.h"

#include "model/HAJson.h"

using namespace Qt::StringLiterals;

QJsonArray RGBColor::jsonArray() const
{
    return QJsonArray{m_red, m_green, m_blue};
}

QJsonObject RGBColor::toJson() const
{
    return QJsonObject{{u"red"_s, m_red}, {u"green"_s, m_green}, {u"blue"_s, m_blue}};
}

std::optional<RGBColor> RGBColor::fromJson(const QJsonObject &object)
{
    const auto red = HAJson::integer(object, u"red");
    const auto green = HAJson::integer(object, u"green");
    const auto blue = HAJson::integer(object, u"blue");
    if (!red || !green || !blue)
        return std::nullopt;
    return RGBColor(*red, *green, *blue);
}

size_t qHash(const RGBColor &color, size_t seed) noexcept
{
    return qHashMulti(seed, color.red(), color.green(), color.blue());
}
