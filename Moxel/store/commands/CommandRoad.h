// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/client/HAAPIError.h"
#include "connection/client/HAClientError.h"
#include "connection/client/HAResult.h"
#include "model/HADeviceItem.h"
#include "store/Scheduler.h"
#include "store/audit/AuditOutcome.h"
#include "store/commands/CommandCoordinator.h"
#include "store/commands/OutstandingEdits.h"
#include "store/state/DeviceCommandStatus.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class AuditLogger;
class ConfirmedDevices;
class DeviceListModel;
class HomeAssistantAPI;
class ViewState;

// The store's command road, from the moment an intent has edited its device
// optimistically: hands the service call to the CommandCoordinator, carries
// each command out (the server call, or in demo mode the edit itself as the
// reported state), confirms it from the states the server reports, with a
// watchdog that re-reads all states once before it gives up, rolls a failed
// command back to the last reported state with an error toast, offers a
// failed command again, and records every stage in the history.
//
// It keeps each entity's command status (absent means idle), the id of its
// newest command and its last command that reached the server (what a retry
// sends; kept when the entity goes), and, while a command of a device is
// outstanding (sending or awaiting confirmation), the user's edits of that
// device, which what it shows keeps over every reported state. Late results
// are recognised by three checks: the session epoch they started under, the
// entity's newest command id, and the coordinator's cancellation of the
// worker they ran in. Main thread only.
class CommandRoad : public QObject
{
    Q_OBJECT

public:
    using Command = CommandCoordinator::Command;

    // What the road works on, all borrowed from the store, which outlives it.
    struct Parts {
        HomeAssistantAPI &client;
        Scheduler &scheduler;
        ViewState &view; // toasts and the retry question
        const DeviceListModel &devices; // the current devices
        ConfirmedDevices &confirmed; // the last reported states: what a failure rolls back to
        AuditLogger *audit = nullptr; // the history; without one nothing is recorded
    };

    // What the road asks of the store.
    struct Hooks {
        // Raised when settings are saved and when access is refused.
        std::function<qint64()> sessionEpoch;
        std::function<QString()> serverURL;
        // The token in use, as the store keeps it; empty in demo mode.
        std::function<QString()> token;
        // While the server refuses access (401 or 403), which refusal.
        std::function<std::optional<HAAPIError::Kind>()> refusal;
        // Shows the device as given: its reported state (a rollback), or that
        // state with the user's newest value once its command is confirmed.
        std::function<void(const QString &id, const HADeviceItem &shown)> restore;
        // The user's scene ran: `locally` in demo mode, else the server
        // accepted it.
        std::function<void(const QString &sceneId, bool locally)> sceneActivated;
        // The server rejected the token while running a command.
        std::function<void()> tokenRejected;
        // Re-reads all states and applies them; `done` runs once that has
        // ended either way.
        std::function<void(std::function<void()> done)> refreshStates;
    };

    CommandRoad(const Parts &parts, Hooks hooks, QObject *parent = nullptr);

    // Entity id (device or scene) -> where its last command stands.
    [[nodiscard]] const QHash<QString, DeviceCommandStatus> &statuses() const { return m_statuses; }
    // Sets or clears one entity's status; statusChanged() when it changed.
    void setStatus(const QString &id, const std::optional<DeviceCommandStatus> &status);
    // The entity's last command that reached the executor, if any.
    [[nodiscard]] std::optional<Command> lastCommand(const QString &id) const;
    // The last state the server reported of each entity: what a failed
    // command rolls back to.
    [[nodiscard]] const ConfirmedDevices &confirmed() const { return m_parts.confirmed; }

    // Hands one service call over, with the edit the intent made of its
    // device ahead of the server (none for a call that edits nothing, which
    // leaves the device to the server's reports). While access is refused
    // the device goes back to its reported state with an error toast instead.
    void submit(const QString &id, const QString &domain, const QString &service, QVariantMap payload, bool debounce,
                bool authenticated, std::optional<OutstandingEdits::Edit> edit = std::nullopt);
    // A reported state of the entity: confirms its command awaiting
    // confirmation when the state matches it. The device then shows that
    // state with only the confirmed command's own value over it: a report
    // that the confirmation rule counts as matching (a white temperature
    // within 50 K, a brightness within 1 %) may still be that of an earlier
    // step, and never takes the user's last value back.
    void recheck(const QString &id, const HADeviceItem &reported);
    // What the device is to show for this reported state: while a command of
    // it is outstanding, the state with the user's edits made over it again;
    // the state itself otherwise. A state that confirms the newest command
    // keeps only that command's own value, as recheck() then does.
    [[nodiscard]] HADeviceItem shown(const QString &id, const HADeviceItem &reported) const;
    // Whether any device, or this one, has edits its commands have not
    // settled.
    [[nodiscard]] bool hasOutstandingEdits() const { return !m_edits.isEmpty(); }
    [[nodiscard]] bool hasOutstandingEdits(const QString &id) const { return m_edits.contains(id); }
    // Offers to send the entity's last command again. Locks and covers are
    // never resent this way: their control asks anew.
    void retry(const QString &id);

    // Access was refused: every queued command is dropped, and every entity
    // with a status fails with `error` (a command that had reached the server
    // is recorded as unconfirmed).
    void refuseAccess(const HAAPIError &error);
    // New connection settings: nothing of the old session's commands stays.
    void startAfresh();
    // The entity is gone: its status, newest command id and watchdog go; its
    // last command stays.
    void forget(const QString &id);

Q_SIGNALS:
    void statusChanged(const QString &id);

private:
    void execute(const Command &command, CommandCoordinator::Completion done);
    void completeLocally(const Command &command);
    void serviceCallFinished(const Command &command, qint64 epoch, const CommandCoordinator::Completion &done,
                             const HAResult<void> &result);
    void fail(const Command &command, const HAClientError &error);
    void rollBack(const QString &id);
    void startWatchdog(const Command &command);
    void watchdogFired(const Command &command, qint64 epoch, Scheduler::TaskId task);
    void cancelWatchdog(const QString &id);
    void resetPipeline();
    void audit(const Command &command, AuditOutcome outcome);
    // The entity's newest command awaits confirmation, and this state
    // confirms it.
    [[nodiscard]] bool confirmsNewest(const QString &id, const HADeviceItem &reported) const;
    [[nodiscard]] bool isNewest(const Command &command) const
    {
        return m_commandIds.value(command.entityId) == command.id;
    }

    Parts m_parts;
    Hooks m_hooks;
    CommandCoordinator *m_coordinator; // a child
    QHash<QString, DeviceCommandStatus> m_statuses;
    QHash<QString, QUuid> m_commandIds; // each entity's newest command
    QHash<QString, Command> m_lastCommands; // what a retry resends; survives removal
    QHash<QString, Scheduler::TaskId> m_watchdogs;
    OutstandingEdits m_edits; // of the devices with a command sending or awaiting confirmation
};
