// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeOwnerAuthenticator.h"
#include "TestWait.h"
#include "model/HADeviceItem.h"
#include "model/L10n.h"
#include "store/auth/SensitiveActionGate.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Result = OwnerAuthenticator::Result;

namespace {

HADeviceItem lock(const QString &id, const QString &name, bool unlocked = false)
{
    return HADeviceItem{.id = id,
                        .name = name,
                        .domain = HADomain::Lock,
                        .isOn = unlocked,
                        .rawState = unlocked ? u"unlocked"_s : u"locked"_s};
}

HADeviceItem cover(const QString &id, std::optional<QString> deviceClass, bool open = false)
{
    return HADeviceItem{.id = id,
                        .name = u"Garage"_s,
                        .domain = HADomain::Cover,
                        .isOn = open,
                        .deviceClass = std::move(deviceClass),
                        .rawState = open ? u"open"_s : u"closed"_s};
}

struct SwitchOn {
    QString entityId;
    bool authenticated;
    friend bool operator==(const SwitchOn &, const SwitchOn &) = default;
};

struct Toast {
    QString text;
    bool isError;
    friend bool operator==(const Toast &, const Toast &) = default;
};

// The store around one gate: its epoch and setting, and what the gate did.
struct Store {
    explicit Store(OwnerAuthenticator *authenticator)
    {
        gate = std::make_unique<SensitiveActionGate>(
            authenticator, SensitiveActionGate::Hooks{
                               .sessionEpoch = [this] { return epoch; },
                               .requireOwnerAuthentication = [this] { return requireAuthentication; },
                               .switchOn =
                                   [this](const QString &id, bool authenticated) {
                                       switched.append({id, authenticated});
                                   },
                               .showToast =
                                   [this](const QString &text, bool isError) {
                                       toasts.append({text, isError});
                                   },
                               .requestConfirmation =
                                   [this](SensitiveActionGate::Confirmation confirmation) {
                                       pending = std::move(confirmation);
                                       ++confirmationsShown;
                                   },
                           });
    }

    // New connection settings: the store bumps the epoch and empties the
    // per-session state, the gate's prompts included.
    void saveSettings()
    {
        ++epoch;
        gate->resetSession();
    }
    // The server refused the token: only the epoch moves.
    void refuseAccess() { ++epoch; }

    qint64 epoch = 0;
    bool requireAuthentication = true;
    QList<SwitchOn> switched;
    QList<Toast> toasts;
    std::optional<SensitiveActionGate::Confirmation> pending;
    int confirmationsShown = 0;
    std::unique_ptr<SensitiveActionGate> gate;
};

const Toast authenticationRequired{u"Authentication required. No command sent."_s, true};

} // namespace

class SensitiveActionGateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { L10n::setForcedLanguage(u"en"_s); }
    void cleanupTestCase() { L10n::setForcedLanguage(std::nullopt); }

    void onlyOpeningAccessIsGated_data()
    {
        QTest::addColumn<HADeviceItem>("device");
        QTest::addColumn<bool>("gated");
        QTest::newRow("locked lock") << lock(u"lock.front"_s, u"Front"_s) << true;
        QTest::newRow("unlocked lock locks at once") << lock(u"lock.front"_s, u"Front"_s, true) << false;
        QTest::newRow("closed garage") << cover(u"cover.g"_s, u"garage"_s) << true;
        QTest::newRow("closed gate") << cover(u"cover.g"_s, u"gate"_s) << true;
        QTest::newRow("closed door") << cover(u"cover.g"_s, u"door"_s) << true;
        QTest::newRow("open garage closes at once") << cover(u"cover.g"_s, u"garage"_s, true) << false;
        QTest::newRow("closed window") << cover(u"cover.g"_s, u"window"_s) << false;
        QTest::newRow("closed cover without class") << cover(u"cover.g"_s, std::nullopt) << false;
        QTest::newRow("class differing in case only") << cover(u"cover.g"_s, u"Garage"_s) << false;
        QTest::newRow("light that is off")
            << HADeviceItem{.id = u"light.a"_s, .name = u"A"_s, .domain = HADomain::Light} << false;
    }

    void onlyOpeningAccessIsGated()
    {
        QFETCH(HADeviceItem, device);
        QFETCH(bool, gated);
        for (const bool requireAuthentication : {true, false}) {
            FakeOwnerAuthenticator authenticator;
            Store store(&authenticator);
            store.requireAuthentication = requireAuthentication;
            QCOMPARE(SensitiveActionGate::isSensitive(device), gated);
            QCOMPARE(store.gate->intercept(device), gated);
            // Either a prompt or a question, never both, and nothing sent before it is answered.
            QCOMPARE(authenticator.requests().size(), gated && requireAuthentication ? 1 : 0);
            QCOMPARE(store.confirmationsShown, gated && !requireAuthentication ? 1 : 0);
            QVERIFY(store.switched.isEmpty());
        }
    }

    void ownerAnswer_data()
    {
        QTest::addColumn<Result>("result");
        QTest::addColumn<QList<SwitchOn>>("switched");
        QTest::addColumn<QList<Toast>>("toasts");
        const QList<SwitchOn> opened{{u"lock.front"_s, true}};
        QTest::newRow("authenticated: opens, marked authenticated") << Result::Success << opened << QList<Toast>{};
        QTest::newRow("cancelled") << Result::Cancelled << QList<SwitchOn>{} << QList<Toast>{authenticationRequired};
        QTest::newRow("failed") << Result::Failed << QList<SwitchOn>{} << QList<Toast>{authenticationRequired};
        QTest::newRow("cannot evaluate") << Result::CannotEvaluate << QList<SwitchOn>{}
                                         << QList<Toast>{authenticationRequired};
    }

    void ownerAnswer()
    {
        QFETCH(Result, result);
        QFETCH(QList<SwitchOn>, switched);
        QFETCH(QList<Toast>, toasts);
        FakeOwnerAuthenticator authenticator;
        Store store(&authenticator);
        QVERIFY(store.gate->intercept(lock(u"lock.front"_s, u"Front door"_s)));

        QCOMPARE(authenticator.requests(),
                 (QList<OwnerAuthRequest>{{.reason = u"Authorize opening \u2068Front door\u2069"_s,
                                           .deviceName = u"Front door"_s,
                                           .entityId = u"lock.front"_s}}));
        QCOMPARE(store.gate->authenticationInProgress(), QStringList{u"lock.front"_s});
        authenticator.answer(result);
        QCOMPARE(store.switched, switched);
        QCOMPARE(store.toasts, toasts);
        QVERIFY(!store.gate->isAuthenticationInProgress(u"lock.front"_s));
    }

    void textsFollowTheLanguage()
    {
        L10n::setForcedLanguage(u"pt"_s);
        FakeOwnerAuthenticator authenticator;
        Store store(&authenticator);
        QVERIFY(store.gate->intercept(cover(u"cover.garage"_s, u"garage"_s)));
        QCOMPARE(authenticator.requests().constFirst().reason, u"Autorize abrir \u2068Garage\u2069"_s);
        authenticator.answer(Result::Cancelled);
        QCOMPARE(store.toasts, (QList<Toast>{{u"Autenticação necessária. Nenhum comando enviado."_s, true}}));
    }

    void oneOpenPromptPerDevice()
    {
        FakeOwnerAuthenticator authenticator;
        Store store(&authenticator);
        const HADeviceItem front = lock(u"lock.front"_s, u"Front"_s);
        QVERIFY(store.gate->intercept(front));
        QVERIFY(store.gate->intercept(front)); // taken over, and ignored
        QCOMPARE(authenticator.requests().size(), 1);
        QVERIFY(store.gate->intercept(lock(u"lock.back"_s, u"Back"_s)));
        QCOMPARE(authenticator.requests().size(), 2);
        QCOMPARE(store.gate->authenticationInProgress(), (QStringList{u"lock.back"_s, u"lock.front"_s}));

        authenticator.answer(Result::Success, 1);
        authenticator.answer(Result::Success, 0);
        QCOMPARE(store.switched, (QList<SwitchOn>{{u"lock.back"_s, true}, {u"lock.front"_s, true}}));
        QVERIFY(store.gate->authenticationInProgress().isEmpty());
    }

    void promptNeverAnsweredBlocksItsDeviceUntilSettingsAreSaved()
    {
        FakeOwnerAuthenticator authenticator;
        Store store(&authenticator);
        const HADeviceItem front = lock(u"lock.front"_s, u"Front"_s);
        QVERIFY(store.gate->intercept(front));
        QVERIFY(store.gate->intercept(front));
        QCOMPARE(authenticator.requests().size(), 1);

        store.saveSettings();
        QVERIFY(store.gate->intercept(front));
        QCOMPARE(authenticator.requests().size(), 2);
        QVERIFY(store.switched.isEmpty());
        QVERIFY(store.toasts.isEmpty());
    }

    void answerAfterTheSessionChangedIsIgnored_data()
    {
        QTest::addColumn<bool>("settingsSaved"); // else access was refused
        QTest::addColumn<Result>("result");
        QTest::newRow("settings saved, then success") << true << Result::Success;
        QTest::newRow("settings saved, then cancel") << true << Result::Cancelled;
        QTest::newRow("access refused, then success") << false << Result::Success;
        QTest::newRow("access refused, then failure") << false << Result::Failed;
    }

    void answerAfterTheSessionChangedIsIgnored()
    {
        QFETCH(bool, settingsSaved);
        QFETCH(Result, result);
        FakeOwnerAuthenticator authenticator;
        Store store(&authenticator);
        const HADeviceItem front = lock(u"lock.front"_s, u"Front"_s);
        QVERIFY(store.gate->intercept(front));
        if (settingsSaved)
            store.saveSettings();
        else
            store.refuseAccess();

        authenticator.answer(result);
        QVERIFY(store.switched.isEmpty());
        QVERIFY(store.toasts.isEmpty());
        // The answered prompt is closed even though its answer was dropped, so
        // the device can be asked for again without saving settings first.
        QVERIFY(!store.gate->isAuthenticationInProgress(front.id));
        QVERIFY(store.gate->intercept(front));
        QCOMPARE(authenticator.requests().size(), 2);
        authenticator.answer(Result::Success);
        QCOMPARE(store.switched, (QList<SwitchOn>{{front.id, true}}));
    }

    void lateAnswerOfAnOldPromptLeavesTheNewPromptOpen()
    {
        FakeOwnerAuthenticator authenticator;
        Store store(&authenticator);
        const HADeviceItem front = lock(u"lock.front"_s, u"Front"_s);
        QVERIFY(store.gate->intercept(front));
        store.saveSettings();
        QVERIFY(store.gate->intercept(front)); // the new session's prompt

        authenticator.answer(Result::Success, 0); // the old prompt answers late
        QVERIFY(store.switched.isEmpty());
        QVERIFY(store.gate->isAuthenticationInProgress(front.id));
        QVERIFY(store.gate->intercept(front));
        QCOMPARE(authenticator.requests().size(), 2);

        authenticator.answer(Result::Success, 0);
        QCOMPARE(store.switched, (QList<SwitchOn>{{front.id, true}}));
    }

    void withoutAnyWayToAuthenticateTheToastComesAtOnce()
    {
        Store store(nullptr);
        QVERIFY(store.gate->intercept(lock(u"lock.front"_s, u"Front"_s)));
        QVERIFY(store.toasts.isEmpty()); // never inside the tap
        QTRY_COMPARE(store.toasts, QList<Toast>{authenticationRequired});
        QVERIFY(store.switched.isEmpty());
        QVERIFY(store.gate->authenticationInProgress().isEmpty());
    }

    void releasedGateIgnoresTheAnswer()
    {
        FakeOwnerAuthenticator authenticator;
        Store store(&authenticator);
        QVERIFY(store.gate->intercept(lock(u"lock.front"_s, u"Front"_s)));
        store.gate.reset();
        authenticator.answer(Result::Success);
        QVERIFY(store.switched.isEmpty());
        QVERIFY(store.toasts.isEmpty());
    }

    void confirmationInsteadOfAuthentication_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("confirmTitle");
        QTest::newRow("English") << u"en"_s << u"Open \u2068Front door\u2069?"_s
                                 << u"This action permits physical access."_s << u"Open"_s;
        QTest::newRow("Portuguese") << u"pt"_s << u"Abrir \u2068Front door\u2069?"_s
                                    << u"Esta ação permite acesso físico."_s << u"Abrir"_s;
    }

    void confirmationInsteadOfAuthentication()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, confirmTitle);
        L10n::setForcedLanguage(language);
        FakeOwnerAuthenticator authenticator;
        Store store(&authenticator);
        store.requireAuthentication = false;

        QVERIFY(store.gate->intercept(lock(u"lock.front"_s, u"Front door"_s)));
        QVERIFY(authenticator.requests().isEmpty());
        QVERIFY(store.pending);
        QCOMPARE(store.pending->title, title);
        QCOMPARE(store.pending->message, message);
        QCOMPARE(store.pending->confirmTitle, confirmTitle);
        QVERIFY(store.switched.isEmpty());
        QVERIFY(store.gate->authenticationInProgress().isEmpty());

        store.pending->action();
        QCOMPARE(store.switched, (QList<SwitchOn>{{u"lock.front"_s, false}}));
    }

    void confirmingAfterTheSessionChangedDoesNothing()
    {
        FakeOwnerAuthenticator authenticator;
        Store store(&authenticator);
        store.requireAuthentication = false;
        QVERIFY(store.gate->intercept(cover(u"cover.garage"_s, u"garage"_s)));
        const auto confirmation = *store.pending;
        store.refuseAccess();
        confirmation.action();
        QVERIFY(store.switched.isEmpty());

        QVERIFY(store.gate->intercept(cover(u"cover.garage"_s, u"garage"_s)));
        const auto second = *store.pending;
        store.gate.reset(); // the store is gone
        second.action();
        QVERIFY(store.switched.isEmpty());
    }
};

QTEST_GUILESS_MAIN(SensitiveActionGateTest)
#include "tst_sensitiveactiongate.moc"
