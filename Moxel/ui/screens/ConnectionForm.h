// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "connection/client/ConnectionTestResult.h"
#include "connection/discovery/BonjourDiscovery.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class HomeAssistantStore;

// The connection section's editing state and what its buttons do: the two
// fields, the eye button, the connection test and the save. The fields are
// loaded from the store whenever the window is shown, and the token field is
// emptied and masked whenever it is hidden (the store's isShowingSettings).
// Any change of either field drops the test's outcome and the "saved" line;
// an outcome is shown only while both fields still hold exactly the texts it
// was tested with. Saving goes through the store, which writes the keyring
// on its worker: the button rests while a save runs, and the outcome comes
// back as the store's connectionSettingsSaved().
//
// The token is never logged; the view's field shows it masked unless the
// user asks to see it.
class ConnectionForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("store/HomeAssistantStore.h")

    Q_PROPERTY(HomeAssistantStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString urlInput READ urlInput WRITE setUrlInput NOTIFY urlInputChanged)
    Q_PROPERTY(QString tokenInput READ tokenInput WRITE setTokenInput NOTIFY tokenInputChanged)
    Q_PROPERTY(bool showToken READ showToken WRITE setShowToken NOTIFY showTokenChanged)
    Q_PROPERTY(bool testing READ testing NOTIFY testingChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(QString resultText READ resultText NOTIFY resultChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY savedChanged)
    Q_PROPERTY(QString savingError READ savingError NOTIFY savingErrorChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool canTest READ canTest NOTIFY tokenInputChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(bool warnsOfHttp READ warnsOfHttp NOTIFY urlInputChanged)
    Q_PROPERTY(BonjourDiscovery *discovery READ discovery WRITE setDiscovery NOTIFY discoveryChanged)
    // "name — address" of each server found on the local network.
    Q_PROPERTY(QStringList serverTitles READ serverTitles NOTIFY serversChanged)
    Q_PROPERTY(QString discoveryError READ discoveryError NOTIFY discoveryErrorChanged)
    // Why the connection saved on this computer was not used (the store's).
    Q_PROPERTY(QString storedConnectionProblem READ storedConnectionProblem NOTIFY storedConnectionProblemChanged)

public:
    explicit ConnectionForm(QObject *parent = nullptr);

    [[nodiscard]] HomeAssistantStore *store() const { return m_store; }
    // Takes the store and loads both fields from it.
    void setStore(HomeAssistantStore *store);

    [[nodiscard]] QString urlInput() const { return m_urlInput; }
    void setUrlInput(const QString &text);
    [[nodiscard]] QString tokenInput() const { return m_tokenInput; }
    void setTokenInput(const QString &text);
    [[nodiscard]] bool showToken() const { return m_showToken; }
    void setShowToken(bool show);
    [[nodiscard]] bool testing() const { return m_testing; }
    [[nodiscard]] bool hasResult() const { return m_result.has_value(); }
    [[nodiscard]] const std::optional<ConnectionTestResult> &result() const { return m_result; }
    // In the current language; empty without an outcome.
    [[nodiscard]] QString resultText() const;
    [[nodiscard]] bool saved() const { return m_saved; }
    [[nodiscard]] QString savingError() const { return m_savingError; }
    [[nodiscard]] bool saving() const;
    [[nodiscard]] bool canTest() const;
    // A server address, and no save running.
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool warnsOfHttp() const;

    // Tests the two fields against the server without storing anything
    // (blanks around the token removed). Nothing while a test runs or the
    // token field is empty.
    Q_INVOKABLE void testConnection();
    // Saves the two fields as typed and connects with them. Nothing while a
    // save runs.
    Q_INVOKABLE void save();
    [[nodiscard]] BonjourDiscovery *discovery() const { return m_discovery; }
    void setDiscovery(BonjourDiscovery *discovery);
    [[nodiscard]] QStringList serverTitles() const;
    [[nodiscard]] QString discoveryError() const;
    [[nodiscard]] QString storedConnectionProblem() const;

    // A discovered server: its address replaces the address field.
    Q_INVOKABLE void chooseServer(const QString &urlString);
    // The server at this position of serverTitles.
    Q_INVOKABLE void chooseServerAt(int index);
    // "Paste": the clipboard's text, trimmed, replaces the token field.
    Q_INVOKABLE void pasteToken();
    void pasteTokenText(const std::optional<QString> &clipboardText);
    Q_INVOKABLE void toggleShowToken() { setShowToken(!m_showToken); }

    // The view's token field keeps its characters out of reach of assistive
    // technology, so the view hands the field itself: these read what the
    // user typed into tokenInput, and put tokenInput into the field.
    Q_INVOKABLE void takeTokenFrom(QObject *field);
    Q_INVOKABLE void putTokenInto(QObject *field) const;

Q_SIGNALS:
    void storeChanged();
    void urlInputChanged();
    void tokenInputChanged();
    void showTokenChanged();
    void testingChanged();
    void resultChanged();
    void savedChanged();
    void savingErrorChanged();
    void savingChanged();
    void canSaveChanged();
    void discoveryChanged();
    void serversChanged();
    void discoveryErrorChanged();
    void storedConnectionProblemChanged();

private:
    void showingSettingsChanged();
    void reloadFields();
    void inputChanged();
    void saveFinished(bool saved, const QString &error);
    void setTesting(bool testing);
    void setResult(std::optional<ConnectionTestResult> result);
    void setSaved(bool saved);
    void setSavingError(const QString &error);

    QPointer<HomeAssistantStore> m_store;
    QPointer<BonjourDiscovery> m_discovery;
    QString m_urlInput;
    QString m_tokenInput;
    bool m_showToken = false;
    bool m_testing = false;
    std::optional<ConnectionTestResult> m_result;
    bool m_saved = false;
    QString m_savingError;
    // The fields as a save in flight sent them; "saved" is shown only while
    // they still hold that.
    std::optional<std::pair<QString, QString>> m_savedInputs;
};
