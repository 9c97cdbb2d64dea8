// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/discovery/AvahiDiscoveryBackend.h"

#include "connection/ConnectionLogging.h"

#include "connection/discovery/QtAvahiPoll.h"

#include <QLoggingCategory>
#include <QTimer>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>

#include <map>

// One search: its own client connection, its browser and the instances the
// browser has announced. Every Avahi callback of the search gets the Search
// as user data and does nothing once the search is no longer active.
struct AvahiDiscoveryBackend::Search {
    // One announcement as the browser reported it. The five identifying fields together are the
    // key, so a server seen on one interface over both IPv4 and IPv6 makes two entries with two
    // ids.
    struct Service {
        AvahiIfIndex interface = AVAHI_IF_UNSPEC;
        AvahiProtocol protocol = AVAHI_PROTO_UNSPEC;
        QByteArray name;
        QByteArray type;
        QByteArray domain;
        // Owned by the search. It stays set after a successful resolution, and a set pointer makes
        // resolve() do nothing until cancelResolve() or a failure clears it.
        AvahiServiceResolver *resolver = nullptr;
    };

    explicit Search(AvahiDiscoveryBackend *owner) : owner(owner) { }

    // The client goes last because avahi_client_free() also frees the browsers and resolvers still
    // attached to it; freeing those afterwards would be a double free.
    ~Search()
    {
        for (auto &[id, service] : services) {
            if (service.resolver)
                avahi_service_resolver_free(service.resolver);
        }
        if (browser)
            avahi_service_browser_free(browser);
        if (client)
            avahi_client_free(client);
    }

    Search(const Search &) = delete;
    Search &operator=(const Search &) = delete;

    // Reports at most one browseFailed() per search, however many errors follow. The flag is set
    // before the signal and the signal comes last, because a receiver that stops the search
    // outside an Avahi callback destroys this object during the emit.
    void fail(const char *what, int error)
    {
        if (failed)
            return;
        failed = true;
        qCWarning(lcConnection) << "Local network search failed:" << what << avahi_strerror(error);
        Q_EMIT owner->browseFailed();
    }

    std::map<ServiceId, Service>::iterator findService(AvahiIfIndex interface, AvahiProtocol protocol, const char *name,
                                                       const char *type, const char *domain)
    {
        for (auto it = services.begin(); it != services.end(); ++it) {
            const Service &s = it->second;
            if (s.interface == interface && s.protocol == protocol && s.name == name && s.type == type &&
                s.domain == domain)
                return it;
        }
        return services.end();
    }

    static void onClientState(AvahiClient *client, AvahiClientState state, void *userdata)
    {
        auto *search = static_cast<Search *>(userdata);
        // Reports during avahi_client_new() (client not stored yet) are about
        // a connection that is just being made; a failure there is its result.
        if (!search->active || !search->client || state != AVAHI_CLIENT_FAILURE)
            return;
        search->fail("the daemon connection broke", avahi_client_errno(client));
    }

    static void onBrowse(AvahiServiceBrowser *browser, AvahiIfIndex interface, AvahiProtocol protocol,
                         AvahiBrowserEvent event, const char *name, const char *type, const char *domain,
                         AvahiLookupResultFlags, void *userdata)
    {
        auto *search = static_cast<Search *>(userdata);
        if (!search->active)
            return;
        switch (event) {
        case AVAHI_BROWSER_NEW: {
            // An instance that is already known keeps its id, so a repeated announcement causes no
            // second serviceFound().
            if (!name || !type || !domain ||
                search->findService(interface, protocol, name, type, domain) != search->services.end())
                return;
            // The counter belongs to the backend, not to the search: if one search used ids 1 to
            // 3, the next starts at 4, and a late call with an old id finds nothing.
            const ServiceId id = search->owner->m_nextId++;
            // Stored before the signal, because the receiver may call resolve(id) from its slot
            // and that looks the entry up here.
            search->services.emplace(id, Service{interface, protocol, name, type, domain, nullptr});
            Q_EMIT search->owner->serviceFound(id);
            return;
        }
        case AVAHI_BROWSER_REMOVE: {
            if (!name || !type || !domain)
                return;
            const auto it = search->findService(interface, protocol, name, type, domain);
            if (it == search->services.end())
                return;
            const ServiceId id = it->first;
            // The resolver and the entry are gone before the signal is sent, so a
            // cancelResolve(id) from the receiver's slot finds no entry and returns. The id is
            // copied first because erasing invalidates the iterator.
            if (it->second.resolver)
                avahi_service_resolver_free(it->second.resolver);
            search->services.erase(it);
            Q_EMIT search->owner->serviceRemoved(id);
            return;
        }
        case AVAHI_BROWSER_FAILURE:
            search->fail("browsing", avahi_client_errno(avahi_service_browser_get_client(browser)));
            return;
        // These only mark how far the first listing has come; the browser keeps running and can
        // still report arrivals and departures.
        case AVAHI_BROWSER_CACHE_EXHAUSTED:
        case AVAHI_BROWSER_ALL_FOR_NOW:
            return;
        }
    }

    static void onResolve(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                          const char *name, const char *, const char *, const char *hostName, const AvahiAddress *,
                          uint16_t port, AvahiStringList *txt, AvahiLookupResultFlags, void *userdata)
    {
        auto *search = static_cast<Search *>(userdata);
        if (!search->active)
            return;
        // Avahi hands over the resolver but not our id, so the entry is found by comparing
        // pointers.
        auto it = search->services.begin();
        while (it != search->services.end() && it->second.resolver != resolver)
            ++it;
        if (it == search->services.end())
            return;

        if (event == AVAHI_RESOLVER_FAILURE) {
            // Nothing to list; freeing a resolver from its own callback is allowed.
            avahi_service_resolver_free(resolver);
            // Cleared so that the destructor does not free it again and a later resolve() can
            // start a new one.
            it->second.resolver = nullptr;
            return;
        }

        ResolvedService resolved;
        resolved.name = QByteArray(name);
        resolved.hostName = QByteArray(hostName);
        resolved.port = port;
        // Each string is copied with its explicit length, since TXT data may contain zero bytes
        // and Avahi's list is valid only during this callback.
        for (AvahiStringList *entry = txt; entry; entry = avahi_string_list_get_next(entry)) {
            resolved.txtRecord.append(QByteArray(reinterpret_cast<const char *>(avahi_string_list_get_text(entry)),
                                                 qsizetype(avahi_string_list_get_size(entry))));
        }
        // The receiver may cancel this resolver or stop the search; nothing of
        // either is touched after this.
        Q_EMIT search->owner->serviceResolved(it->first, resolved);
    }

    AvahiDiscoveryBackend *owner;
    AvahiClient *client = nullptr;
    AvahiServiceBrowser *browser = nullptr;
    std::map<ServiceId, Service> services;
    // Cleared by stopBrowsing() to silence callbacks. A failed search stays active, so it still
    // tracks removals, but resolve() refuses it.
    bool active = true;
    bool failed = false;
};

AvahiDiscoveryBackend::AvahiDiscoveryBackend(QObject *parent)
    : DiscoveryBackend(parent), m_poll(std::make_unique<QtAvahiPoll>())
{ }

// Frees the searches at once, without the isDispatching() check that stopBrowsing() makes, which
// is why destruction inside a report is ruled out.
AvahiDiscoveryBackend::~AvahiDiscoveryBackend()
{
    m_search.reset();
    m_retired.clear();
}

void AvahiDiscoveryBackend::startBrowsing(const QString &serviceType, const QString &domain)
{
    stopBrowsing();
    // Stored in m_search before connecting, so a receiver that reacts to an immediate
    // browseFailed() with stopBrowsing() finds the search to stop.
    m_search = std::make_unique<Search>(this);
    Search *search = m_search.get();

    int error = 0;
    // Without AVAHI_CLIENT_NO_FAIL among the flags, a missing daemon makes this call fail instead
    // of waiting for one to appear.
    AvahiClient *client = avahi_client_new(m_poll->api(), AvahiClientFlags(0), &Search::onClientState, search, &error);
    if (!client) {
        // Typically no daemon, or no system bus at all.
        search->fail("connecting to the Avahi daemon", error);
        return;
    }
    // From here on onClientState() acts on failures; before this the null client made it ignore
    // them.
    search->client = client;

    search->browser =
        avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, serviceType.toUtf8().constData(),
                                  domain.toUtf8().constData(), AvahiLookupFlags(0), &Search::onBrowse, search);
    if (!search->browser)
        search->fail("starting the browser", avahi_client_errno(client));
}

void AvahiDiscoveryBackend::stopBrowsing()
{
    if (!m_search)
        return;
    // Cleared before the search is handed on, because a retired search still exists for a while
    // and its callbacks must do nothing.
    m_search->active = false;
    if (m_poll->isDispatching())
        retire(std::move(m_search));
    else
        m_search.reset();
}

void AvahiDiscoveryBackend::resolve(ServiceId id)
{
    // The failed check also covers a search whose connection was never made, where the client is
    // null.
    if (!m_search || m_search->failed)
        return;
    const auto it = m_search->services.find(id);
    if (it == m_search->services.end() || it->second.resolver)
        return;
    Search::Service &service = it->second;
    service.resolver = avahi_service_resolver_new(
        m_search->client, service.interface, service.protocol, service.name.constData(), service.type.constData(),
        service.domain.constData(), AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), &Search::onResolve, m_search.get());
    // Only logged: the entry stays with a null resolver, so the service remains known and
    // resolve() may be called for it again.
    if (!service.resolver)
        qCDebug(lcConnection) << "Could not start a resolver:" << avahi_strerror(avahi_client_errno(m_search->client));
}

// Ends only the resolution; the entry stays, so the service's removal is still reported later.
void AvahiDiscoveryBackend::cancelResolve(ServiceId id)
{
    if (!m_search)
        return;
    const auto it = m_search->services.find(id);
    if (it == m_search->services.end() || !it->second.resolver)
        return;
    avahi_service_resolver_free(it->second.resolver);
    it->second.resolver = nullptr;
}

void AvahiDiscoveryBackend::retire(std::unique_ptr<Search> search)
{
    m_retired.push_back(std::move(search));
    QTimer::singleShot(0, this, &AvahiDiscoveryBackend::freeRetired);
}

// Can run while an Avahi callback is still on the stack, if that callback entered a nested event
// loop; it then tries again on a later pass. When several searches were retired, the first
// successful run frees them all and the remaining timers find an empty list.
void AvahiDiscoveryBackend::freeRetired()
{
    if (m_poll->isDispatching()) {
        QTimer::singleShot(0, this, &AvahiDiscoveryBackend::freeRetired);
        return;
    }
    m_retired.clear();
}
