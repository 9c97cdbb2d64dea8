// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/tray/DBusMenuExporter.h"
#include "shell/tray/DBusTrayTypes.h"
#include "shell/tray/StatusItemAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QPoint>

class QDBusServiceWatcher;

// The tray item as a StatusNotifierItem (org.kde.StatusNotifierItem) on the
// session bus: the icon by name and in pixels, the title as XAyatanaLabel
// (shown beside the icon by Ayatana hosts and GNOME's AppIndicator
// extension) and in Title and the tooltip for the others, the context menu
// over com.canonical.dbusmenu. It registers with the StatusNotifierWatcher,
// follows the watcher coming and going, and says whether a host shows it.
// The Q_PROPERTYs below are D-Bus properties, read by QtDBus on every Get;
// the protocol's own signals announce their changes, so they have no NOTIFY.
// clazy:excludeall=qproperty-without-notify
class StatusNotifierItem : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(SniIconPixmapList IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyText)
    Q_PROPERTY(SniIconPixmapList OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ emptyText)
    Q_PROPERTY(SniIconPixmapList AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ emptyText)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ emptyText)

public:
    static constexpr char watcherService[] = "org.kde.StatusNotifierWatcher";
    static constexpr char itemPath[] = "/StatusNotifierItem";
    static constexpr char menuPath[] = "/MenuBar";

    StatusNotifierItem(DBusMenuExporter::Provider menuProvider, QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    // Publishes the item and its menu on `bus` and registers with the
    // watcher if one runs; from then on follows the watcher. Without a bus
    // the item stays unavailable.
    void start(QDBusConnection bus);

    // True while a watcher has the item and reports a host that shows it.
    [[nodiscard]] bool isAvailable() const { return m_available; }
    // False from start() until the watcher first answered (or did not in
    // time): until then nobody knows yet whether the item will be shown.
    [[nodiscard]] bool hasWatcherAnswer() const { return m_answered; }
    // How long the first answer of a watcher is waited for.
    static constexpr int watcherTimeoutMs = 3000;
    [[nodiscard]] QString serviceName() const { return m_serviceName; }
    [[nodiscard]] DBusMenuExporter *menuExporter() { return &m_menu; }

    // Announces what changed (NewIcon, NewTitle, NewToolTip,
    // XAyatanaNewLabel); nothing when nothing did.
    void setAppearance(const StatusItemAppearance &appearance);

    [[nodiscard]] QString category() const { return QStringLiteral("ApplicationStatus"); }
    [[nodiscard]] QString id() const { return QStringLiteral("moxel"); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString status() const { return QStringLiteral("Active"); }
    [[nodiscard]] int windowId() const { return 0; }
    [[nodiscard]] QString iconThemePath() const;
    [[nodiscard]] QDBusObjectPath menu() const { return QDBusObjectPath(QString::fromLatin1(menuPath)); }
    [[nodiscard]] bool itemIsMenu() const { return false; }
    [[nodiscard]] QString iconName() const { return m_appearance.iconName(); }
    [[nodiscard]] SniIconPixmapList iconPixmap() const;
    [[nodiscard]] SniToolTip toolTip() const;
    [[nodiscard]] QString label() const { return m_appearance.title.trimmed(); }
    [[nodiscard]] QString emptyText() const { return {}; }
    [[nodiscard]] SniIconPixmapList noPixmaps() const { return {}; }

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString &orientation);

Q_SIGNALS:
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewAttentionIcon();
    Q_SCRIPTABLE void NewOverlayIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString &status);
    Q_SCRIPTABLE void XAyatanaNewLabel(const QString &label, const QString &guide);

    // A host's left click, at its screen position (0, 0 when it told
    // none). The object's signals are relayed to the bus, so they carry only
    // types the bus can carry; these two are not scriptable and stay here.
    void activateRequested(int x, int y);
    // A host that draws no menu itself asks for ours at a position.
    void contextMenuRequested(int x, int y);
    // The first answer of the watcher, and every change after it.
    void availabilityChanged(bool available);

private Q_SLOTS:
    void onHostRegistered();
    void onHostUnregistered();

private:
    void watcherOwnerChanged(const QString &newOwner);
    void registerWithWatcher();
    void registrationFinished(const QDBusMessage &reply);
    void checkHost();
    void setAvailable(bool available);

    QDBusConnection m_bus;
    DBusMenuExporter m_menu;
    QDBusServiceWatcher *m_watcher = nullptr;
    QString m_serviceName;
    StatusItemAppearance m_appearance;
    bool m_available = false;
    bool m_answered = false;
    bool m_started = false;
    quint64 m_generation = 0; // raised at every registration attempt
    // One registration per watcher: the unique bus name of the watcher that
    // took the item (empty until one did), the one that owns the watcher's
    // name as last heard, and whether a registration call is on its way.
    QString m_registeredWith;
    QString m_watcherOwner;
    bool m_registering = false;
};
