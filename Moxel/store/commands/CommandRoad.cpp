// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/commands/CommandRoad.h"

#include "connection/client/HomeAssistantAPI.h"
#include "model/L10n.h"
#include "store/audit/AuditLogger.h"
#include "store/commands/CommandAudit.h"
#include "store/commands/CommandConfirmation.h"
#include "store/merge/ConfirmedDevices.h"
#include "store/models/DeviceListModel.h"
#include "store/state/ViewState.h"

#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// How long an accepted command may wait for a matching state before the
// road re-reads everything and, failing a match, gives up on it.
constexpr std::chrono::milliseconds kConfirmationTimeout = 3000ms;

// Scenes and scripts report nothing that could confirm them: the server's
// acceptance is the end of their road.
bool isConfirmedByAcceptance(const QString &domain)
{
    return domain == u"scene"_s || domain == u"script"_s;
}

} // namespace

CommandRoad::CommandRoad(const Parts &parts, Hooks hooks, QObject *parent)
    : QObject(parent), m_parts(parts), m_hooks(std::move(hooks)),
      // A child: it never outlives the road its executor calls.
      m_coordinator(new CommandCoordinator(parts.scheduler, this))
{
    m_coordinator->setExecutor(
        [this](const Command &command, CommandCoordinator::Completion done) { execute(command, std::move(done)); });
}

void CommandRoad::setStatus(const QString &id, const std::optional<DeviceCommandStatus> &status)
{
    // Settled, failed or gone: the device follows its reports from now on.
    if (!status || status->kind() == DeviceCommandStatus::Kind::Failed)
        m_edits.drop(id);
    const auto it = m_statuses.constFind(id);
    const bool present = it != m_statuses.cend();
    if (status ? (present && it.value() == *status) : !present)
        return;
    if (status)
        m_statuses.insert(id, *status);
    else
        m_statuses.remove(id);
    Q_EMIT statusChanged(id);
}

std::optional<CommandRoad::Command> CommandRoad::lastCommand(const QString &id) const
{
    const auto it = m_lastCommands.constFind(id);
    if (it == m_lastCommands.cend())
        return std::nullopt;
    return it.value();
}

// --- Hand-over ---

void CommandRoad::submit(const QString &id, const QString &domain, const QString &service, QVariantMap payload,
                         bool debounce, bool authenticated, std::optional<OutstandingEdits::Edit> edit)
{
    if (const std::optional<HAAPIError::Kind> refusal = m_hooks.refusal()) {
        // Nothing can reach the server until new settings are saved.
        rollBack(id);
        m_parts.view.showToast(HAAPIError(*refusal).errorDescription(), true);
        return;
    }
    cancelWatchdog(id);
    setStatus(id, DeviceCommandStatus::sending());
    if (edit)
        m_edits.add(id, std::move(*edit));
    else
        m_edits.drop(id);
    // Recorded before the coordinator's worker gets its turn: by the time any
    // command of this entity runs, this id names the newest one.
    m_commandIds.insert(id, m_coordinator->submit(id, domain, service, std::move(payload), debounce, authenticated));
}

// --- Execution ---

void CommandRoad::execute(const Command &command, CommandCoordinator::Completion done)
{
    if (!isNewest(command)) {
        done(); // superseded while it waited: it leaves no trace
        return;
    }
    m_lastCommands.insert(command.entityId, command);
    audit(command, AuditOutcome::Requested);

    const QString token = m_hooks.token();
    if (token.isEmpty()) {
        completeLocally(command);
        done();
        return;
    }
    const qint64 epoch = m_hooks.sessionEpoch();
    m_parts.client.callService(m_hooks.serverURL(), token, command.domain, command.service,
                               QJsonObject::fromVariantMap(command.payload), this,
                               [this, command, epoch, done](const HAResult<void> &result) {
                                   serviceCallFinished(command, epoch, done, result);
                                   done();
                               });
}

void CommandRoad::completeLocally(const Command &command)
{
    // Demo mode: the optimistic edit becomes the reported state.
    const QString &id = command.entityId;
    if (m_parts.devices.find(id))
        m_parts.confirmed.reported(id);
    else
        m_parts.confirmed.remove(id);
    setStatus(id, std::nullopt);
    if (command.domain == u"scene"_s)
        m_hooks.sceneActivated(id, true);
    audit(command, AuditOutcome::Demo);
}

void CommandRoad::serviceCallFinished(const Command &command, qint64 epoch, const CommandCoordinator::Completion &done,
                                      const HAResult<void> &result)
{
    // From an earlier session, or from a worker a reset retired: no effect.
    if (epoch != m_hooks.sessionEpoch() || done.isCancelled())
        return;
    const QString &id = command.entityId;

    if (!result.ok()) {
        const HAClientError error = result.error();
        if (isNewest(command))
            fail(command, error);
        // A rejected token ends the connection; a 403 fails only this command.
        if (error.is(HAAPIError::Kind::Unauthorized))
            m_hooks.tokenRejected();
        return;
    }

    audit(command, AuditOutcome::Accepted);
    if (!isNewest(command))
        return; // a newer command of the entity takes it from here
    if (isConfirmedByAcceptance(command.domain)) {
        setStatus(id, std::nullopt);
        if (command.domain == u"scene"_s)
            m_hooks.sceneActivated(id, false);
        return;
    }
    setStatus(id, DeviceCommandStatus::awaitingConfirmation());
    // A state that arrived before the server's answer confirms at once.
    if (const HADeviceItem *confirmed = m_parts.confirmed.find(id)) {
        const HADeviceItem reported = *confirmed;
        recheck(id, reported);
    }
    if (m_statuses.contains(id))
        startWatchdog(command);
}

// --- Confirmation ---

bool CommandRoad::confirmsNewest(const QString &id, const HADeviceItem &reported) const
{
    const auto last = m_lastCommands.constFind(id);
    if (last == m_lastCommands.cend() || !isNewest(last.value()))
        return false;
    const auto status = m_statuses.constFind(id);
    if (status == m_statuses.cend() || status->kind() != DeviceCommandStatus::Kind::AwaitingConfirmation)
        return false;
    return CommandConfirmation::confirms(*last, reported);
}

void CommandRoad::recheck(const QString &id, const HADeviceItem &reported)
{
    if (!confirmsNewest(id, reported))
        return;
    const Command command = m_lastCommands.value(id);
    const std::optional<HADeviceItem> settled =
        m_edits.contains(id) ? std::optional(m_edits.newestOver(id, reported)) : std::nullopt;
    setStatus(id, std::nullopt);
    cancelWatchdog(id);
    audit(command, AuditOutcome::Confirmed);
    if (settled)
        m_hooks.restore(id, *settled);
}

HADeviceItem CommandRoad::shown(const QString &id, const HADeviceItem &reported) const
{
    if (!m_edits.contains(id))
        return reported;
    return confirmsNewest(id, reported) ? m_edits.newestOver(id, reported) : m_edits.over(id, reported);
}

void CommandRoad::startWatchdog(const Command &command)
{
    cancelWatchdog(command.entityId);
    const qint64 epoch = m_hooks.sessionEpoch();
    auto task = std::make_shared<Scheduler::TaskId>(0);
    *task = m_parts.scheduler.schedule(kConfirmationTimeout, this,
                                       [this, command, epoch, task] { watchdogFired(command, epoch, *task); });
    m_watchdogs.insert(command.entityId, *task);
}

void CommandRoad::watchdogFired(const Command &command, qint64 epoch, Scheduler::TaskId task)
{
    // Still this session, still this command, and not cancelled by a newer
    // hand-over or a confirmation (either removes the entry).
    const auto current = [this, command, epoch, task] {
        return epoch == m_hooks.sessionEpoch() && m_watchdogs.value(command.entityId) == task && isNewest(command);
    };
    if (!current())
        return;
    // The refresh's merge confirms the command when the server now reports
    // a matching state.
    m_hooks.refreshStates([this, command, current] {
        if (current() && m_statuses.contains(command.entityId))
            fail(command, HAAPIError::Kind::Uncertain);
    });
}

void CommandRoad::cancelWatchdog(const QString &id)
{
    if (const auto task = m_watchdogs.constFind(id); task != m_watchdogs.cend()) {
        m_parts.scheduler.cancel(task.value());
        m_watchdogs.erase(task);
    }
}

// --- Failure ---

void CommandRoad::rollBack(const QString &id)
{
    if (const HADeviceItem *confirmed = m_parts.confirmed.find(id)) {
        const HADeviceItem reported = *confirmed;
        m_hooks.restore(id, reported);
    }
}

void CommandRoad::fail(const Command &command, const HAClientError &error)
{
    const QString message = error.errorDescription();
    rollBack(command.entityId);
    setStatus(command.entityId, DeviceCommandStatus::failed(message));
    audit(command, AuditOutcome::Unconfirmed);
    m_parts.view.showToast(message, true);
}

void CommandRoad::resetPipeline()
{
    m_coordinator->reset();
    for (const Scheduler::TaskId task : std::as_const(m_watchdogs))
        m_parts.scheduler.cancel(task);
    m_watchdogs.clear();
    m_commandIds.clear();
}

void CommandRoad::refuseAccess(const HAAPIError &error)
{
    const QHash<QString, QUuid> currentCommands = std::exchange(m_commandIds, {});
    resetPipeline();
    const QString message = error.errorDescription();
    const QStringList ids = m_statuses.keys();
    for (const QString &id : ids) {
        const bool wasFailed = m_statuses.value(id).kind() == DeviceCommandStatus::Kind::Failed;
        rollBack(id);
        setStatus(id, DeviceCommandStatus::failed(message));
        // A command the server had been asked to carry out ends here; its
        // history says so. One still waiting in the queue was never sent.
        const auto last = m_lastCommands.constFind(id);
        if (!wasFailed && last != m_lastCommands.cend() && currentCommands.value(id) == last->id)
            audit(last.value(), AuditOutcome::Unconfirmed);
    }
}

void CommandRoad::startAfresh()
{
    resetPipeline();
    const QStringList withStatus = m_statuses.keys();
    for (const QString &id : withStatus)
        setStatus(id, std::nullopt);
    m_lastCommands.clear();
}

void CommandRoad::forget(const QString &id)
{
    setStatus(id, std::nullopt);
    m_commandIds.remove(id);
    cancelWatchdog(id);
}

// --- Retry ---

void CommandRoad::retry(const QString &id)
{
    const auto last = m_lastCommands.constFind(id);
    if (last == m_lastCommands.cend())
        return;
    const Command command = last.value();
    const qint64 epoch = m_hooks.sessionEpoch();
    QPointer<CommandRoad> self(this);
    m_parts.view.setPendingConfirmation(ConfirmationRequest{
        .id = QUuid::createUuid(),
        .title = L10n::t(u"Enviar novamente?"_s, u"Send again?"_s),
        .message = L10n::t(u"O comando anterior pode ter sido executado. Confira o dispositivo antes de continuar."_s,
                           u"The previous command may have executed. Check the device before continuing."_s),
        .confirmTitle = L10n::t(u"Enviar"_s, u"Send"_s),
        .action =
            [self, command, epoch] {
                if (!self || self->m_hooks.sessionEpoch() != epoch)
                    return;
                // Opening and closing go through their control again, so a
                // sensitive action always meets the owner's check anew.
                if (command.domain == u"lock"_s || command.domain == u"cover"_s) {
                    self->m_parts.view.showToast(
                        L10n::t(u"Use o controle do dispositivo para autorizar uma nova ação."_s,
                                u"Use the device control to authorize a new action."_s),
                        false);
                    return;
                }
                self->submit(command.entityId, command.domain, command.service, command.payload, false, false);
            },
        .isDestructive = true,
    });
}

// --- History ---

void CommandRoad::audit(const Command &command, AuditOutcome outcome)
{
    if (!m_parts.audit)
        return;
    const HADeviceItem *target = m_parts.devices.find(command.entityId);
    m_parts.audit->log(
        CommandAudit::record(command, target ? std::optional<QString>(target->name) : std::nullopt, outcome));
}
