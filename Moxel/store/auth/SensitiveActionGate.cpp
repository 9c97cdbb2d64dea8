// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/auth/SensitiveActionGate.h"

#include "model/HADeviceItem.h"
#include "model/IsolatedText.h"
#include "model/L10n.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

// Holds back requests to open locks and access covers until the owner has authenticated or
// confirmed. A request enters through intercept, which returns false for harmless devices and
// otherwise starts one of two paths, chosen by a hook. Both paths remember the session epoch at
// the request and call switchOn only if it is unchanged when the reply comes. The authentication
// path also records a numbered prompt per device, which stops duplicates and is forgotten on
// resetSession.
SensitiveActionGate::SensitiveActionGate(OwnerAuthenticator *authenticator, Hooks hooks, QObject *parent)
    : QObject(parent), m_authenticator(authenticator), m_hooks(std::move(hooks))
{ }

// Only a device that is not on can be sensitive. A lock then qualifies by its domain alone, a
// cover by its class: "garage" gives true, while "blind" or no class at all gives false.
bool SensitiveActionGate::isSensitive(const HADeviceItem &device)
{
    if (device.isOn)
        return false;
    if (device.domain == HADomain::Lock)
        return true;
    if (device.domain != HADomain::Cover)
        return false;
    const QString deviceClass = device.deviceClass.value_or(QString());
    return deviceClass == u"garage"_s || deviceClass == u"gate"_s || deviceClass == u"door"_s;
}

bool SensitiveActionGate::intercept(const HADeviceItem &device)
{
    if (!isSensitive(device))
        return false;
    // Read before anything is asked, so a session change while the user decides makes the reply
    // stale.
    const qint64 epoch = m_hooks.sessionEpoch();
    if (m_hooks.requireOwnerAuthentication())
        authenticate(device, epoch);
    else
        confirm(device, epoch);
    // True means the request was taken over, even when a prompt for this device was already open
    // and no new one appeared.
    return true;
}

void SensitiveActionGate::authenticate(const HADeviceItem &device, qint64 epoch)
{
    // One prompt per device: a second tap while it is open does nothing.
    if (m_inProgress.contains(device.id))
        return;
    // The number tells prompts for the same device apart. If prompt 1 is open, the session is
    // reset and prompt 2 opens, a late answer to 1 finds 2 stored and leaves it.
    const quint64 prompt = ++m_lastPrompt;
    m_inProgress.insert(device.id, prompt);

    QPointer<SensitiveActionGate> self(this);
    auto answer = [self, id = device.id, prompt, epoch](OwnerAuthenticator::Result result) {
        if (self)
            self->promptAnswered(id, prompt, epoch, result);
    };
    if (!m_authenticator) {
        // Deferred so the answer arrives after intercept has returned.
        QTimer::singleShot(0, this, [answer] { answer(OwnerAuthenticator::Result::CannotEvaluate); });
        return;
    }
    const OwnerAuthRequest request{
        .reason = L10n::t(u"Autorize abrir "_s, u"Authorize opening "_s) + IsolatedText::name(device.name),
        .deviceName = device.name,
        .entityId = device.id,
    };
    m_authenticator->authenticate(request, std::move(answer));
}

void SensitiveActionGate::promptAnswered(const QString &entityId, quint64 prompt, qint64 epoch,
                                         OwnerAuthenticator::Result result)
{
    // The prompt is closed whatever happened meanwhile, so this runs before
    // the epoch check: a prompt answered after access was refused would
    // otherwise block the device's prompts until new settings are saved. An
    // entry made by a newer prompt (after a reset) stays.
    if (const auto it = m_inProgress.constFind(entityId); it != m_inProgress.cend() && it.value() == prompt)
        m_inProgress.erase(it);
    // A stale answer ends silently, with neither a command nor a toast.
    if (m_hooks.sessionEpoch() != epoch)
        return;
    // The flag is true here and false after a mere confirmation. Failed, Cancelled and
    // CannotEvaluate share one toast.
    if (result == OwnerAuthenticator::Result::Success)
        m_hooks.switchOn(entityId, true);
    else
        m_hooks.showToast(L10n::t(u"Autenticação necessária. Nenhum comando enviado."_s,
                                  u"Authentication required. No command sent."_s),
                          true);
}

// Leaves m_inProgress alone, so a second tap requests another confirmation.
void SensitiveActionGate::confirm(const HADeviceItem &device, qint64 epoch)
{
    QPointer<SensitiveActionGate> self(this);
    m_hooks.requestConfirmation(Confirmation{
        .title = L10n::t(u"Abrir "_s, u"Open "_s) + IsolatedText::name(device.name) + u"?"_s,
        .message = L10n::t(u"Esta ação permite acesso físico."_s, u"This action permits physical access."_s),
        .confirmTitle = L10n::t(u"Abrir"_s, u"Open"_s),
        .action =
            [self, id = device.id, epoch] {
                // self is tested first because the hooks belong to the gate, which may be gone by
                // then.
                if (self && self->m_hooks.sessionEpoch() == epoch)
                    self->m_hooks.switchOn(id, false);
            },
    });
}

void SensitiveActionGate::resetSession()
{
    // Open prompts are forgotten, not closed. m_lastPrompt keeps counting, so their numbers are
    // not reused.
    m_inProgress.clear();
}

bool SensitiveActionGate::isAuthenticationInProgress(const QString &entityId) const
{
    return m_inProgress.contains(entityId);
}

QStringList SensitiveActionGate::authenticationInProgress() const
{
    QStringList ids = m_inProgress.keys();
    ids.sort();
    return ids;
}
