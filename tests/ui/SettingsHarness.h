// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FakeDiscoveryBackend.h"
#include "StoreFixture.h"
#include "ui/screens/DesktopIntegration.h"

#include <QQuickView>
#include <QTemporaryDir>

#include <memory>

class AuditLogger;
class BonjourDiscovery;
class ConnectionForm;
class HistoryList;
class QQuickItem;

// The desktop as a test sets it: start at login in memory (a refusal when
// told), and the hot key's status set by hand.
class FakeDesktopIntegration final : public DesktopIntegration
{
    Q_OBJECT

public:
    bool enabled = false;
    QString error;
    // When set, switching start at login on fails with this message.
    QString refusal;
    HotKeyStatus status = HotKeyStatus::Registered;
    int refreshes = 0;

    [[nodiscard]] bool launchAtLoginEnabled() const override { return enabled; }
    [[nodiscard]] QString launchAtLoginError() const override { return error; }
    [[nodiscard]] HotKeyStatus hotKeyStatus() const override { return status; }
    void refreshLaunchAtLogin() override { ++refreshes; }
    void setLaunchAtLoginEnabled(bool on) override
    {
        error = on ? refusal : QString();
        if (error.isEmpty())
            enabled = on;
        Q_EMIT launchAtLoginChanged();
    }
    void setStatus(HotKeyStatus newStatus)
    {
        status = newStatus;
        Q_EMIT hotKeyStatusChanged();
    }
};

// The settings view as the shell shows it, on the real store over its test
// doubles, with a history on a file of its own, the discovery on a fake
// backend and a fake desktop.
class SettingsHarness
{
public:
    SettingsHarness();
    ~SettingsHarness();
    SettingsHarness(const SettingsHarness &) = delete;
    SettingsHarness &operator=(const SettingsHarness &) = delete;

    // A history on `path` in place of the harness's own; before the store
    // starts.
    void useHistoryFile(const QString &path);
    // Loads the view on the store already started; false, with the QML
    // errors in error(), when it does not load.
    [[nodiscard]] bool show(QSize size = QSize(560, 700));
    [[nodiscard]] QString error() const { return m_error; }

    [[nodiscard]] HomeAssistantStore &store() { return *fixture.store; }
    [[nodiscard]] QQuickItem *root() const;
    [[nodiscard]] ConnectionForm *form() const;
    [[nodiscard]] HistoryList *history() const;
    // The first item with that objectName, or null.
    [[nodiscard]] QQuickItem *item(const QString &objectName) const;
    [[nodiscard]] bool isShown(const QString &objectName) const;

    // Runs what the store scheduled, then waits for the next frame.
    void settle();
    void press(Qt::Key key);
    void type(const QString &text);
    void click(QQuickItem *item);
    void click(const QString &objectName) { click(item(objectName)); }
    // Announces a server on the fake network and answers its resolution.
    void discover(int id, const QByteArray &name, const QByteArray &host, int port);

    QTemporaryDir folder;
    std::unique_ptr<AuditLogger> audit; // outlives the store that records into it
    StoreFixture fixture;
    FakeDiscoveryBackend *discoveryBackend = nullptr; // owned by the discovery
    std::unique_ptr<BonjourDiscovery> discovery;
    FakeDesktopIntegration desktop;
    std::unique_ptr<QQuickView> view;

private:
    QString m_error;
};
