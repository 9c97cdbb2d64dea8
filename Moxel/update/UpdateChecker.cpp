// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "update/UpdateChecker.h"

#include "model/AppInfo.h"
#include "update/UpdateNetwork.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Fetches the release feed over https, turns its JSON into a ReleaseInfo and orders dotted version
// numbers. A fetch is a heap object that owns itself: it gathers the body under a byte cap, passes
// it to parseRelease, and ends through finish, which queues the callback and schedules the
// object's deletion. parseRelease refuses a document with a wrong schema, app or version, while an
// unusable asset only leaves fields of the release unset. isNewer compares what trimmedVersion and
// components make of the two strings.
bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// A JSON number that is a whole value within the signed 64-bit range.
std::optional<qint64> integral(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The bounds lie just inside the 64-bit range (about 9.22e18), because converting a double
    // beyond it is undefined. 1.5 fails the floor test, 1e19 the upper bound.
    if (!std::isfinite(number) || number != std::floor(number) || number < -9.2e18 || number > 9.2e18)
        return std::nullopt;
    return qint64(number);
}

// A missing key and a value of another type both give nothing; an empty string is still a string.
std::optional<QString> text(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// An element that is not an object voids the whole list, even after a matching asset, hence the
// separate first pass. The first match wins, and an empty object means there is none.
QJsonObject chosenAsset(const QJsonValue &assets)
{
    if (!assets.isArray())
        return {};
    const QJsonArray list = assets.toArray();
    for (const QJsonValue &element : list) {
        if (!element.isObject())
            return {};
    }
    for (const QJsonValue &element : list) {
        const QJsonObject asset = element.toObject();
        if (text(asset, "name"_L1) == QString::fromLatin1(UpdateChecker::assetName) &&
            text(asset, "platform"_L1) == QString::fromLatin1(UpdateChecker::assetPlatform))
            return asset;
    }
    return {};
}

bool parsesAsURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.isRelative();
}

// One fetch of the feed: its own network manager, the cap counted while the
// body arrives, and one timer for the whole exchange.
class FeedFetch : public QObject
{
public:
    FeedFetch(const UpdateSettings &settings, QObject *context, std::function<void(std::optional<ReleaseInfo>)> done)
        : m_baseURL(settings.baseURL), m_context(context), m_done(std::move(done)),
          m_manager(UpdateNetwork::makeManager())
    {
        const QUrl url(settings.latestReleaseURL(), QUrl::StrictMode);
        // The scheme is tested before a request exists, so a plain http feed is never contacted.
        if (!url.isValid() || url.scheme() != u"https"_s) {
            // Posted to the event loop, so that a refused address ends after the constructor has
            // returned, as a network failure does.
            QTimer::singleShot(0, this, [this] { finish(std::nullopt); });
            return;
        }
        m_reply = m_manager->get(UpdateNetwork::makeRequest(url, settings, "application/json"));
        connect(m_reply, &QNetworkReply::readyRead, this, &FeedFetch::read);
        connect(m_reply, &QNetworkReply::finished, this, &FeedFetch::replyFinished);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { finish(std::nullopt); });
        // Started once and not restarted by arriving data, so a body that trickles in cannot
        // stretch the fetch.
        m_timer.start(settings.feedTimeout);
    }

private:
    void read()
    {
        if (!m_reply)
            return;
        // Asks for at most one byte past the cap: 262,144 bytes pass, and byte 262,145 is enough
        // to refuse the feed.
        m_body += m_reply->read(UpdateChecker::maxFeedBytes + 1 - m_body.size());
        if (m_body.size() > UpdateChecker::maxFeedBytes)
            finish(std::nullopt);
    }

    void replyFinished()
    {
        if (!m_reply)
            return;
        // Takes what is still buffered. This can pass the cap and call finish, which clears
        // m_reply, so the pointer is tested again below.
        read();
        if (!m_reply)
            return;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A 204 or an unfollowed 302 finishes without a network error, so the status needs its own
        // test.
        if (m_reply->error() != QNetworkReply::NoError || status != 200) {
            finish(std::nullopt);
            return;
        }
        finish(UpdateChecker::parseRelease(m_body, m_baseURL));
    }

    void finish(std::optional<ReleaseInfo> release)
    {
        m_timer.stop();
        if (m_reply) {
            // Clearing the member and cutting the signals first keeps a late readyRead or finished
            // from entering this object again.
            QNetworkReply *reply = std::exchange(m_reply, nullptr);
            reply->disconnect(this);
            UpdateNetwork::discardLater(reply);
        }
        auto done = std::move(m_done);
        QPointer<QObject> context = m_context;
        deleteLater();
        if (done && context)
            QMetaObject::invokeMethod(
                context, [done = std::move(done), release = std::move(release)] { done(release); },
                Qt::QueuedConnection);
    }

    QString m_baseURL;
    QPointer<QObject> m_context;
    std::function<void(std::optional<ReleaseInfo>)> m_done;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    // Null until the request is sent and again after finish; read and replyFinished stop when they
    // find it null.
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QTimer m_timer;
};

} // namespace

namespace UpdateChecker {

void fetchLatestRelease(const UpdateSettings &settings, QObject *context,
                        std::function<void(std::optional<ReleaseInfo>)> done)
{
    // Nobody keeps the pointer: finish deletes the object, which takes a running event loop on
    // this thread.
    new FeedFetch(settings, context, std::move(done));
}

QString trimmedVersion(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text.at(begin)))
        ++begin;
    while (end > begin && isHorizontalSpace(text.at(end - 1)))
        --end;
    // White space is not trimmed again after the letters: "v 1.2" becomes " 1.2", which components
    // refuses.
    while (begin < end && (text.at(begin) == u'v' || text.at(begin) == u'V'))
        ++begin;
    while (end > begin && (text.at(end - 1) == u'v' || text.at(end - 1) == u'V'))
        --end;
    return text.mid(begin, end - begin);
}

QList<qint64> components(const QString &version)
{
    QList<qint64> numbers;
    // Empty pieces are skipped, so "1..2" reads as 1 and 2, and an empty text gives an empty list.
    const QStringList pieces = version.split(u'.', Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        // One leading sign is accepted, so "-1" counts as a number, but a sign alone voids the
        // whole version.
        qsizetype digitsFrom = (piece.startsWith(u'+') || piece.startsWith(u'-')) ? 1 : 0;
        if (digitsFrom == piece.size())
            return {};
        for (qsizetype i = digitsFrom; i < piece.size(); ++i) {
            if (piece.at(i) < u'0' || piece.at(i) > u'9')
                return {};
        }
        bool ok = false;
        // The piece is known to be ASCII digits by now, so a failure here means the number does
        // not fit 64 bits.
        const qint64 value = piece.toLongLong(&ok, 10);
        if (!ok)
            return {};
        numbers.append(value);
    }
    return numbers;
}

bool isNewer(const QString &candidate, const QString &installed)
{
    const QList<qint64> mine = components(trimmedVersion(installed));
    if (mine.isEmpty())
        return false;
    const QList<qint64> theirs = components(trimmedVersion(candidate));
    const qsizetype length = std::max(mine.size(), theirs.size());
    for (qsizetype i = 0; i < length; ++i) {
        // Missing pieces count as zero, so "1.2" equals "1.2.0". For 1.10.0 against 1.9.3 the
        // second piece decides, 10 over 9, where comparing text would say the opposite.
        const qint64 a = theirs.value(i, 0);
        const qint64 b = mine.value(i, 0);
        if (a != b)
            return a > b;
    }
    return false;
}

std::optional<ReleaseInfo> parseRelease(const QByteArray &data, const QString &baseURL)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject feed = document.object();

    // A missing or fractional schema is an empty optional, which equals no number and is refused
    // too.
    if (integral(feed.value("schema"_L1)) != schema)
        return std::nullopt;
    if (text(feed, "app"_L1) != QString::fromLatin1(AppInfo::updateAppID))
        return std::nullopt;
    const std::optional<QString> version = text(feed, "version"_L1);
    if (!version)
        return std::nullopt;

    ReleaseInfo release;
    release.version = trimmedVersion(*version);
    if (components(release.version).isEmpty())
        return std::nullopt;

    const std::optional<QString> page = text(feed, "page_url"_L1);
    // A page outside the base address, or one that does not parse, is replaced by the base
    // address; it does not fail the release.
    release.url = page && page->startsWith(baseURL) && parsesAsURL(*page) ? *page : baseURL;
    release.body = text(feed, "notes"_L1).value_or(QString());

    const QJsonObject asset = chosenAsset(feed.value("assets"_L1));
    // Each asset field is filled on its own: a missing or mistyped one stays unset, and the
    // release is still returned.
    if (!asset.isEmpty()) {
        if (const std::optional<QString> url = text(asset, "url"_L1); url && parsesAsURL(*url))
            release.downloadURL = *url;
        release.assetSize = integral(asset.value("size"_L1));
        release.sha256 = text(asset, "sha256"_L1);
        release.signature = text(asset, "signature"_L1);
    }
    release.assetName = QString::fromLatin1(assetName);
    return release;
}

} // namespace UpdateChecker
