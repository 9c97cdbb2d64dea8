// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/ConnectionForm.h"

#include "connection/client/HAAPIError.h"
#include "connection/discovery/BonjourDiscovery.h"
#include "store/HomeAssistantStore.h"
#include "store/StoreObservers.h"
#include "ui/kit/L10nBinding.h"
#include "ui/kit/MaskedFieldText.h"
#include "ui/screens/ConnectionRules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace Qt::StringLiterals;

ConnectionForm::ConnectionForm(QObject *parent) : QObject(parent)
{
    // The outcome line and the discovery's message are texts of the moment.
    connect(L10nBinding::instance(), &L10nBinding::languageChanged, this, [this] {
        if (m_result)
            Q_EMIT resultChanged();
        if (!discoveryError().isEmpty())
            Q_EMIT discoveryErrorChanged();
    });
}

void ConnectionForm::setStore(HomeAssistantStore *store)
{
    if (!StoreObservers::follow(m_store, store, this))
        return;
    if (store) {
        connect(store->view(), &ViewState::isShowingSettingsChanged, this, &ConnectionForm::showingSettingsChanged);
        // The stored address and token arrive a moment after start-up.
        connect(store, &HomeAssistantStore::hasLoadedCredentialsChanged, this, &ConnectionForm::reloadFields);
        connect(store, &HomeAssistantStore::isSavingConnectionChanged, this, [this] {
            Q_EMIT savingChanged();
            Q_EMIT canSaveChanged();
        });
        connect(store, &HomeAssistantStore::connectionSettingsSaved, this, &ConnectionForm::saveFinished);
        connect(store, &HomeAssistantStore::storedConnectionProblemChanged, this,
                &ConnectionForm::storedConnectionProblemChanged);
    }
    reloadFields();
    Q_EMIT storeChanged();
    Q_EMIT storedConnectionProblemChanged();
    Q_EMIT savingChanged();
    Q_EMIT canSaveChanged();
}

void ConnectionForm::setUrlInput(const QString &text)
{
    if (text == m_urlInput)
        return;
    const bool couldSave = canSave();
    m_urlInput = text;
    Q_EMIT urlInputChanged();
    if (canSave() != couldSave)
        Q_EMIT canSaveChanged();
    inputChanged();
}

void ConnectionForm::setTokenInput(const QString &text)
{
    if (text == m_tokenInput)
        return;
    m_tokenInput = text;
    Q_EMIT tokenInputChanged();
    inputChanged();
}

void ConnectionForm::setShowToken(bool show)
{
    if (show == m_showToken)
        return;
    m_showToken = show;
    Q_EMIT showTokenChanged();
}

QString ConnectionForm::storedConnectionProblem() const
{
    return m_store ? m_store->storedConnectionProblem() : QString();
}

QString ConnectionForm::resultText() const
{
    return m_result ? ConnectionRules::resultText(*m_result) : QString();
}

bool ConnectionForm::saving() const
{
    return m_store && m_store->isSavingConnection();
}

bool ConnectionForm::canTest() const
{
    return ConnectionRules::canTest(m_tokenInput);
}

bool ConnectionForm::canSave() const
{
    return !saving() && ConnectionRules::canSave(m_urlInput);
}

bool ConnectionForm::warnsOfHttp() const
{
    return ConnectionRules::warnsOfHttp(m_urlInput);
}

void ConnectionForm::testConnection()
{
    if (!m_store || m_testing || !canTest())
        return;
    setTesting(true);
    setResult(std::nullopt);
    const QString sentURL = m_urlInput;
    const QString sentToken = m_tokenInput;
    // The client normalises the address itself and answers `invalidURL`
    // when it cannot. The test is not tied to the window: hiding it empties
    // the token field, and the comparison below drops the late outcome.
    m_store->client()->testConnection(sentURL, sentToken.trimmed(), this,
                                      [this, sentURL, sentToken](ConnectionTestResult result) {
                                          if (m_urlInput == sentURL && m_tokenInput == sentToken)
                                              setResult(std::move(result));
                                          setTesting(false);
                                      });
}

void ConnectionForm::save()
{
    if (!m_store || saving())
        return;
    const QString url = m_urlInput;
    const QString token = m_tokenInput;
    if (!m_store->saveSettingsAndConnect(url, token)) {
        // Refused at once: not a server address.
        setSaved(false);
        setSavingError(HAAPIError(HAAPIError::Kind::InvalidURL).errorDescription());
        return;
    }
    m_savedInputs = std::pair{url, token};
}

void ConnectionForm::saveFinished(bool saved, const QString &error)
{
    const std::optional<std::pair<QString, QString>> inputs = std::exchange(m_savedInputs, std::nullopt);
    if (!inputs)
        return; // not a save of this form
    setSavingError(saved ? QString() : error);
    const bool unchanged = inputs->first == m_urlInput && inputs->second == m_tokenInput;
    setSaved(saved && unchanged);
    if (saved)
        setShowToken(false);
}

void ConnectionForm::setDiscovery(BonjourDiscovery *discovery)
{
    if (discovery == m_discovery)
        return;
    if (m_discovery)
        disconnect(m_discovery, nullptr, this, nullptr);
    m_discovery = discovery;
    if (discovery) {
        connect(discovery, &BonjourDiscovery::discoveredServersChanged, this, &ConnectionForm::serversChanged);
        connect(discovery, &BonjourDiscovery::errorMessageChanged, this, &ConnectionForm::discoveryErrorChanged);
    }
    Q_EMIT discoveryChanged();
    Q_EMIT serversChanged();
    Q_EMIT discoveryErrorChanged();
}

QStringList ConnectionForm::serverTitles() const
{
    QStringList titles;
    if (!m_discovery)
        return titles;
    for (const DiscoveredServer &server : m_discovery->discoveredServers())
        titles.append(server.name + u" \u2014 "_s + server.urlString);
    return titles;
}

QString ConnectionForm::discoveryError() const
{
    return m_discovery ? m_discovery->errorMessage() : QString();
}

void ConnectionForm::chooseServer(const QString &urlString)
{
    setUrlInput(urlString);
}

void ConnectionForm::chooseServerAt(int index)
{
    if (!m_discovery)
        return;
    const QList<DiscoveredServer> servers = m_discovery->discoveredServers();
    if (index >= 0 && index < servers.size())
        chooseServer(servers.at(index).urlString);
}

void ConnectionForm::pasteToken()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    pasteTokenText(data && data->hasText() ? std::optional(data->text()) : std::nullopt);
}

void ConnectionForm::pasteTokenText(const std::optional<QString> &clipboardText)
{
    if (const std::optional<QString> token = ConnectionRules::pastedToken(clipboardText))
        setTokenInput(*token);
}

void ConnectionForm::takeTokenFrom(QObject *field)
{
    if (field)
        setTokenInput(MaskedFieldText::read(*field));
}

void ConnectionForm::putTokenInto(QObject *field) const
{
    if (field && MaskedFieldText::read(*field) != m_tokenInput)
        MaskedFieldText::write(*field, m_tokenInput);
}

void ConnectionForm::showingSettingsChanged()
{
    setShowToken(false);
    if (m_store && m_store->view()->isShowingSettings())
        reloadFields();
    else
        setTokenInput(QString());
}

void ConnectionForm::reloadFields()
{
    if (!m_store)
        return;
    setUrlInput(m_store->serverURLString());
    setTokenInput(m_store->accessToken());
}

void ConnectionForm::inputChanged()
{
    setResult(std::nullopt);
    setSaved(false);
}

void ConnectionForm::setTesting(bool testing)
{
    if (testing == m_testing)
        return;
    m_testing = testing;
    Q_EMIT testingChanged();
}

void ConnectionForm::setResult(std::optional<ConnectionTestResult> result)
{
    if (result == m_result)
        return;
    m_result = std::move(result);
    Q_EMIT resultChanged();
}

void ConnectionForm::setSaved(bool saved)
{
    if (saved == m_saved)
        return;
    m_saved = saved;
    Q_EMIT savedChanged();
}

void ConnectionForm::setSavingError(const QString &error)
{
    if (error == m_savingError)
        return;
    m_savingError = error;
    Q_EMIT savingErrorChanged();
}
