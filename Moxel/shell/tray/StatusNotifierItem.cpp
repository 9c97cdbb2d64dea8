// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/tray/StatusNotifierItem.h"

#include "shell/ShellLogging.h"
#include "shell/tray/TrayIconRenderer.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

using namespace Qt::Literals::StringLiterals;

namespace {

// Puts the tray item and its menu on the session bus and reports whether a host shows them.
// start() exports the objects, takes a bus name and makes the first registration; from then on bus
// signals and asynchronous replies drive the state, from registerWithWatcher() through
// registrationFinished() and checkHost() to setAvailable(). m_registering allows one registration
// call at a time, and m_generation discards host answers requested before a newer registration.
// Apart from that, setAppearance() stores what the D-Bus properties return and signals the
// differences.
const QString watcherPath = u"/StatusNotifierWatcher"_s;
const QString watcherInterface = u"org.kde.StatusNotifierWatcher"_s;

} // namespace

StatusNotifierItem::StatusNotifierItem(DBusMenuExporter::Provider menuProvider, QObject *parent)
    : QObject(parent), m_bus(QString()), m_menu(std::move(menuProvider))
{
    // QtDBus can marshal custom types such as SniToolTip only once they are registered, so this
    // has to precede the export in start().
    registerDBusTrayTypes();
}

StatusNotifierItem::~StatusNotifierItem()
{
    // m_started is set only once start() has found a connected bus; before that there is nothing
    // to withdraw.
    if (m_started && m_bus.isConnected()) {
        m_bus.unregisterObject(QString::fromLatin1(itemPath));
        m_bus.unregisterObject(QString::fromLatin1(menuPath));
        m_bus.unregisterService(m_serviceName);
    }
}

void StatusNotifierItem::start(QDBusConnection bus)
{
    if (m_started)
        return;
    m_bus = bus;
    if (!m_bus.isConnected()) {
        qCInfo(lcShell) << "No session bus: the tray item cannot be a StatusNotifierItem";
        // No watcher will ever answer here, so the question is settled without a signal: callers
        // must read hasWatcherAnswer() after start(). m_started stays false, which lets a later
        // start() try another bus.
        m_answered = true;
        return;
    }
    m_started = true;

    // Both objects are exported before the name is taken, so whoever sees the name can already
    // query them.
    const bool published =
        m_bus.registerObject(QString::fromLatin1(itemPath), this,
                             QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals |
                                 QDBusConnection::ExportAllProperties) &&
        m_menu.registerOn(m_bus, QString::fromLatin1(menuPath));
    // Process 4242 asks for "org.kde.StatusNotifierItem-4242-1".
    m_serviceName = u"org.kde.StatusNotifierItem-%1-1"_s.arg(QCoreApplication::applicationPid());
    if (!published || !m_bus.registerService(m_serviceName)) {
        qCWarning(lcShell) << "Could not publish the StatusNotifierItem on the session bus";
        m_answered = true;
        return;
    }

    // Set up before the first registration so that no change of owner is missed in between. It
    // reports changes only, not the present owner, so m_watcherOwner stays empty until the first
    // change.
    m_watcher = new QDBusServiceWatcher(QString::fromLatin1(watcherService), m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) { watcherOwnerChanged(newOwner); });
    // QtDBus finds the slot by its text: a misspelt or renamed slot still compiles, but the
    // connection fails at run time.
    m_bus.connect(QString::fromLatin1(watcherService), watcherPath, watcherInterface, u"StatusNotifierHostRegistered"_s,
                  this, SLOT(onHostRegistered()));
    m_bus.connect(QString::fromLatin1(watcherService), watcherPath, watcherInterface,
                  u"StatusNotifierHostUnregistered"_s, this, SLOT(onHostUnregistered()));
    // Called even when no watcher may be running: the error reply then leads to
    // setAvailable(false), which gives the first answer.
    registerWithWatcher();
}

// A watcher that appears often announces its host in the same moment; both
// news lead here, and a watcher may list an item once for every call, so
// the item registers once with each watcher that appears.
void StatusNotifierItem::watcherOwnerChanged(const QString &newOwner)
{
    m_watcherOwner = newOwner;
    // The watcher has left the bus. Forgetting who took the item makes the next watcher get a
    // registration of its own.
    if (newOwner.isEmpty()) {
        m_registeredWith.clear();
        setAvailable(false);
        return;
    }
    // The names are equal when our own call started the watcher and its reply arrived before this
    // news.
    if (newOwner != m_registeredWith)
        registerWithWatcher();
}

void StatusNotifierItem::registerWithWatcher()
{
    // The call on its way may have reached an earlier watcher, or started
    // this one: its answer tells which, and decides whether to call again.
    if (m_registering)
        return;
    m_registering = true;
    // Outdates host checks still on their way: one sent at generation 3 is ignored once this makes
    // it 4.
    const quint64 generation = ++m_generation;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(watcherService), watcherPath,
                                                       watcherInterface, u"RegisterStatusNotifierItem"_s);
    call << m_serviceName;
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, watcherTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *reply) {
        reply->deleteLater();
        if (generation == m_generation)
            registrationFinished(reply->reply());
    });
}

void StatusNotifierItem::registrationFinished(const QDBusMessage &reply)
{
    // Cleared first, or the repeated registerWithWatcher() below would return at once.
    m_registering = false;
    const bool accepted = reply.type() == QDBusMessage::ReplyMessage;
    // A reply comes from the watcher's unique name.
    m_registeredWith = accepted ? reply.service() : QString();
    // For example, ":1.7" answered but ":1.9" owns the name now. An empty owner means no change
    // was heard of, so there is nothing to compare.
    if (!m_watcherOwner.isEmpty() && m_watcherOwner != m_registeredWith) {
        // Another watcher took the name while the call was on its way.
        registerWithWatcher();
        return;
    }
    if (!accepted) {
        setAvailable(false);
        return;
    }
    checkHost();
}

// A watcher without a host shows nothing: the fallback has to stand in.
void StatusNotifierItem::checkHost()
{
    // Remembered but not raised, since a check starts no new registration.
    const quint64 generation = m_generation;
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(watcherService), watcherPath,
                                                      u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << watcherInterface << u"IsStatusNotifierHostRegistered"_s;
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(get, watcherTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        if (generation != m_generation)
            return;
        QDBusPendingReply<QDBusVariant> reply = *call;
        // An error, a timeout or a value of the wrong type counts as no host.
        setAvailable(!reply.isError() && reply.value().variant().toBool());
    });
}

void StatusNotifierItem::onHostRegistered()
{
    // A registration on its way looks for the host once it is answered.
    if (m_registering)
        return;
    // An earlier registration may have failed or timed out; a host appearing is the occasion to
    // try again.
    if (m_registeredWith.isEmpty())
        registerWithWatcher();
    else
        checkHost();
}

void StatusNotifierItem::onHostUnregistered()
{
    // Another host may remain, so the watcher is asked instead of assuming there is none.
    checkHost();
}

void StatusNotifierItem::setAvailable(bool available)
{
    // The first answer is announced even when it is false, the initial value; after that only
    // changes are.
    if (m_answered && m_available == available)
        return;
    m_answered = true;
    m_available = available;
    Q_EMIT availabilityChanged(available);
}

void StatusNotifierItem::setAppearance(const StatusItemAppearance &appearance)
{
    // The new state is stored before any signal goes out, so a property read in response, and
    // label() below, see the new values.
    const StatusItemAppearance old = std::exchange(m_appearance, appearance);
    if (old.icon != appearance.icon)
        Q_EMIT NewIcon();
    if (old.title != appearance.title) {
        Q_EMIT NewTitle();
        Q_EMIT XAyatanaNewLabel(label(), QString());
    }
    // The tooltip is made of the icon name, the state text and the figure, so a change in one of
    // the three alters it.
    if (old.icon != appearance.icon || old.title != appearance.title || old.toolTip != appearance.toolTip)
        Q_EMIT NewToolTip();
}

QString StatusNotifierItem::title() const
{
    // The title is empty or brings its own leading space: " 3" gives "Moxel 3".
    return u"Moxel"_s + m_appearance.title;
}

QString StatusNotifierItem::iconThemePath() const
{
    return TrayIconRenderer::iconThemePath();
}

SniIconPixmapList StatusNotifierItem::iconPixmap() const
{
    return TrayIconRenderer::statusNotifierPixmaps(m_appearance.icon);
}

SniToolTip StatusNotifierItem::toolTip() const
{
    // Some hosts read the tooltip as markup: the texts go out escaped.
    return {m_appearance.iconName(), {}, m_appearance.toolTip.toHtmlEscaped(), label().toHtmlEscaped()};
}

void StatusNotifierItem::Activate(int x, int y)
{
    Q_EMIT activateRequested(x, y);
}

void StatusNotifierItem::SecondaryActivate(int x, int y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
}

void StatusNotifierItem::ContextMenu(int x, int y)
{
    m_menu.refresh();
    Q_EMIT contextMenuRequested(x, y);
}

void StatusNotifierItem::Scroll(int delta, const QString &orientation)
{
    Q_UNUSED(delta)
    Q_UNUSED(orientation)
}
