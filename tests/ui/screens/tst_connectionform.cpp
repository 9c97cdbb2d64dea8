// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The connection section's state on the real store over its test doubles:
// what the fields load, what clears the outcome and the "saved" line, when a
// test's outcome is shown, what the buttons allow, paste, and the save.

#include "StoreFixture.h"
#include "connection/client/HomeAssistantURL.h"
#include "model/L10n.h"
#include "ui/kit/L10nBinding.h"
#include "ui/screens/ConnectionForm.h"
#include "ui/screens/ConnectionRules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

using Op = FakeHomeAssistantAPI::Operation;
using Kind = ConnectionTestResult::Kind;

namespace {

// A store with this address and token stored, and a form on it.
struct Form {
    explicit Form(const QString &url = u"https://home.example.com"_s, const QString &token = u"stored-token"_s)
    {
        fixture.credentials.stored.serverURL = url;
        fixture.credentials.stored.token = token;
        fixture.start(false);
        form.setStore(fixture.store.get());
    }

    StoreFixture fixture;
    ConnectionForm form;
};

} // namespace

class TestConnectionForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        L10n::setForcedLanguage(u"en"_s);
        L10nBinding::instance()->refresh();
    }

    void fieldsLoadFromTheStore()
    {
        Form f;
        QCOMPARE(f.form.urlInput(), u"https://home.example.com"_s);
        QCOMPARE(f.form.tokenInput(), u"stored-token"_s);
        QVERIFY(!f.form.showToken());
    }

    // Hiding empties and masks the token and keeps the address; showing
    // loads both from the store again, unsaved edits gone.
    void hidingClearsTheTokenAndShowingReloads()
    {
        Form f;
        f.fixture.store->view()->setShowingSettings(true);
        f.form.setUrlInput(u"https://edited.example.com"_s);
        f.form.setTokenInput(u"edited"_s);
        f.form.setShowToken(true);

        f.fixture.store->view()->setShowingSettings(false);
        QCOMPARE(f.form.tokenInput(), QString());
        QCOMPARE(f.form.urlInput(), u"https://edited.example.com"_s);
        QVERIFY(!f.form.showToken());

        f.form.setShowToken(true);
        f.fixture.store->view()->setShowingSettings(true);
        QCOMPARE(f.form.urlInput(), u"https://home.example.com"_s);
        QCOMPARE(f.form.tokenInput(), u"stored-token"_s);
        QVERIFY(!f.form.showToken());
    }

    // Whatever changes a field, the outcome and "saved" go.
    void anyInputChangeClearsTheOutcomeAndSaved_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("typing in the address") << u"url"_s;
        QTest::newRow("typing in the token") << u"token"_s;
        QTest::newRow("a discovered server") << u"server"_s;
        QTest::newRow("paste") << u"paste"_s;
        QTest::newRow("hiding the window") << u"hide"_s;
    }

    void anyInputChangeClearsTheOutcomeAndSaved()
    {
        QFETCH(QString, change);
        Form f;
        f.fixture.store->view()->setShowingSettings(true);
        f.form.testConnection();
        QVERIFY(f.fixture.client->answerConnectionTest(ConnectionTestResult::success(u"2026.1.0"_s)));
        QVERIFY(f.form.hasResult());
        f.form.save();
        f.fixture.runDue();
        QVERIFY(f.form.saved());

        if (change == u"url")
            f.form.setUrlInput(f.form.urlInput() + u"x"_s);
        else if (change == u"token")
            f.form.setTokenInput(f.form.tokenInput() + u"x"_s);
        else if (change == u"server")
            f.form.chooseServer(u"http://homeassistant.local:8123"_s);
        else if (change == u"paste")
            f.form.pasteTokenText(u"  pasted\n"_s);
        else
            f.fixture.store->view()->setShowingSettings(false);
        QVERIFY(!f.form.hasResult());
        QVERIFY(!f.form.saved());
    }

    // The outcome counts only while both fields hold exactly what was sent.
    void aTestOutcomeNeedsTheSameTexts_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("shown");
        QTest::newRow("untouched") << QString() << true;
        QTest::newRow("address edited") << u"url"_s << false;
        QTest::newRow("token edited") << u"token"_s << false;
        QTest::newRow("edited and restored exactly") << u"restore"_s << true;
        QTest::newRow("window hidden") << u"hide"_s << false;
    }

    void aTestOutcomeNeedsTheSameTexts()
    {
        QFETCH(QString, edit);
        QFETCH(bool, shown);
        Form f;
        f.fixture.store->view()->setShowingSettings(true);
        f.form.testConnection();
        QVERIFY(f.form.testing());
        if (edit == u"url") {
            f.form.setUrlInput(u"https://other.example.com"_s);
        } else if (edit == u"token") {
            f.form.setTokenInput(u"other"_s);
        } else if (edit == u"restore") {
            f.form.setTokenInput(u"stored-tokenX"_s);
            f.form.setTokenInput(u"stored-token"_s);
        } else if (edit == u"hide") {
            f.fixture.store->view()->setShowingSettings(false);
        }
        QVERIFY(f.form.testing());
        QVERIFY(f.fixture.client->answerConnectionTest(ConnectionTestResult::success(u"2026.1.0"_s)));
        QVERIFY(!f.form.testing());
        QCOMPARE(f.form.hasResult(), shown);
        if (shown)
            QCOMPARE(f.form.resultText(), u"Connected to Home Assistant 2026.1.0"_s);
    }

    // A token of blanks may be tested: it goes out empty. An empty field
    // cannot be tested.
    void theTestSendsTheTrimmedToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("canTest");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("only spaces") << u"   "_s << true << QString();
        QTest::newRow("blanks around") << u" \tabc\n"_s << true << u"abc"_s;
    }

    void theTestSendsTheTrimmedToken()
    {
        QFETCH(QString, token);
        QFETCH(bool, canTest);
        QFETCH(QString, sent);
        Form f(u" https://home.example.com/ "_s);
        f.form.setTokenInput(token);
        QCOMPARE(f.form.canTest(), canTest);
        f.form.testConnection();
        QCOMPARE(f.fixture.client->waiting(Op::ConnectionTest), canTest ? 1 : 0);
        if (!canTest)
            return;
        const FakeHomeAssistantAPI::Call call = f.fixture.client->lastCall(Op::ConnectionTest);
        QCOMPARE(call.token, sent);
        // The address goes as typed; the client normalises it.
        QCOMPARE(call.baseURL, u" https://home.example.com/ "_s);
    }

    void oneTestAtATime()
    {
        Form f;
        f.form.testConnection();
        f.form.testConnection();
        QCOMPARE(f.fixture.client->callCount(Op::ConnectionTest), 1);
    }

    void outcomeTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("portuguese");
        QTest::newRow("success") << int(Kind::Success) << u"Connected to Home Assistant 2026.1.0"_s
                                 << u"Conectado ao Home Assistant 2026.1.0"_s;
        QTest::newRow("unauthorized") << int(Kind::Unauthorized) << u"Invalid or expired token."_s
                                      << u"Token inválido ou expirado."_s;
        QTest::newRow("forbidden") << int(Kind::Forbidden) << u"Your account doesn't have permission for this action."_s
                                   << u"Sua conta não tem permissão para esta ação."_s;
        QTest::newRow("unreachable") << int(Kind::Unreachable) << u"Couldn't connect to the server."_s
                                     << u"Sem conexão com o servidor."_s;
        QTest::newRow("invalid URL") << int(Kind::InvalidURL)
                                     << u"Invalid URL. Use http:// or https:// without credentials in the URL."_s
                                     << u"URL inválida. Use http:// ou https:// sem credenciais na URL."_s;
    }

    // The shown outcome follows the language.
    void outcomeTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, english);
        QFETCH(QString, portuguese);
        Form f;
        f.form.testConnection();
        const ConnectionTestResult result = Kind(kind) == Kind::Success ? ConnectionTestResult::success(u"2026.1.0"_s)
                                                                        : ConnectionTestResult::of(Kind(kind));
        QVERIFY(f.fixture.client->answerConnectionTest(result));
        QCOMPARE(f.form.resultText(), english);
        QSignalSpy changed(&f.form, &ConnectionForm::resultChanged);
        L10n::setForcedLanguage(u"pt"_s);
        L10nBinding::instance()->refresh();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.form.resultText(), portuguese);
        L10n::setForcedLanguage(u"en"_s);
        L10nBinding::instance()->refresh();
    }

    void httpWarning_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("warns");
        QTest::newRow("http") << u"http://homeassistant.local:8123"_s << true;
        QTest::newRow("HTTP in capitals") << u"HTTP://homeassistant.local:8123"_s << true;
        QTest::newRow("mixed case") << u"hTtP://10.0.0.2"_s << true;
        QTest::newRow("with blanks around") << u"  http://10.0.0.2  "_s << true;
        QTest::newRow("https") << u"https://home.example.com"_s << false;
        QTest::newRow("not an address") << u"homeassistant local"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void httpWarning()
    {
        QFETCH(QString, url);
        QFETCH(bool, warns);
        QCOMPARE(ConnectionRules::warnsOfHttp(url), warns);
    }

    // The save button follows the address rule exactly.
    void saveNeedsAServerAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << u"https://home.example.com"_s << true;
        QTest::newRow("http with port") << u"http://192.168.1.10:8123"_s << true;
        QTest::newRow("blanks and trailing slashes") << u"  https://home.example.com// "_s << true;
        QTest::newRow("a query") << u"https://home.example.com/?a=1"_s << false;
        QTest::newRow("a fragment") << u"https://home.example.com/#x"_s << false;
        QTest::newRow("a user") << u"https://me@home.example.com"_s << false;
        QTest::newRow("user and password") << u"https://me:pw@home.example.com"_s << false;
        QTest::newRow("ftp") << u"ftp://home.example.com"_s << false;
        QTest::newRow("no host") << u"https://"_s << false;
        QTest::newRow("no scheme") << u"home.example.com"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void saveNeedsAServerAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        Form f;
        f.form.setUrlInput(url);
        QCOMPARE(f.form.canSave(), allowed);
        QCOMPARE(f.form.canSave(), HomeAssistantURL::normalized(url).has_value());
    }

    // The keyring is written on a worker: the button rests until the store
    // answers, then "saved" shows and the token is masked again. The window
    // stays open.
    void aSaveWaitsForTheStore()
    {
        StoreFixture fixture;
        FakeCredentialStorage &credentials = fixture.credentials;
        fixture.start(false);
        ConnectionForm form;
        form.setStore(fixture.store.get());
        fixture.store->view()->setShowingSettings(true);
        form.setUrlInput(u"https://new.example.com/"_s);
        form.setTokenInput(u"  new-token "_s);
        form.setShowToken(true);

        form.save();
        QVERIFY(form.saving());
        QVERIFY(!form.canSave());
        QVERIFY(!form.saved());
        form.save(); // resting: nothing more is saved
        fixture.runDue();
        QCOMPARE(credentials.saves().size(), 1);
        QCOMPARE(credentials.saves().first(), std::pair(u"https://new.example.com"_s, u"  new-token "_s));
        QVERIFY(!form.saving());
        QVERIFY(form.saved());
        QVERIFY(!form.showToken());
        QCOMPARE(form.savingError(), QString());
        QCOMPARE(fixture.store->accessToken(), u"new-token"_s);
        QVERIFY(fixture.store->view()->isShowingSettings());
        // The fields keep what was typed.
        QCOMPARE(form.tokenInput(), u"  new-token "_s);

        form.setUrlInput(u"https://new.example.com/x"_s);
        QVERIFY(!form.saved());
    }

    // A failed save shows the store's message (not the toast's text read
    // back) until the next save; a later failure replaces it, a success
    // removes it. Editing the fields leaves it.
    void aFailedSaveShowsTheStoresMessage()
    {
        StoreFixture fixture;
        fixture.start(false);
        ConnectionForm form;
        form.setStore(fixture.store.get());
        form.setUrlInput(u"https://new.example.com"_s);
        form.setTokenInput(u"t"_s);

        fixture.credentials.saveError = u"The keyring is locked."_s;
        form.save();
        fixture.store->view()->showToast(u"something else"_s, false); // a later toast changes nothing
        fixture.runDue();
        QVERIFY(!form.saved());
        QCOMPARE(form.savingError(), u"The keyring is locked."_s);

        form.setTokenInput(u"t2"_s);
        QCOMPARE(form.savingError(), u"The keyring is locked."_s);

        fixture.credentials.saveError = u"No Secret Service."_s;
        form.save();
        fixture.runDue();
        QCOMPARE(form.savingError(), u"No Secret Service."_s);

        fixture.credentials.saveError.reset();
        form.save();
        fixture.runDue();
        QCOMPARE(form.savingError(), QString());
        QVERIFY(form.saved());
    }

    // Edited while the keyring was written: the save stands, but "saved"
    // would claim the new texts were saved.
    void editsDuringASaveAreNotCalledSaved()
    {
        Form f;
        f.form.setTokenInput(u"new"_s);
        f.form.save();
        f.form.setTokenInput(u"newer"_s);
        f.fixture.runDue();
        QVERIFY(!f.form.saved());
        QCOMPARE(f.fixture.store->accessToken(), u"new"_s);
    }

    void emptyTokenSavesIntoDemoMode()
    {
        Form f;
        f.form.setTokenInput(QString());
        QVERIFY(f.form.canSave());
        f.form.save();
        f.fixture.runDue();
        QVERIFY(f.form.saved());
        QCOMPARE(f.fixture.store->connectionStatus().kind(), HAConnectionStatus::Kind::DemoMode);
    }

    void paste_data()
    {
        QTest::addColumn<std::optional<QString>>("clipboard");
        QTest::addColumn<QString>("token");
        QTest::newRow("text replaces the field, trimmed") << std::optional(u"\n  abc.def  \n"_s) << u"abc.def"_s;
        QTest::newRow("no text leaves the field") << std::optional<QString>() << u"before"_s;
        QTest::newRow("empty text leaves the field") << std::optional(QString()) << u"before"_s;
        QTest::newRow("blanks only empty it") << std::optional(u"   "_s) << QString();
    }

    void paste()
    {
        QFETCH(std::optional<QString>, clipboard);
        QFETCH(QString, token);
        Form f;
        f.form.setTokenInput(u"before"_s);
        f.form.pasteTokenText(clipboard);
        QCOMPARE(f.form.tokenInput(), token);
    }

    void pasteReadsTheClipboard()
    {
        Form f;
        QGuiApplication::clipboard()->setText(u"  from-clipboard\n"_s);
        f.form.pasteToken();
        QCOMPARE(f.form.tokenInput(), u"from-clipboard"_s);
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        f.form.pasteToken();
        QCOMPARE(f.form.tokenInput(), u"from-clipboard"_s);
    }
};

QTEST_MAIN(TestConnectionForm)
#include "tst_connectionform.moc"
