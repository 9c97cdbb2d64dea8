// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Unlocking a lock or opening a garage, gate or door through the store: which
// toggles are gated, every answer of the owner's prompt, the confirmation
// dialog when authentication is off, and prompts that outlive their session.

#include "CommandHome.h"
#include "FakeOwnerAuthenticator.h"
#include "StoreFixture.h"
#include "model/L10n.h"
#include "store/audit/AuditLogger.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Op = FakeHomeAssistantAPI::Operation;
using Result = OwnerAuthenticator::Result;

namespace {

// Matched word for word, which relies on the English language forced in initTestCase().
const QString kRefused = u"Authentication required. No command sent."_s;

// Member order matters. The log takes its path from the directory, so the directory comes first,
// and the store fixture comes last so that it is destroyed before the log and the authenticator it
// points to.
struct GateFixture {
    QTemporaryDir dir;
    AuditLogger history{dir.filePath(u"audit.json"_s)};
    FakeOwnerAuthenticator owner;
    StoreFixture fx;

    // The pointers are set here because start() brings the store up. With false, no authenticator
    // is handed over, and the member owner stays unused.
    explicit GateFixture(bool withAuthenticator = true)
    {
        fx.audit = &history;
        if (withAuthenticator)
            fx.authenticator = &owner;
    }
    // The stored script commands have to be in place before the store starts and synchronises. The
    // returned store still belongs to the fixture.
    HomeAssistantStore &start()
    {
        fx.credentials.stored.scriptCommands = CommandHome::scripts();
        return fx.startSynced(CommandHome::states(), CommandHome::areas());
    }
    // Replaces the session: new settings are saved, then the sync is completed with the same home,
    // so the same entity ids can be toggled again afterwards.
    void saveNewSettings()
    {
        QVERIFY(fx.store->saveSettingsAndConnect(u"http://casa.local:8123"_s, u"outro"_s));
        fx.completeSync(CommandHome::states(), CommandHome::areas());
    }
    // Gives an empty string when there is no toast, so a comparison with an expected text fails
    // cleanly instead of reading through nothing.
    [[nodiscard]] QString toastText() const
    {
        return fx.store->view()->toast() ? fx.store->view()->toast()->text : QString();
    }
};

} // namespace

// Lets the answer type travel through the columns of a test table, which store their values as
// QVariant.
Q_DECLARE_METATYPE(OwnerAuthenticator::Result)

class StoreSensitiveActionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests. Expected prompts, dialogs and refusals are compared as
    // English text, so the language of the machine must not decide it.
    void initTestCase() { L10n::setForcedLanguage(u"en"_s); }

    void whichTogglesAskFirst_data()
    {
        QTest::addColumn<QString>("entityId");
        QTest::addColumn<bool>("gated");
        QTest::addColumn<QString>("service"); // sent at once when not gated
        QTest::newRow("a locked lock") << u"lock.porta"_s << true << QString();
        QTest::newRow("a closed garage") << u"cover.garagem"_s << true << QString();
        QTest::newRow("a closed gate") << u"cover.portao"_s << true << QString();
        // The direction counts, not just the kind of device: securing an unlocked lock needs no
        // prompt, whereas unlocking one does.
        QTest::newRow("an unlocked lock locks at once") << u"lock.fundos"_s << false << u"lock"_s;
        QTest::newRow("an open cover closes at once") << u"cover.toldo"_s << false << u"close_cover"_s;
        QTest::newRow("a closed cover of no class opens at once") << u"cover.persiana"_s << false << u"open_cover"_s;
        QTest::newRow("the class is compared exactly") << u"cover.janela"_s << false << u"open_cover"_s;
    }

    // A gated toggle must produce one prompt and no service call, and an ungated one the reverse.
    // Checking both counts catches a command that is sent while its prompt is still open.
    void whichTogglesAskFirst()
    {
        QFETCH(QString, entityId);
        QFETCH(bool, gated);
        QFETCH(QString, service);

        GateFixture g;
        HomeAssistantStore &s = g.start();
        s.toggleDevice(entityId);
        // Commands can wait in the scheduler, so due work is run first. Without it, a count of
        // zero would say nothing about a gated device.
        g.fx.runDue();

        QCOMPARE(g.owner.requests().size(), gated ? 1 : 0);
        QCOMPARE(s.isAuthenticationInProgress(entityId), gated);
        QCOMPARE(g.fx.client->callCount(Op::Service), gated ? 0 : 1);
        if (!gated)
            QCOMPARE(g.fx.client->lastCall(Op::Service).service, service);
        // Covers and locks are never guessed: they wait for the server.
        QCOMPARE(*s.device(entityId), *s.commands().confirmed().find(entityId));
    }

    void theOwnersAnswerDecides_data()
    {
        QTest::addColumn<Result>("answer");
        QTest::addColumn<bool>("sent");
        QTest::newRow("authenticated") << Result::Success << true;
        QTest::newRow("cancelled") << Result::Cancelled << false;
        QTest::newRow("failed") << Result::Failed << false;
        QTest::newRow("cannot evaluate") << Result::CannotEvaluate << false;
    }

    // Only a success sends the command. The other three answers end alike: an error toast, no
    // command status and no history entry, as if the toggle had never been queued.
    void theOwnersAnswerDecides()
    {
        QFETCH(Result, answer);
        QFETCH(bool, sent);

        GateFixture g;
        HomeAssistantStore &s = g.start();
        s.toggleDevice(u"lock.porta"_s);
        QCOMPARE(g.owner.requests().size(), 1);
        const OwnerAuthRequest request = g.owner.requests().first();
        // The characters around the name are Unicode isolates, which keep a name written in
        // another direction from reordering the sentence. The separate deviceName field carries
        // the name without them.
        QCOMPARE(request.reason, u"Authorize opening \u2068Front door\u2069"_s);
        QCOMPARE(request.deviceName, u"Front door"_s);
        QCOMPARE(request.entityId, u"lock.porta"_s);
        // Nothing is edited, queued or marked before the answer.
        QVERIFY(s.commandStatuses().isEmpty());

        g.owner.answer(answer);
        g.fx.runDue();

        QVERIFY(!s.isAuthenticationInProgress(u"lock.porta"_s));
        QCOMPARE(g.fx.client->callCount(Op::Service), sent ? 1 : 0);
        if (sent) {
            const FakeHomeAssistantAPI::Call call = g.fx.client->lastCall(Op::Service);
            QCOMPARE(call.domain, u"lock"_s);
            QCOMPARE(call.service, u"unlock"_s);
            QCOMPARE(CommandHome::describe(s.commands().lastCommand(u"lock.porta"_s)->payload),
                     u"entity_id=text:lock.porta"_s);
            // The successful prompt is recorded twice, on the command and in the audit history, so
            // the two records have to agree.
            QVERIFY(s.commands().lastCommand(u"lock.porta"_s)->authenticated);
            QCOMPARE(g.history.entries().first().authenticated, std::optional<bool>(true));
            QCOMPARE(g.history.entries().first().action, u"lock.unlock"_s);
            QVERIFY(!s.device(u"lock.porta"_s)->isOn); // shown locked until reported
            QVERIFY(!s.view()->toast());
        } else {
            QCOMPARE(g.toastText(), kRefused);
            QVERIFY(s.view()->toast()->isError);
            QVERIFY(s.commandStatuses().isEmpty());
            QVERIFY(g.history.entries().isEmpty());
        }
    }

    void withoutAnAuthenticatorNothingIsSent()
    {
        GateFixture g(false);
        HomeAssistantStore &s = g.start();
        s.toggleDevice(u"cover.garagem"_s);
        QVERIFY(!s.view()->toast()); // never inside the tap
        g.fx.runDue();
        // The refusal arrives later than the tap, possibly through the event loop, so this waits
        // for it while events are processed.
        QTRY_COMPARE(g.toastText(), kRefused);
        // Runs due work once more after the refusal, so a command queued along with it would show
        // up in the count below.
        g.fx.runDue();
        QCOMPARE(g.fx.client->callCount(Op::Service), 0);
        QVERIFY(!s.isAuthenticationInProgress(u"cover.garagem"_s));
    }

    // Open prompts are tracked per device. A second tap on the same lock adds none, while another
    // lock gets its own, which makes two requests in total.
    void aPromptThatNeverAnswersBlocksOnlyItsOwnDevice()
    {
        GateFixture g;
        HomeAssistantStore &s = g.start();
        s.toggleDevice(u"lock.porta"_s);
        s.toggleDevice(u"lock.porta"_s); // one tap, one prompt
        QCOMPARE(g.owner.requests().size(), 1);
        s.toggleDevice(u"lock.lateral"_s);
        QCOMPARE(g.owner.requests().size(), 2);
        QCOMPARE(g.owner.requests().last().reason, u"Authorize opening \u2068Side door\u2069"_s);

        // Ten minutes pass on the fixture's scheduler. The prompt has no time limit here: it
        // neither sends, nor refuses, nor frees its device.
        g.fx.scheduler.advance(10min);
        QCOMPARE(g.fx.client->callCount(Op::Service), 0);
        QVERIFY(!s.view()->toast());
        QVERIFY(s.isAuthenticationInProgress(u"lock.porta"_s));
        // Other toggles are not held up.
        s.toggleDevice(u"switch.cafeteira"_s);
        // The one service call counted next comes from the coffee maker's switch, since both locks
        // are still waiting.
        g.fx.runDue();
        QCOMPARE(g.fx.client->callCount(Op::Service), 1);
    }

    // An authorisation belongs to the session that asked for it. Here the settings change while
    // the prompt is open, so its success must not unlock anything in the new session.
    void aSuccessThatArrivesAfterNewSettingsSendsNothing()
    {
        GateFixture g;
        HomeAssistantStore &s = g.start();
        s.toggleDevice(u"lock.porta"_s);
        g.saveNewSettings();
        QVERIFY(!s.isAuthenticationInProgress(u"lock.porta"_s));

        g.owner.answer(Result::Success);
        // Leaves time for delayed work, so that zero calls means nothing was scheduled either.
        g.fx.scheduler.advance(1s);
        QCOMPARE(g.fx.client->callCount(Op::Service), 0);
        QVERIFY(!s.view()->toast());

        // The new session prompts afresh.
        s.toggleDevice(u"lock.porta"_s);
        QCOMPARE(g.owner.requests().size(), 2);
        // Two prompts were requested and the first has been answered, so only the new session's
        // prompt is still open.
        QCOMPARE(g.owner.openCount(), 1);
    }

    void aPromptAnsweredAfterAccessWasRefusedFreesItsDevice()
    {
        GateFixture g;
        HomeAssistantStore &s = g.start();
        s.toggleDevice(u"lock.porta"_s);
        s.clientDidFailAuthentication();
        // Remembers whatever the lost access left on screen, so the late answer can be shown to
        // neither replace nor clear it.
        const QString refusal = g.toastText();

        g.owner.answer(Result::Cancelled);
        QCOMPARE(g.toastText(), refusal); // the stale answer says nothing
        QVERIFY(!s.isAuthenticationInProgress(u"lock.porta"_s));

        // Connected again, the lock can be asked for once more.
        s.connectToHomeAssistant(false);
        // The new connection must finish its sync before the lock is toggled again. A device still
        // marked as waiting would not produce the second request.
        g.fx.completeSync(CommandHome::states(), CommandHome::areas());
        s.toggleDevice(u"lock.porta"_s);
        QCOMPARE(g.owner.requests().size(), 2);
    }

    void withAuthenticationOffTheUserConfirmsInADialog()
    {
        GateFixture g;
        HomeAssistantStore &s = g.start();
        // Changed while the store is running, so the setting has to be read at the time of the
        // toggle.
        s.settings()->setRequireBiometricsForSensitiveActions(false);

        s.toggleDevice(u"lock.porta"_s);
        QCOMPARE(g.owner.requests().size(), 0);
        QVERIFY(s.view()->pendingConfirmation());
        QCOMPARE(s.view()->pendingConfirmation()->title, u"Open \u2068Front door\u2069?"_s);
        QCOMPARE(s.view()->pendingConfirmation()->message, u"This action permits physical access."_s);
        QCOMPARE(s.view()->pendingConfirmation()->confirmTitle, u"Open"_s);
        QVERIFY(s.commandStatuses().isEmpty());

        s.view()->answerConfirmation(true);
        g.fx.runDue();
        QCOMPARE(g.fx.client->lastCall(Op::Service).service, u"unlock"_s);
        // Confirming in a dialog sends the command but does not count as authentication, and the
        // record must keep that difference.
        QVERIFY(!s.commands().lastCommand(u"lock.porta"_s)->authenticated);
    }

    void aDismissedOrStaleDialogSendsNothing()
    {
        GateFixture g;
        HomeAssistantStore &s = g.start();
        s.settings()->setRequireBiometricsForSensitiveActions(false);

        s.toggleDevice(u"cover.garagem"_s);
        s.view()->answerConfirmation(false);
        s.toggleDevice(u"cover.garagem"_s);
        // Copied by value, so its action can still be called after the session has changed, as a
        // late click on an old dialog would do.
        const ConfirmationRequest stale = *s.view()->pendingConfirmation();
        g.saveNewSettings();
        // Calls the action directly, bypassing the view. The action itself must therefore notice
        // that its session is over.
        stale.action();
        g.fx.scheduler.advance(1s);

        QCOMPARE(g.fx.client->callCount(Op::Service), 0);
        QVERIFY(s.commandStatuses().isEmpty());
    }
};

QTEST_GUILESS_MAIN(StoreSensitiveActionsTest)
#include "tst_storesensitiveactions.moc"
