// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/tray/SystemTrayFallback.h"

#include "shell/tray/ContextMenuPopup.h"
#include "shell/tray/TrayIconRenderer.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

using namespace Qt::Literals::StringLiterals;

// Shows the tray item through QSystemTrayIcon and turns its clicks and menu choices into signals.
// The menu is refilled from the provider whenever it is about to open, while setAppearance()
// pushes icon and tooltip changes as they come. The last appearance is remembered so that the
// costly icon drawing runs only when the icon or the figure differs.
SystemTrayFallback::SystemTrayFallback(MenuProvider menuProvider, QObject *parent)
    : QObject(parent), m_menuProvider(std::move(menuProvider)), m_menu(std::make_unique<QMenu>()),
      m_icon(std::make_unique<QSystemTrayIcon>())
{
    // Rebuilt every time it opens, so it shows the state of that moment.
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] {
        ContextMenuPopup::fill(m_menu.get(), m_menuProvider(),
                               [this](ContextMenuEntry::Action action) { Q_EMIT actionTriggered(action); });
    });
    ContextMenuPopup::fill(m_menu.get(), m_menuProvider(),
                           [this](ContextMenuEntry::Action action) { Q_EMIT actionTriggered(action); });
    // The icon does not own the menu. m_icon is declared after m_menu and is therefore destroyed
    // first, before the menu it points to.
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click opens the popover; double and middle clicks are ignored. The cursor
        // position goes along because the geometry may be unknown.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT activateRequested({iconGeometry(), QCursor::pos()});
    });
}

SystemTrayFallback::~SystemTrayFallback()
{
    m_icon->hide();
}

void SystemTrayFallback::setVisible(bool visible)
{
    m_icon->setVisible(visible);
}

bool SystemTrayFallback::isVisible() const
{
    return m_icon->isVisible();
}

void SystemTrayFallback::setAppearance(const StatusItemAppearance &appearance)
{
    // m_appearance is empty until the first call, so that one always draws.
    if (m_appearance == appearance)
        return;
    if (!m_appearance || m_appearance->icon != appearance.icon || m_appearance->title != appearance.title) {
        QIcon icon;
        // Several sizes let Qt pick a close match instead of scaling one small badge until its
        // text blurs.
        for (int size : {22, 32, 48, 64})
            icon.addPixmap(QPixmap::fromImage(TrayIconRenderer::badged(appearance.icon, appearance.title, size)));
        m_icon->setIcon(icon);
    }
    // Qt guesses whether a tooltip is markup; spelling it out as escaped rich
    // text keeps a host name from ever being read as markup.
    m_icon->setToolTip(u"<qt>"_s + toolTipText(appearance).toHtmlEscaped().replace(u'\n', u"<br>"_s) + u"</qt>"_s);
    m_appearance = appearance;
}

std::optional<QRect> SystemTrayFallback::iconGeometry() const
{
    const QRect geometry = m_icon->geometry();
    // Without this, an unknown position would pass for a real place at the screen's origin.
    if (!geometry.isValid() || geometry.isEmpty())
        return std::nullopt;
    return geometry;
}

QString SystemTrayFallback::toolTipText(const StatusItemAppearance &appearance)
{
    const QString figure = appearance.title.trimmed();
    return figure.isEmpty() ? appearance.toolTip : appearance.toolTip + u'\n' + figure;
}
