// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/hooks/PortalHotKey.h"

#include "shell/ShellLogging.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString shortcutsInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;
const QString requestInterface = u"org.freedesktop.portal.Request"_s;
const QString sessionInterface = u"org.freedesktop.portal.Session"_s;

// a(sa{sv}): the shortcuts to bind, each an id and its options.
struct PortalShortcut {
    QString id;
    QVariantMap options;
};
using PortalShortcutList = QList<PortalShortcut>;

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

// The Request object the portal will answer on, as its documentation
// derives it from our unique name and the token.
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(sender, token);
}

// A helper object per request: it hears the one Response and goes away.
class RequestListener : public QObject
{
    Q_OBJECT

public:
    RequestListener(std::function<void(uint, const QVariantMap &)> handler, QObject *parent)
        : QObject(parent), m_handler(std::move(handler))
    { }

public Q_SLOTS:
    void onResponse(uint response, const QVariantMap &results)
    {
        if (m_done)
            return;
        m_done = true;
        m_handler(response, results);
        deleteLater();
    }

private:
    std::function<void(uint, const QVariantMap &)> m_handler;
    bool m_done = false;
};

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

PortalHotKey::PortalHotKey(QDBusConnection bus, QObject *parent) : GlobalHotKey(parent), m_bus(std::move(bus))
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
    // Connecting by signature looks the argument types up by name, which
    // works only once they are registered with the meta-type system.
    qRegisterMetaType<QDBusObjectPath>();
    // Slot signatures are written normalised, as Qt looks them up.
    // clang-format off
    if (!m_bus.connect(portalService, portalPath, shortcutsInterface, u"Activated"_s, this,
                       SLOT(onActivated(QDBusObjectPath,QString,qulonglong,QVariantMap))))
        qCWarning(lcShell) << "Cannot listen to the desktop portal's shortcut activations";
    // clang-format on
}

PortalHotKey::~PortalHotKey()
{
    closeSession();
}

void PortalHotKey::registerKey()
{
    unregisterKey();
    const quint64 generation = ++m_generation;
    if (!m_bus.isConnected()) {
        fail(generation);
        return;
    }
    const QString token = u"moxel%1"_s.arg(++m_tokenCounter);
    const QVariantMap options{{u"handle_token"_s, token}, {u"session_handle_token"_s, u"moxel_hotkey"_s}};
    callWithRequest(u"CreateSession"_s, {options}, token,
                    [this, generation](uint response, const QVariantMap &results) {
                        if (generation != m_generation)
                            return;
                        if (response != 0) {
                            fail(generation);
                            return;
                        }
                        m_sessionPath = results.value(u"session_handle"_s).toString();
                        bindShortcut();
                    });
}

void PortalHotKey::bindShortcut()
{
    const quint64 generation = m_generation;
    const PortalShortcutList shortcuts{
        {QString::fromLatin1(shortcutId),
         {{u"description"_s, u"Open or close the Moxel popover"_s}, {u"preferred_trigger"_s, u"ALT+LOGO+h"_s}}}};
    const QString token = u"moxel%1"_s.arg(++m_tokenCounter);
    const QVariantMap options{{u"handle_token"_s, token}};
    callWithRequest(
        u"BindShortcuts"_s,
        {QVariant::fromValue(QDBusObjectPath(m_sessionPath)), QVariant::fromValue(shortcuts), QString(), options},
        token, [this, generation](uint response, const QVariantMap &results) {
            if (generation != m_generation)
                return;
            PortalShortcutList bound;
            if (response == 0)
                results.value(u"shortcuts"_s).value<QDBusArgument>() >> bound;
            const bool ours = std::ranges::any_of(
                bound, [](const PortalShortcut &shortcut) { return shortcut.id == QLatin1String(shortcutId); });
            if (!ours) {
                fail(generation);
                return;
            }
            m_registered = true;
            Q_EMIT registered();
        });
}

void PortalHotKey::callWithRequest(const QString &method, const QList<QVariant> &arguments, const QString &token,
                                   ResponseHandler handler)
{
    // Listen before calling, so a fast Response is not missed.
    auto *listener = new RequestListener(handler, this);
    // clang-format off
    m_bus.connect(portalService, requestPath(m_bus, token), requestInterface, u"Response"_s, listener,
                  SLOT(onResponse(uint,QVariantMap)));
    // clang-format on

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(arguments);
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, listener, [listener](QDBusPendingCallWatcher *reply) {
        reply->deleteLater();
        if (reply->isError()) {
            qCInfo(lcShell).noquote() << "Desktop portal global shortcuts unavailable:" << reply->error().name();
            listener->onResponse(2, {});
        }
    });
}

void PortalHotKey::fail(quint64 generation)
{
    if (generation != m_generation)
        return;
    closeSession();
    // The portal says no more than that it did not bind the shortcut: this
    // desktop does not offer it, whatever else holds the keys.
    Q_EMIT registrationFailed(Failure::Unsupported);
}

void PortalHotKey::unregisterKey()
{
    ++m_generation;
    closeSession();
}

void PortalHotKey::closeSession()
{
    m_registered = false;
    if (m_sessionPath.isEmpty() || !m_bus.isConnected())
        return;
    m_bus.asyncCall(QDBusMessage::createMethodCall(portalService, m_sessionPath, sessionInterface, u"Close"_s));
    m_sessionPath.clear();
}

void PortalHotKey::onActivated(const QDBusObjectPath &session, const QString &shortcut, qulonglong, const QVariantMap &)
{
    if (m_registered && session.path() == m_sessionPath && shortcut == QLatin1String(shortcutId))
        Q_EMIT activated();
}

#include "PortalHotKey.moc"
