// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeOwnerAuthenticator.h"
#include "FakePolkitAuthority.h"
#include "TestWait.h"
#include "store/auth/CurrentUser.h"
#include "store/auth/FallbackOwnerAuthenticator.h"
#include "store/auth/PolkitOwnerAuthenticator.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>

#include <unistd.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Result = OwnerAuthenticator::Result;
using Reply = FakePolkitAuthority::Reply;

namespace {

// Drives PolkitOwnerAuthenticator over the session bus against a fake polkit authority, and
// compares both the answer given and what the authority received. The authority is started anew
// for each test and data row; a test first sets its actions and reply, then calls answerOf(),
// which runs the event loop until the callback arrives. Two tests go further than a single answer:
// one puts the authenticator in front of a fallback, another destroys it while a check is open.
// The last test leaves the bus aside and reads the policy file from the source tree.
const QString actionId = PolkitOwnerAuthenticator::Options{}.actionId;
const OwnerAuthRequest request{
    .reason = u"Authorize opening Front door"_s, .deviceName = u"Front door"_s, .entityId = u"lock.front"_s};

// Field 22 of /proc/self/stat, read independently of the code under test.
quint64 ourStartTime()
{
    QFile file(u"/proc/self/stat"_s);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QString stat = QString::fromLatin1(file.readAll());
    // The command name in field 2 stands in parentheses and may contain spaces or a closing
    // parenthesis itself, so the split starts two characters after the last one, at field 3.
    const QStringList fields = stat.mid(stat.lastIndexOf(u')') + 2).split(u' ');
    // Index 0 is field 3, so index 19 is field 22. A missing field gives an empty string and so 0.
    return fields.value(19).toULongLong();
}

// Waits for the one answer to `request`.
std::optional<Result> answerOf(OwnerAuthenticator &authenticator, const OwnerAuthRequest &what = request)
{
    std::optional<Result> answer;
    // Counted apart from the value, so that an answer given inside authenticate() can be told from
    // one that came later.
    int answers = 0;
    authenticator.authenticate(what, [&](Result result) {
        answer = result;
        ++answers;
    });
    if (answers != 0)
        return std::nullopt; // answered inside authenticate(): wrong
    // qWaitFor() processes events while it waits, which lets pending D-Bus messages be delivered.
    if (!QTest::qWaitFor([&] { return answers > 0; }, TestWait::ms()))
        return std::nullopt;
    return answer;
}

} // namespace

class PolkitOwnerAuthenticatorTest : public QObject
{
    Q_OBJECT

private:
    // Lives from init() to cleanup(). A test may reset it early to take polkit off the bus; the
    // reset in cleanup() then does nothing.
    std::unique_ptr<FakePolkitAuthority> m_authority;

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so none of them runs without a
        // bus.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus: run this test through run-with-session-bus.sh");
    }

    void init()
    {
        m_authority = std::make_unique<FakePolkitAuthority>();
        QVERIFY(m_authority->start());
        // With a foreign action listed first, finding just any action is not enough: the
        // authenticator has to find its own id.
        m_authority->setActions({{u"org.example.other"_s, {}}, {actionId, {}}});
    }

    void cleanup() { m_authority.reset(); }

    void asksForThisProcessWithUserInteraction()
    {
        PolkitOwnerAuthenticator authenticator(QDBusConnection::sessionBus());
        QCOMPARE(answerOf(authenticator), Result::Success);
        // Asking twice with the same object shows what is not kept between requests: two listings,
        // two checks and two cancellation ids are expected below.
        QCOMPARE(answerOf(authenticator), Result::Success);

        QCOMPARE(m_authority->listings(), 2); // the action is looked for before every check
        QCOMPARE(m_authority->checks().size(), 2);
        const FakePolkitAuthority::Check check = m_authority->checks().constFirst();
        QCOMPARE(check.signature, u"(sa{sv})sa{ss}us"_s);
        QCOMPARE(check.actionId, u"app.moxel.open-physical-access"_s);
        QCOMPARE(check.subjectKind, u"unix-process"_s);
        QCOMPARE(check.subject.value(u"pid"_s), QVariant::fromValue(quint32(getpid())));
        // A pid can be reused by a later process; together with the start time it names this one.
        QCOMPARE(check.subject.value(u"start-time"_s), QVariant::fromValue(ourStartTime()));
        QCOMPARE(check.subject.value(u"uid"_s), QVariant::fromValue(qint32(getuid())));
        QCOMPARE(check.flags, 1u); // AllowUserInteraction
        QVERIFY(!check.cancellationId.isEmpty());
        // A cancellation names its check by this id alone, so two checks must not share one.
        QVERIFY(check.cancellationId != m_authority->checks().at(1).cancellationId);
        // A person needs minutes, not D-Bus's default 25 s, to answer the dialog.
        QVERIFY(authenticator.options().answerTimeout >= 2min);
    }

    void detailsOnlyWherePolkitAcceptsThem_data()
    {
        QTest::addColumn<QString>("owners");
        QTest::addColumn<bool>("accepted");
        // The empty string makes the test leave the annotation out altogether.
        QTest::newRow("no owner annotation") << QString() << false;
        QTest::newRow("another user owns the action") << u"unix-user:nobody-else"_s << false;
        QTest::newRow("owned by our uid") << u"unix-user:%1"_s.arg(geteuid()) << true;
        // The annotation is a list separated by spaces. Our name comes second, so looking at the
        // first entry alone would not do.
        QTest::newRow("owned by our name") << u"unix-user:root unix-user:%1"_s.arg(CurrentUser::name()) << true;
    }

    void detailsOnlyWherePolkitAcceptsThem()
    {
        QFETCH(QString, owners);
        QFETCH(bool, accepted);
        QMap<QString, QString> annotations;
        if (!owners.isEmpty())
            annotations.insert(u"org.freedesktop.policykit.owner"_s, owners);
        m_authority->setActions({{actionId, annotations}});
        PolkitOwnerAuthenticator authenticator(QDBusConnection::sessionBus());
        // The name holds a line break, a tab, a right-to-left override and a bell character.
        // Expected of it is "Front door", with one space in the middle and nothing after it.
        const OwnerAuthRequest awkward{.reason = u"Authorize opening Front door"_s,
                                       .deviceName = u"Front\n\tdoor\u202e \u0007"_s,
                                       .entityId = u"lock.front"_s};
        QCOMPARE(answerOf(authenticator, awkward), Result::Success);

        // polkit refuses a check with details from anyone but root and the
        // action's owners, so they go only where they are accepted; the
        // server's device name arrives as one plain line.
        const QMap<QString, QString> details{{u"device"_s, u"Front door"_s}, {u"entity_id"_s, u"lock.front"_s}};
        // Root may pass details whoever owns the action, so in a run as root the two rows marked
        // false expect them as well.
        const bool root = geteuid() == 0;
        QCOMPARE(m_authority->checks().constFirst().details, (accepted || root ? details : QMap<QString, QString>()));
    }

    // CannotEvaluate is what sends a request on to the next authenticator, so only the rows where
    // polkit could not ask at all expect it. A refusal or an unreadable reply has to stay Failed,
    // and a dismissed or cancelled dialog Cancelled.
    void eachAnswerIsMapped_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("errorName");
        QTest::addColumn<QString>("errorMessage");
        QTest::addColumn<Result>("result");
        const QString none;
        QTest::newRow("authorized") << Reply::Authorized << none << none << Result::Success;
        QTest::newRow("not authorized") << Reply::NotAuthorized << none << none << Result::Failed;
        QTest::newRow("dialog dismissed") << Reply::Dismissed << none << none << Result::Cancelled;
        QTest::newRow("challenge: no agent to ask with, fall back")
            << Reply::Challenge << none << none << Result::CannotEvaluate;
        // This row and the next carry the same error name, so only the message tells an action
        // that is not registered from any other failure.
        QTest::newRow("action unknown to polkit after all: fall back")
            << Reply::Error << u"org.freedesktop.PolicyKit1.Error.Failed"_s
            << u"Action app.moxel.open-physical-access is not registered"_s << Result::CannotEvaluate;
        QTest::newRow("other polkit failure") << Reply::Error << u"org.freedesktop.PolicyKit1.Error.Failed"_s
                                              << u"Error reading /proc"_s << Result::Failed;
        QTest::newRow("refused details") << Reply::Error << u"org.freedesktop.PolicyKit1.Error.NotAuthorized"_s
                                         << u"Only trusted callers (e.g. uid 0) can pass details"_s << Result::Failed;
        QTest::newRow("check cancelled") << Reply::Error << u"org.freedesktop.PolicyKit1.Error.Cancelled"_s
                                         << u"cancelled"_s << Result::Cancelled;
        QTest::newRow("bus refuses the call")
            << Reply::Error << u"org.freedesktop.DBus.Error.AccessDenied"_s << u"denied"_s << Result::Failed;
        QTest::newRow("malformed result") << Reply::Malformed << none << none << Result::Failed;
    }

    void eachAnswerIsMapped()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, errorName);
        QFETCH(QString, errorMessage);
        QFETCH(Result, result);
        m_authority->setReply(reply);
        if (reply == Reply::Error)
            m_authority->setError(errorName, errorMessage);
        PolkitOwnerAuthenticator authenticator(QDBusConnection::sessionBus());
        QCOMPARE(answerOf(authenticator), result);
        // One check in the error rows too: a failed check is not repeated, for instance without
        // the refused details.
        QCOMPARE(m_authority->checks().size(), 1);
    }

    void actionPolkitDoesNotKnowFallsBackWithoutACheck()
    {
        m_authority->setActions({{u"org.example.other"_s, {}}});
        auto fallback = std::make_unique<FakeOwnerAuthenticator>();
        fallback->setAutoAnswer(Result::Success);
        // The chain takes ownership below; this pointer stays valid for reading the requests as
        // long as the authenticator lives.
        FakeOwnerAuthenticator *pam = fallback.get();
        std::vector<std::unique_ptr<OwnerAuthenticator>> chain;
        // Order matters: polkit is asked first, and the fake after it only when polkit cannot
        // evaluate.
        chain.push_back(std::make_unique<PolkitOwnerAuthenticator>(QDBusConnection::sessionBus()));
        chain.push_back(std::move(fallback));
        FallbackOwnerAuthenticator authenticator(std::move(chain));

        QCOMPARE(answerOf(authenticator), Result::Success);
        QCOMPARE(m_authority->listings(), 1);
        // The listing alone settles it: no check is sent for an action that polkit did not list.
        QVERIFY(m_authority->checks().isEmpty());
        QCOMPARE(pam->requests(), QList<OwnerAuthRequest>{request});
    }

    void withoutPolkitOnTheBusCannotEvaluate()
    {
        m_authority.reset();
        PolkitOwnerAuthenticator authenticator(QDBusConnection::sessionBus());
        QCOMPARE(answerOf(authenticator), Result::CannotEvaluate);
    }

    void unansweredCheckTimesOutAndIsWithdrawn()
    {
        // The authority keeps the check open, so only the authenticator's own 300 ms limit can end
        // the wait.
        m_authority->setReply(Reply::Hold);
        PolkitOwnerAuthenticator authenticator(QDBusConnection::sessionBus(),
                                               {.actionId = actionId, .answerTimeout = 300ms});
        QSignalSpy cancelled(m_authority.get(), &FakePolkitAuthority::cancellationReceived);
        QCOMPARE(answerOf(authenticator), Result::Cancelled);
        // The answer and the cancellation travel separately. wait() returns true only for a signal
        // still to come, so one that has already arrived is looked for first.
        QVERIFY(cancelled.count() == 1 || cancelled.wait(TestWait::ms()));
        // The agent's dialog goes away with the check it belonged to.
        QCOMPARE(m_authority->cancellations(), QStringList{m_authority->checks().constFirst().cancellationId});
    }

    void destroyedAuthenticatorWithdrawsItsChecksAndNeverAnswers()
    {
        m_authority->setReply(Reply::Hold);
        auto authenticator = std::make_unique<PolkitOwnerAuthenticator>(QDBusConnection::sessionBus());
        QSignalSpy checked(m_authority.get(), &FakePolkitAuthority::checkReceived);
        QSignalSpy cancelled(m_authority.get(), &FakePolkitAuthority::cancellationReceived);
        int answers = 0;
        authenticator->authenticate(request, [&](Result) { ++answers; });
        // The check must have reached the authority before the authenticator goes; otherwise there
        // would be no open check, and no id to compare below.
        QVERIFY(checked.wait(TestWait::ms()));
        authenticator.reset();
        QVERIFY(cancelled.wait(TestWait::ms()));
        QCOMPARE(m_authority->cancellations(), QStringList{m_authority->checks().constFirst().cancellationId});
        // Leaves time for a late reply to be delivered, which must not reach the callback any
        // more.
        QTest::qWait(50);
        QCOMPARE(answers, 0);
    }

    void policyFileDeclaresTheActionWithAuthenticationEveryTime()
    {
        QFile file(QStringLiteral(MOXEL_SOURCE_DIR "/data/polkit/app.moxel.policy"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QStringList actions;
        // Keyed by element name only, so a second action would overwrite the first one's values;
        // the comparison of the action list rules that out.
        QMap<QString, QString> defaults;
        // The id of the action whose defaults element is open, empty outside one. It keeps
        // elements elsewhere in the file from being taken for defaults.
        QString inDefaultsOf;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"action"_s)
                actions << xml.attributes().value(u"id"_s).toString();
            else if (xml.isStartElement() && xml.name() == u"defaults"_s)
                inDefaultsOf = actions.last();
            else if (xml.isEndElement() && xml.name() == u"defaults"_s)
                inDefaultsOf.clear();
            else if (xml.isStartElement() && !inDefaultsOf.isEmpty())
                defaults.insert(xml.name().toString(), xml.readElementText().trimmed());
        }
        // atEnd() is also true after a parse error, so a broken file would end the loop early with
        // only part of its contents read.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(actions, QStringList{actionId});
        // auth_self each time: never a kept authorisation that would let a
        // later tap open the door unasked.
        const QMap<QString, QString> everyTime{{u"allow_active"_s, u"auth_self"_s},
                                               {u"allow_any"_s, u"auth_self"_s},
                                               {u"allow_inactive"_s, u"auth_self"_s}};
        // The whole map is compared, so a missing entry fails just as a different value does.
        QCOMPARE(defaults, everyTime);
    }
};

QTEST_GUILESS_MAIN(PolkitOwnerAuthenticatorTest)
#include "tst_polkitownerauthenticator.moc"
