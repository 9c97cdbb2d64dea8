// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/DeviceCard.h"

#include "model/IsolatedText.h"
#include "model/L10n.h"
#include "ui/popover/WebLink.h"

using namespace Qt::StringLiterals;
using Action = DeviceCardMenuItem::Action;

namespace DeviceCard {

bool showsBrightnessSlider(const HADeviceItem &device)
{
    return device.domain == HADomain::Light && device.supportsBrightness && device.isOn &&
           device.availability == HAAvailability::Available && !device.isReadOnly() && !device.isTransitioning();
}

double minimumHeightFor(const HADeviceItem &device)
{
    return showsBrightnessSlider(device) ? minimumHeightWithSlider : minimumHeight;
}

QList<DeviceCardMenuItem> contextMenu(const HADeviceItem &device, const QString &serverURLString)
{
    QList<DeviceCardMenuItem> items;
    if (device.canToggle()) {
        items.append({Action::Toggle,
                      device.isOn ? L10n::t(u"Desligar / fechar"_s, u"Turn off / close"_s)
                                  : L10n::t(u"Ligar / abrir"_s, u"Turn on / open"_s),
                      u"power"_s, QUrl()});
    }
    if (device.isFavorite) {
        items.append({Action::ToggleFavorite, L10n::t(u"Remover dos favoritos"_s, u"Remove from favorites"_s),
                      u"star.slash"_s, QUrl()});
    } else {
        items.append({Action::ToggleFavorite, L10n::t(u"Adicionar aos favoritos"_s, u"Add to favorites"_s),
                      u"star.fill"_s, QUrl()});
    }
    if (const std::optional<QUrl> page = WebLink::entitiesPage(serverURLString)) {
        items.append({Action::OpenWebPage, L10n::t(u"Ver no Home Assistant"_s, u"View in Home Assistant"_s),
                      u"arrow.up.right.square"_s, *page});
    }
    return items;
}

QString toggleAccessibilityLabel(const QString &deviceName)
{
    return L10n::t(u"Alternar "_s, u"Toggle "_s) + IsolatedText::name(deviceName);
}

QString detailsAccessibilityLabel(const QString &deviceName)
{
    return L10n::t(u"Detalhes de "_s, u"Details for "_s) + IsolatedText::name(deviceName);
}

QString brightnessAccessibilityLabel(const QString &deviceName)
{
    return L10n::t(u"Brilho de "_s, u"Brightness of "_s) + IsolatedText::name(deviceName);
}

QString accessibilityHint(const HADeviceItem &device)
{
    if (device.isReadOnly())
        return {};
    return L10n::t(u"Toque para alternar o estado."_s, u"Tap to toggle state."_s);
}

QString retryAccessibilityLabel()
{
    return L10n::t(u"Revisar e tentar novamente"_s, u"Review and retry"_s);
}

} // namespace DeviceCard
