// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "connection/client/HomeAssistantAPI.h"

#include "connection/client/HomeAssistantClientDelegate.h"

using namespace Qt::Literals::StringLiterals;

HomeAssistantClientDelegate *HomeAssistantAPI::delegate() const
{
    const auto self = m_delegate.lock();
    return self ? *self : nullptr;
}

void HomeAssistantAPI::setDelegate(HomeAssistantClientDelegate *delegate)
{
    m_delegate = delegate ? delegate->m_self : std::weak_ptr<HomeAssistantClientDelegate *>();
}

void HomeAssistantAPI::resetSession()
{
    disconnectWebSocket();
}

HARequestHandle HomeAssistantAPI::fetchTemperatureUnit(const QString &, const QString &, QObject *context,
                                                       TextCallback done)
{
    deliverLater<HAResult<QString>>(context, std::move(done), HAResult<QString>(u"°C"_s));
    return {};
}
