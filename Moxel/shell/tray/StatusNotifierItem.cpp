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

const QString watcherPath = u"/StatusNotifierWatcher"_s;
const QString watcherInterface = u"org.kde.StatusNotifierWatcher"_s;

} // namespace

StatusNotifierItem::StatusNotifierItem(DBusMenuExporter::Provider menuProvider, QObject *parent)
    : QObject(parent), m_bus(QString()), m_menu(std::move(menuProvider))
{
    registerDBusTrayTypes();
}

StatusNotifierItem::~StatusNotifierItem()
{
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
        m_answered = true;
        return;
    }
    m_started = true;

    const bool published =
        m_bus.registerObject(QString::fromLatin1(itemPath), this,
                             QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals |
                                 QDBusConnection::ExportAllProperties) &&
        m_menu.registerOn(m_bus, QString::fromLatin1(menuPath));
    m_serviceName = u"org.kde.StatusNotifierItem-%1-1"_s.arg(QCoreApplication::applicationPid());
    if (!published || !m_bus.registerService(m_serviceName)) {
        qCWarning(lcShell) << "Could not publish the StatusNotifierItem on the session bus";
        m_answered = true;
        return;
    }

    m_watcher = new QDBusServiceWatcher(QString::fromLatin1(watcherService), m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                if (newOwner.isEmpty())
                    setAvailable(false);
                else
                    registerWithWatcher();
            });
    m_bus.connect(QString::fromLatin1(watcherService), watcherPath, watcherInterface, u"StatusNotifierHostRegistered"_s,
                  this, SLOT(onHostRegistered()));
    m_bus.connect(QString::fromLatin1(watcherService), watcherPath, watcherInterface,
                  u"StatusNotifierHostUnregistered"_s, this, SLOT(onHostUnregistered()));
    registerWithWatcher();
}

void StatusNotifierItem::registerWithWatcher()
{
    const quint64 generation = ++m_generation;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(watcherService), watcherPath,
                                                       watcherInterface, u"RegisterStatusNotifierItem"_s);
    call << m_serviceName;
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call, watcherTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *reply) {
        reply->deleteLater();
        if (generation != m_generation)
            return;
        if (reply->isError()) {
            setAvailable(false);
            return;
        }
        checkHost();
    });
}

// A watcher without a host shows nothing: the fallback has to stand in.
void StatusNotifierItem::checkHost()
{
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
        setAvailable(!reply.isError() && reply.value().variant().toBool());
    });
}

void StatusNotifierItem::onHostRegistered()
{
    registerWithWatcher();
}

void StatusNotifierItem::onHostUnregistered()
{
    checkHost();
}

void StatusNotifierItem::setAvailable(bool available)
{
    if (m_answered && m_available == available)
        return;
    m_answered = true;
    m_available = available;
    Q_EMIT availabilityChanged(available);
}

void StatusNotifierItem::setAppearance(const StatusItemAppearance &appearance)
{
    const StatusItemAppearance old = std::exchange(m_appearance, appearance);
    if (old.icon != appearance.icon)
        Q_EMIT NewIcon();
    if (old.title != appearance.title) {
        Q_EMIT NewTitle();
        Q_EMIT XAyatanaNewLabel(label(), QString());
    }
    if (old.icon != appearance.icon || old.title != appearance.title || old.toolTip != appearance.toolTip)
        Q_EMIT NewToolTip();
}

QString StatusNotifierItem::title() const
{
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
