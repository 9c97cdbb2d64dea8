// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/UpdateTrust.h"

#include "update/Ed25519.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Checks the feed's public key and builds the text that a release signature covers. message tests
// each field against its full pattern before joining them one per line, so no field can bring in a
// line feed and pose as two.
bool matchesWhole(const QString &text, const QString &pattern)
{
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return expression.match(text).hasMatch();
}

} // namespace

namespace UpdateTrust {

// Accepts an empty optional, so the result of a failed Base64 decoding can be passed straight in.
std::optional<QByteArray> publicKey(const std::optional<QByteArray> &bytes)
{
    if (!bytes || !Ed25519::isPublicKey(*bytes))
        return std::nullopt;
    return *bytes;
}

bool isConfigured(const UpdateSettings &settings)
{
    return publicKey(Ed25519::decodeStrictBase64(settings.feedKeyBase64)).has_value();
}

// Stricter than the feed parser: exactly three numbers are needed, so "1.2" can be read from the
// feed but gets no message here.
UpdateResult<QByteArray> message(const QString &app, const QString &version, const QString &name,
                                 const std::optional<QString> &sha256, std::optional<qint64> size)
{
    // [0-9a-z] and the others are spelt out: the classes must stay ASCII.
    if (!matchesWhole(app, u"[a-z0-9-]+"_s) || !matchesWhole(version, u"[0-9]+\\.[0-9]+\\.[0-9]+"_s) ||
        !matchesWhole(name, u"[A-Za-z0-9._-]+"_s) || !sha256 || !matchesWhole(*sha256, u"[0-9a-f]{64}"_s) || !size ||
        *size <= 0)
        return AppUpdaterError::invalidUpdateSignature();
    // Field order, the decimal size and the final line feed are all part of the signed bytes;
    // changing one makes existing signatures fail.
    const QString text = QString::fromLatin1(messageHeader) + u'\n' + app + u'\n' + version + u'\n' + name + u'\n' +
                         *sha256 + u'\n' + QString::number(*size) + u'\n';
    return text.toUtf8();
}

} // namespace UpdateTrust
