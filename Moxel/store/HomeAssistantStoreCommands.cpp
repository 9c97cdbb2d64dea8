// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The store's side of the command road: the hand-over of every intent's
// service call to the coordinator, the executor that audits each command and
// calls the server (or completes it locally in demo mode), confirmation from
// reported state with a watchdog that re-reads all states once, the failure
// path with its rollback, and the retry a failed device offers.
//
// Late results are recognised by three checks: the session epoch they
// started under, the entity's newest command id, and the coordinator's
// cancellation of the worker they ran in.

#include "store/HomeAssistantStore.h"

#include "model/L10n.h"
#include "store/StoreLogging.h"
#include "store/audit/AuditLogger.h"
#include "store/auth/SensitiveActionGate.h"
#include "store/commands/CommandAudit.h"
#include "store/commands/CommandConfirmation.h"
#include "store/models/DeviceListModel.h"
#include "store/models/SceneListModel.h"

#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// How long an accepted command may wait for a matching state before the
// store re-reads everything and, failing a match, gives up on it.
constexpr std::chrono::milliseconds kConfirmationTimeout = 3000ms;

// Scenes and scripts report nothing that could confirm them: the server's
// acceptance is the end of their road.
bool isConfirmedByAcceptance(const QString &domain)
{
    return domain == u"scene"_s || domain == u"script"_s;
}

} // namespace

void HomeAssistantStore::setUpCommandRoad(const Services &services)
{
    m_audit = services.audit;
    // A child: it never outlives the store its executor calls.
    m_commands = new CommandCoordinator(*m_scheduler, this);
    m_commands->setExecutor(
        [this](const Command &command, CommandCoordinator::Completion done) { execute(command, std::move(done)); });

    SensitiveActionGate::Hooks hooks{
        .sessionEpoch = [this] { return m_sessionEpoch; },
        .requireOwnerAuthentication = [this] { return m_settings.requireBiometricsForSensitiveActions; },
        .switchOn = [this](const QString &id, bool authenticated) { setPower(id, true, authenticated); },
        .showToast = [this](const QString &text, bool isError) { showToast(text, isError); },
        .requestConfirmation =
            [this](SensitiveActionGate::Confirmation confirmation) {
                setPendingConfirmation(ConfirmationRequest{
                    .id = QUuid::createUuid(),
                    .title = confirmation.title,
                    .message = confirmation.message,
                    .confirmTitle = confirmation.confirmTitle,
                    .action = std::move(confirmation.action),
                    .isDestructive = true,
                });
            },
    };
    m_sensitiveActions = new SensitiveActionGate(services.authenticator, std::move(hooks), this);
}

std::optional<CommandCoordinator::Command> HomeAssistantStore::lastCommand(const QString &id) const
{
    const auto it = m_lastCommands.constFind(id);
    if (it == m_lastCommands.cend())
        return std::nullopt;
    return it.value();
}

bool HomeAssistantStore::isAuthenticationInProgress(const QString &id) const
{
    return m_sensitiveActions->isAuthenticationInProgress(id);
}

// --- Hand-over ---

void HomeAssistantStore::enqueue(const QString &id, const QString &domain, const QString &service, QVariantMap payload,
                                 bool debounce, bool authenticated)
{
    using K = HAConnectionStatus::Kind;
    const K kind = m_connectionStatus.kind();
    if (kind == K::Unauthorized || kind == K::Forbidden) {
        // Nothing can reach the server until new settings are saved.
        rollBack(id);
        const HAAPIError refusal(kind == K::Forbidden ? HAAPIError::Kind::Forbidden : HAAPIError::Kind::Unauthorized);
        showToast(refusal.errorDescription(), true);
        return;
    }
    cancelConfirmationWatchdog(id);
    setCommandStatus(id, DeviceCommandStatus::sending());
    // Recorded before the coordinator's worker gets its turn: by the time any
    // command of this entity runs, this id names the newest one.
    m_commandIds.insert(id, m_commands->submit(id, domain, service, std::move(payload), debounce, authenticated));
}

// --- Execution ---

void HomeAssistantStore::execute(const Command &command, CommandCoordinator::Completion done)
{
    const QString &id = command.entityId;
    const qint64 epoch = m_sessionEpoch;
    if (m_commandIds.value(id) != command.id) {
        done(); // superseded while it waited: it leaves no trace
        return;
    }
    m_lastCommands.insert(id, command);
    audit(command, AuditOutcome::Requested);

    if (m_accessToken.trimmed().isEmpty()) {
        // Demo mode: the optimistic edit becomes the confirmed state.
        if (const HADeviceItem *current = m_devices->find(id))
            m_confirmedDevices.insert(id, *current);
        else
            m_confirmedDevices.remove(id);
        setCommandStatus(id, std::nullopt);
        if (command.domain == u"scene"_s)
            markSceneActivated(id, true);
        audit(command, AuditOutcome::Demo);
        done();
        return;
    }

    m_client->callService(m_serverURLString, m_accessToken, command.domain, command.service,
                          QJsonObject::fromVariantMap(command.payload), this,
                          [this, command, epoch, done](const HAResult<void> &result) {
                              serviceCallFinished(command, epoch, done, result);
                              done();
                          });
}

void HomeAssistantStore::serviceCallFinished(const Command &command, qint64 epoch,
                                             const CommandCoordinator::Completion &done, const HAResult<void> &result)
{
    // From an earlier session, or from a worker a reset retired: no effect.
    if (epoch != m_sessionEpoch || done.isCancelled())
        return;
    const QString &id = command.entityId;

    if (!result.ok()) {
        const HAClientError error = result.error();
        if (m_commandIds.value(id) == command.id)
            fail(command, error);
        // A rejected token ends the connection; a 403 fails only this command.
        if (error.is(HAAPIError::Kind::Unauthorized))
            failAccess(HAAPIError::Kind::Unauthorized);
        return;
    }

    audit(command, AuditOutcome::Accepted);
    if (m_commandIds.value(id) != command.id)
        return; // a newer command of the entity takes it from here
    if (isConfirmedByAcceptance(command.domain)) {
        setCommandStatus(id, std::nullopt);
        if (command.domain == u"scene"_s)
            markSceneActivated(id, false);
        return;
    }
    setCommandStatus(id, DeviceCommandStatus::awaitingConfirmation());
    // A state that arrived before the server's answer confirms at once.
    if (const HADeviceItem *confirmed = m_confirmedDevices.find(id)) {
        const HADeviceItem reported = *confirmed;
        recheckPendingCommand(id, reported);
    }
    if (m_commandStatuses.contains(id))
        startConfirmationWatchdog(command);
}

void HomeAssistantStore::markSceneActivated(const QString &sceneId, bool locally)
{
    QList<HASceneItem> scenes = this->scenes();
    if (locally) {
        // Without a server (demo mode) this desktop's clock is the only one.
        const HATimestamp activatedAt = now();
        for (HASceneItem &scene : scenes) {
            if (scene.id == sceneId)
                scene.lastActivated = activatedAt;
        }
    } else {
        // The desktop's clock may run ahead of the server's: stamping the
        // scene with it would hide later runs from elsewhere. The scene
        // shows as active until the server reports its own time.
        m_acceptedSceneId = sceneId;
    }
    applyScenes(std::move(scenes));
}

// --- Confirmation ---

void HomeAssistantStore::recheckPendingCommand(const QString &id, const HADeviceItem &reported)
{
    const auto last = m_lastCommands.constFind(id);
    if (last == m_lastCommands.cend() || m_commandIds.value(id) != last->id)
        return;
    const auto status = m_commandStatuses.constFind(id);
    if (status == m_commandStatuses.cend() || status->kind() != DeviceCommandStatus::Kind::AwaitingConfirmation)
        return;
    if (!CommandConfirmation::confirms(*last, reported))
        return;
    const Command command = last.value();
    setCommandStatus(id, std::nullopt);
    cancelConfirmationWatchdog(id);
    audit(command, AuditOutcome::Confirmed);
}

void HomeAssistantStore::startConfirmationWatchdog(const Command &command)
{
    cancelConfirmationWatchdog(command.entityId);
    const qint64 epoch = m_sessionEpoch;
    auto task = std::make_shared<Scheduler::TaskId>(0);
    *task = m_scheduler->schedule(kConfirmationTimeout, this,
                                  [this, command, epoch, task] { confirmationWatchdogFired(command, epoch, *task); });
    m_confirmationTasks.insert(command.entityId, *task);
}

void HomeAssistantStore::confirmationWatchdogFired(const Command &command, qint64 epoch, Scheduler::TaskId task)
{
    // Still this session, still this command, and not cancelled by a newer
    // hand-over or a confirmation (either removes the entry).
    const auto current = [this, id = command.entityId, commandId = command.id, epoch, task] {
        return epoch == m_sessionEpoch && m_confirmationTasks.value(id) == task && m_commandIds.value(id) == commandId;
    };
    if (!current())
        return;
    // The refresh's merge confirms the command when the server now reports
    // a matching state.
    refreshStatesSnapshot([this, command, current] {
        if (current() && m_commandStatuses.contains(command.entityId))
            fail(command, HAAPIError::Kind::Uncertain);
    });
}

void HomeAssistantStore::cancelConfirmationWatchdog(const QString &id)
{
    if (const auto task = m_confirmationTasks.constFind(id); task != m_confirmationTasks.cend()) {
        m_scheduler->cancel(task.value());
        m_confirmationTasks.erase(task);
    }
}

// --- Failure ---

void HomeAssistantStore::rollBack(const QString &id)
{
    const HADeviceItem *confirmed = m_confirmedDevices.find(id);
    if (!confirmed)
        return;
    const HADeviceItem reported = *confirmed;
    mutateDevice(id, [&reported](HADeviceItem &device) { device = reported; });
}

void HomeAssistantStore::fail(const Command &command, const HAClientError &error)
{
    const QString message = error.errorDescription();
    rollBack(command.entityId);
    setCommandStatus(command.entityId, DeviceCommandStatus::failed(message));
    audit(command, AuditOutcome::Unconfirmed);
    showToast(message, true);
}

void HomeAssistantStore::resetCommandPipeline()
{
    m_commands->reset();
    for (const Scheduler::TaskId task : std::as_const(m_confirmationTasks))
        m_scheduler->cancel(task);
    m_confirmationTasks.clear();
    m_commandIds.clear();
}

void HomeAssistantStore::failAllPendingCommands(const HAAPIError &error, const QHash<QString, QUuid> &currentCommands)
{
    const QString message = error.errorDescription();
    const QStringList ids = m_commandStatuses.keys();
    for (const QString &id : ids) {
        const bool wasFailed = m_commandStatuses.value(id).kind() == DeviceCommandStatus::Kind::Failed;
        rollBack(id);
        setCommandStatus(id, DeviceCommandStatus::failed(message));
        // A command the server had been asked to carry out ends here; its
        // history says so. One still waiting in the queue was never sent.
        const auto last = m_lastCommands.constFind(id);
        if (!wasFailed && last != m_lastCommands.cend() && currentCommands.value(id) == last->id)
            audit(last.value(), AuditOutcome::Unconfirmed);
    }
}

// --- Retry ---

void HomeAssistantStore::retryCommand(const QString &id)
{
    const auto last = m_lastCommands.constFind(id);
    if (last == m_lastCommands.cend())
        return;
    const Command command = last.value();
    const qint64 epoch = m_sessionEpoch;
    QPointer<HomeAssistantStore> self(this);
    setPendingConfirmation(ConfirmationRequest{
        .id = QUuid::createUuid(),
        .title = L10n::t(u"Enviar novamente?"_s, u"Send again?"_s),
        .message = L10n::t(u"O comando anterior pode ter sido executado. Confira o dispositivo antes de continuar."_s,
                           u"The previous command may have executed. Check the device before continuing."_s),
        .confirmTitle = L10n::t(u"Enviar"_s, u"Send"_s),
        .action =
            [self, command, epoch] {
                if (!self || self->m_sessionEpoch != epoch)
                    return;
                // Opening and closing go through their control again, so a
                // sensitive action always meets the owner's check anew.
                if (command.domain == u"lock"_s || command.domain == u"cover"_s) {
                    self->showToast(L10n::t(u"Use o controle do dispositivo para autorizar uma nova ação."_s,
                                            u"Use the device control to authorize a new action."_s),
                                    false);
                    return;
                }
                self->enqueue(command.entityId, command.domain, command.service, command.payload, false, false);
            },
        .isDestructive = true,
    });
}

// --- History ---

void HomeAssistantStore::audit(const Command &command, AuditOutcome outcome)
{
    if (!m_audit || isScreenshotPreview())
        return;
    const HADeviceItem *target = m_devices->find(command.entityId);
    m_audit->log(CommandAudit::record(command, target ? std::optional<QString>(target->name) : std::nullopt, outcome));
}
