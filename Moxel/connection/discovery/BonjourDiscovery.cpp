// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/discovery/BonjourDiscovery.h"

#include "connection/ConnectionLogging.h"

#include "connection/discovery/AvahiDiscoveryBackend.h"
#include "model/L10n.h"
#include "model/LocalizedOrder.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kServiceType = u"_home-assistant._tcp"_s;
const QString kDomain = u"local"_s;

// A DNS-SD instance name is one DNS label.
constexpr qsizetype kMaxNameBytes = 63;
// The longest DNS name in text form, with a trailing dot.
constexpr qsizetype kMaxHostBytes = 254;
// The largest TXT record DNS-SD allows (RFC 6763, section 6.2), counting each
// string's length byte.
constexpr qsizetype kMaxTxtRecordBytes = 8900;

// Text announced on the network is used only when it is well-formed UTF-8;
// nothing is replaced or dropped on the way.
std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The name is shown to the user as it was announced, so it must at least be
// a single line of real text.
std::optional<QString> acceptableName(const QByteArray &raw)
{
    if (raw.size() > kMaxNameBytes)
        return std::nullopt;
    std::optional<QString> name = strictUtf8(raw);
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    const bool hasControl =
        std::any_of(name->cbegin(), name->cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (hasControl)
        return std::nullopt;
    return name;
}

qsizetype txtRecordBytes(const QList<QByteArray> &txtRecord)
{
    qsizetype total = 0;
    for (const QByteArray &entry : txtRecord)
        total += entry.size() + 1;
    return total;
}

// The server announces its own idea of its address under "base_url". Only its
// scheme is taken, and only when the text is a URL whose scheme is written
// exactly "https": the host and port always come from the resolution. The
// first "base_url" string counts (RFC 6763, section 6.4).
bool announcesHttps(const QList<QByteArray> &txtRecord)
{
    for (const QByteArray &entry : txtRecord) {
        const qsizetype equals = entry.indexOf('=');
        if ((equals < 0 ? entry : entry.first(equals)) != QByteArrayView("base_url"))
            continue;
        if (equals < 0)
            return false;
        const std::optional<QString> text = strictUtf8(entry.sliced(equals + 1));
        if (!text || !QUrl(*text, QUrl::StrictMode).isValid())
            return false;
        // QUrl lower-cases the scheme it parses, so the raw text decides.
        return text->startsWith("https:"_L1);
    }
    return false;
}

// The address is put together from parts that each passed QUrl's strict
// checks; announced text is never pasted into it.
std::optional<DiscoveredServer> serverFrom(const ResolvedService &service)
{
    const std::optional<QString> name = acceptableName(service.name);
    if (!name)
        return std::nullopt;
    if (service.port < 1 || service.port > 65535)
        return std::nullopt;
    if (service.hostName.isEmpty() || service.hostName.size() > kMaxHostBytes)
        return std::nullopt;
    const std::optional<QString> host = strictUtf8(service.hostName);
    if (!host)
        return std::nullopt;
    if (txtRecordBytes(service.txtRecord) > kMaxTxtRecordBytes)
        return std::nullopt;

    QUrl url;
    url.setScheme(announcesHttps(service.txtRecord) ? u"https"_s : u"http"_s);
    url.setHost(*host, QUrl::StrictMode);
    // A rejected host leaves the host empty.
    if (url.host().isEmpty())
        return std::nullopt;
    url.setPort(service.port);
    if (!url.isValid())
        return std::nullopt;
    // Fully encoded: an international host is shown and used in its ASCII
    // form, which cannot pose as another name.
    return DiscoveredServer{*name, url.toString(QUrl::FullyEncoded)};
}

void startQtTimer(std::chrono::milliseconds delay, QObject *context, std::function<void()> action)
{
    QTimer::singleShot(delay, context, std::move(action));
}

} // namespace

BonjourDiscovery::BonjourDiscovery(std::unique_ptr<DiscoveryBackend> backend, TimerStarter startTimer, QObject *parent)
    : QObject(parent), m_backend(std::move(backend)),
      m_startTimer(startTimer ? std::move(startTimer) : TimerStarter(startQtTimer))
{
    Q_ASSERT(m_backend);
    connect(m_backend.get(), &DiscoveryBackend::serviceFound, this, &BonjourDiscovery::onServiceFound);
    connect(m_backend.get(), &DiscoveryBackend::serviceRemoved, this, &BonjourDiscovery::onServiceRemoved);
    connect(m_backend.get(), &DiscoveryBackend::serviceResolved, this, &BonjourDiscovery::onServiceResolved);
    connect(m_backend.get(), &DiscoveryBackend::browseFailed, this, &BonjourDiscovery::onBrowseFailed);
}

BonjourDiscovery::~BonjourDiscovery()
{
    // Nothing may reach this object while the backend winds down.
    m_backend->disconnect(this);
    if (m_hasSearch)
        m_backend->stopBrowsing();
}

BonjourDiscovery *BonjourDiscovery::shared()
{
    static QPointer<BonjourDiscovery> instance;
    Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!instance)
        instance = new BonjourDiscovery(std::make_unique<AvahiDiscoveryBackend>(), {}, QCoreApplication::instance());
    return instance;
}

void BonjourDiscovery::startBrowsing()
{
    if (m_hasSearch)
        return;
    m_hasSearch = true;
    m_reportedFlood = false;
    ++m_generation;
    setSearching(true);
    setSearchFailed(false);
    // A search that cannot start reports back before this returns.
    m_backend->startBrowsing(kServiceType, kDomain);
}

void BonjourDiscovery::stopBrowsing()
{
    if (m_hasSearch) {
        m_hasSearch = false;
        m_backend->stopBrowsing();
    }
    ++m_generation;
    m_services.clear();
    m_resolved.clear();
    publish();
    setSearching(false);
}

void BonjourDiscovery::onServiceFound(ServiceId id)
{
    if (!m_hasSearch || m_services.contains(id))
        return;
    if (m_services.size() >= maxTrackedServices) {
        if (!m_reportedFlood)
            qCWarning(lcConnection) << "Ignoring further announced servers: already tracking" << maxTrackedServices;
        m_reportedFlood = true;
        return;
    }
    m_services.append(id);
    m_backend->resolve(id);
    // Whatever the resolution has given by then stays listed; it just stops
    // looking for more.
    m_startTimer(resolveTimeout, this, [this, id, generation = m_generation] {
        if (generation == m_generation && m_services.contains(id))
            m_backend->cancelResolve(id);
    });
}

void BonjourDiscovery::onServiceRemoved(ServiceId id)
{
    if (!m_services.contains(id))
        return;
    m_backend->cancelResolve(id);
    m_resolved.remove(id);
    m_services.removeAll(id);
    publish();
}

void BonjourDiscovery::onServiceResolved(ServiceId id, const ResolvedService &service)
{
    // Also drops a resolution that arrives after a stop.
    if (!m_services.contains(id))
        return;
    const std::optional<DiscoveredServer> server = serverFrom(service);
    if (!server) {
        qCDebug(lcConnection) << "Ignoring an announced server with an unusable name, host, port or TXT record";
        return;
    }
    m_resolved.insert(id, *server);
    publish();
}

void BonjourDiscovery::onBrowseFailed()
{
    if (!m_hasSearch || !m_isSearching)
        return;
    setSearching(false);
    setSearchFailed(true);
}

void BonjourDiscovery::publish()
{
    QList<DiscoveredServer> servers;
    for (const ServiceId id : std::as_const(m_services)) {
        const auto it = m_resolved.constFind(id);
        if (it != m_resolved.cend() && !servers.contains(*it))
            servers.append(*it);
    }
    // Listed as names are everywhere else: "Server 2" before "Server 10".
    const LocalizedOrder order;
    std::stable_sort(servers.begin(), servers.end(), [&order](const DiscoveredServer &a, const DiscoveredServer &b) {
        return order.lessThan(a.name, b.name);
    });
    if (servers == m_discoveredServers)
        return;
    m_discoveredServers = std::move(servers);
    Q_EMIT discoveredServersChanged();
}

void BonjourDiscovery::setSearching(bool searching)
{
    if (m_isSearching == searching)
        return;
    m_isSearching = searching;
    Q_EMIT isSearchingChanged();
}

QString BonjourDiscovery::errorMessage() const
{
    if (!m_searchFailed)
        return {};
    return L10n::t(u"Não foi possível buscar na rede local. Informe a URL manualmente."_s,
                   u"Couldn't search the local network. Enter the URL manually."_s);
}

void BonjourDiscovery::setSearchFailed(bool failed)
{
    if (m_searchFailed == failed)
        return;
    m_searchFailed = failed;
    Q_EMIT errorMessageChanged();
}
