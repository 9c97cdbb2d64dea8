// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/tray/StatusItem.h"

#include "shell/ShellLogging.h"
#include "shell/tray/ContextMenuPopup.h"
#include "shell/tray/StatusNotifierItem.h"
#include "shell/tray/SystemTrayFallback.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

// Hosts send 0, 0 when they do not know where the click was.
std::optional<QPoint> hostPosition(int x, int y)
{
    // Both must be zero: 0, 500 is still a real position on the left edge.
    if (x == 0 && y == 0)
        return std::nullopt;
    return QPoint(x, y);
}

} // namespace

StatusItem::StatusItem(MenuProvider menuProvider, QObject *parent)
    : QObject(parent), m_menuProvider(std::move(menuProvider)),
      m_sni(std::make_unique<StatusNotifierItem>(m_menuProvider))
{
    // Connected before start(), so no change of availability is missed.
    connect(m_sni.get(), &StatusNotifierItem::availabilityChanged, this, &StatusItem::updateBackend);
    connect(m_sni.get(), &StatusNotifierItem::activateRequested, this, [this](int x, int y) {
        // A click without a position keeps the last known one, so anchor() can still place the
        // window near the icon.
        if (const std::optional<QPoint> position = hostPosition(x, y))
            m_lastClick = position;
        Q_EMIT activated(anchor());
    });
    connect(m_sni.get(), &StatusNotifierItem::contextMenuRequested, this,
            [this](int x, int y) { showOwnMenu(hostPosition(x, y)); });
    // Both back ends end in the same actionTriggered signal, so receivers need not know which one
    // is showing the menu.
    connect(m_sni->menuExporter(), &DBusMenuExporter::actionTriggered, this, &StatusItem::actionTriggered);
}

// Defined here, where the included headers make the classes held by unique_ptr complete, as
// deleting them requires.
StatusItem::~StatusItem() = default;

void StatusItem::start(QDBusConnection bus)
{
    // A second call is ignored, even with another bus.
    if (m_started)
        return;
    m_started = true;
    // Hands over the current appearance before the item starts, which also covers a start without
    // any earlier setAppearance().
    m_sni->setAppearance(m_appearance);
    m_sni->start(bus);
    // Covers an answer that is already in; otherwise this returns at once and availabilityChanged
    // calls it again.
    updateBackend();
}

void StatusItem::setAppearance(const StatusItemAppearance &appearance)
{
    // Kept as well as passed on, because the fallback may not exist yet; updateBackend() gives it
    // this copy.
    m_appearance = appearance;
    m_sni->setAppearance(appearance);
    if (m_fallback)
        m_fallback->setAppearance(appearance);
}

void StatusItem::refreshMenu()
{
    m_sni->menuExporter()->refresh();
}

ScreenAnchor StatusItem::anchor() const
{
    // The icon's own rectangle is preferred. If the tray does not report one, the last click is
    // used, and with no click either, both parts of the anchor are empty.
    if (m_backend == Backend::SystemTray && m_fallback) {
        if (const auto geometry = m_fallback->iconGeometry())
            return {geometry, std::nullopt};
    }
    return {std::nullopt, m_lastClick};
}

// The fallback is made only when first needed: Qt's own tray icon would
// otherwise register a second StatusNotifierItem of its own, which a panel
// may show for a moment beside ours. So nothing is decided before the
// watcher has answered (or has not, in time).
void StatusItem::updateBackend()
{
    if (!m_started || !m_sni->hasWatcherAnswer())
        return;
    Backend backend = Backend::None;
    // The fallback is hidden rather than destroyed, so it can return with its connections intact
    // if the watcher goes away.
    if (m_sni->isAvailable()) {
        backend = Backend::StatusNotifier;
        if (m_fallback)
            m_fallback->setVisible(false);
    } else {
        if (!m_fallback) {
            m_fallback = std::make_unique<SystemTrayFallback>(m_menuProvider);
            connect(m_fallback.get(), &SystemTrayFallback::activateRequested, this, &StatusItem::activated);
            connect(m_fallback.get(), &SystemTrayFallback::actionTriggered, this, &StatusItem::actionTriggered);
        }
        // Shown even when no tray is running, but the backend then stays None, so anchor() does
        // not ask for an icon rectangle.
        m_fallback->setAppearance(m_appearance);
        m_fallback->setVisible(true);
        if (QSystemTrayIcon::isSystemTrayAvailable())
            backend = Backend::SystemTray;
        else
            qCInfo(lcShell) << "No system tray yet; the icon appears when one starts";
    }
    // Stored before the signal, so a receiver that calls anchor() already gets the new back end's
    // answer.
    if (backend != m_backend) {
        m_backend = backend;
        Q_EMIT backendChanged(backend);
    }
}

void StatusItem::showOwnMenu(std::optional<QPoint> position)
{
    // Held as a member because popup() returns while the menu is still open; a local menu would
    // vanish at once.
    if (!m_popupMenu)
        m_popupMenu = std::make_unique<QMenu>();
    // The entries are fetched at each opening, so the menu reflects the current state without
    // refreshMenu().
    ContextMenuPopup::fill(m_popupMenu.get(), m_menuProvider(),
                           [this](ContextMenuEntry::Action action) { Q_EMIT actionTriggered(action); });
    m_popupMenu->popup(position.value_or(QCursor::pos()));
}
