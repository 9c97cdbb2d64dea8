// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/audit/AuditEntry.h"

#include "model/L10n.h"
#include "store/audit/AuditOutcome.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The history's epoch: 2001-01-01 00:00:00 UTC, in milliseconds since 1970.
constexpr qint64 epochMs = 978'307'200'000;

const QString kId = u"id"_s;
const QString kTimestamp = u"timestamp"_s;
const QString kEntityId = u"entityId"_s;
const QString kEntityName = u"entityName"_s;
const QString kAction = u"action"_s;
const QString kWasBiometric = u"wasBiometric"_s;
const QString kOutcome = u"outcome"_s;
const QString kAuthenticated = u"authenticated"_s;

// A UUID in the 36-character form, in either case; the text form of the nil
// UUID is the only one that may read as a null QUuid.
std::optional<QUuid> uuid(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    const QUuid id = QUuid::fromString(text);
    if (text.size() != 36 || text.startsWith(u'{') ||
        (id.isNull() && text != u"00000000-0000-0000-0000-000000000000"_s))
        return std::nullopt;
    return id;
}

// The locale's long time format without its time-zone name: hours, minutes
// and seconds, as a medium time style shows them.
QString mediumTimeFormat(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result.append(c);
    }
    return result.trimmed();
}

} // namespace

QString AuditEntry::outcomeLabel() const
{
    if (outcome) {
        if (const std::optional<AuditOutcome> known = AuditOutcomes::fromRawValue(*outcome))
            return AuditOutcomes::label(*known);
    }
    return L10n::t(u"Registro antigo"_s, u"Legacy entry"_s);
}

QString AuditEntry::formattedTime() const
{
    const QLocale locale;
    return locale.toString(timestamp.toLocalTime().time(), mediumTimeFormat(locale));
}

QJsonObject AuditEntry::toJson() const
{
    QJsonObject object{
        {kId, id.toString(QUuid::WithoutBraces).toUpper()},
        {kTimestamp, double(timestamp.toMSecsSinceEpoch() - epochMs) / 1000.0},
        {kEntityId, entityId},
        {kEntityName, entityName},
        {kAction, action},
        {kWasBiometric, wasBiometric},
    };
    if (outcome)
        object.insert(kOutcome, *outcome);
    if (authenticated)
        object.insert(kAuthenticated, *authenticated);
    return object;
}

std::optional<AuditEntry> AuditEntry::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();

    const std::optional<QUuid> id = uuid(object.value(kId));
    const QJsonValue timestamp = object.value(kTimestamp);
    const QJsonValue entityId = object.value(kEntityId);
    const QJsonValue entityName = object.value(kEntityName);
    const QJsonValue action = object.value(kAction);
    const QJsonValue wasBiometric = object.value(kWasBiometric);
    if (!id || !timestamp.isDouble() || !entityId.isString() || !entityName.isString() || !action.isString() ||
        !wasBiometric.isBool())
        return std::nullopt;
    // Far beyond any real date; QDateTime would not hold it.
    const double seconds = timestamp.toDouble();
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e12)
        return std::nullopt;

    AuditEntry entry{
        .id = *id,
        .timestamp = QDateTime::fromMSecsSinceEpoch(epochMs + std::llround(seconds * 1000.0), Qt::UTC),
        .entityId = entityId.toString(),
        .entityName = entityName.toString(),
        .action = action.toString(),
        .wasBiometric = wasBiometric.toBool(),
    };

    const QJsonValue outcome = object.value(kOutcome);
    if (outcome.isString())
        entry.outcome = outcome.toString();
    else if (!outcome.isUndefined() && !outcome.isNull())
        return std::nullopt;

    const QJsonValue authenticated = object.value(kAuthenticated);
    if (authenticated.isBool())
        entry.authenticated = authenticated.toBool();
    else if (!authenticated.isUndefined() && !authenticated.isNull())
        return std::nullopt;
    return entry;
}
