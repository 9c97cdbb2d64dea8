// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakePasswordPrompt.h"
#include "TestWait.h"
#include "model/L10n.h"
#include "store/auth/CurrentUser.h"
#include "store/auth/PamOwnerAuthenticator.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
using Result = OwnerAuthenticator::Result;
using ServiceChoice = PamOwnerAuthenticator::ServiceChoice;

namespace {

const QString testPamFolder = QStringLiteral(MOXEL_TEST_PAM_DIR);
const OwnerAuthRequest request{
    .reason = u"Authorize opening Front door"_s, .deviceName = u"Front door"_s, .entityId = u"lock.front"_s};

// The test's own service file: pam_unix with no delay after a wrong password.
PamOwnerAuthenticator::Options testService()
{
    return {.service = u"moxel-test"_s, .confDir = testPamFolder, .fallbackService = u"login"_s};
}

// Waits for the one answer to `request`; nothing when it came inside
// authenticate() or not at all.
std::optional<Result> answerOf(OwnerAuthenticator &authenticator)
{
    std::optional<Result> answer;
    int answers = 0;
    authenticator.authenticate(request, [&](Result result) {
        answer = result;
        ++answers;
    });
    if (answers != 0 || !QTest::qWaitFor([&] { return answers > 0; }, TestWait::ms()))
        return std::nullopt;
    return answer;
}

// The account the wrapper made for this test and runs it as, with its
// password; nothing when there is none (not run as root).
std::optional<QString> throwawayPassword()
{
    const QString user = qEnvironmentVariable("MOXEL_TEST_USER");
    if (user.isEmpty() || user != CurrentUser::name())
        return std::nullopt;
    return qEnvironmentVariable("MOXEL_TEST_PASSWORD");
}

} // namespace

class PamOwnerAuthenticatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { L10n::setForcedLanguage(u"en"_s); }
    void cleanupTestCase() { L10n::setForcedLanguage(std::nullopt); }

    void moxelsOwnServiceFileWinsWhereItExists()
    {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        using Options = PamOwnerAuthenticator::Options;
        QCOMPARE(PamOwnerAuthenticator::chooseService(testService()), (ServiceChoice{u"moxel-test"_s, testPamFolder}));
        // Not in the given folder, nor in the system's: the system's fallback.
        QCOMPARE(PamOwnerAuthenticator::chooseService(Options{.service = u"moxel-test"_s, .confDir = empty.path()}),
                 (ServiceChoice{u"login"_s, QString()}));
        QCOMPARE(PamOwnerAuthenticator::chooseService(Options{.service = u"moxel-test"_s}),
                 (ServiceChoice{u"login"_s, QString()}));
        // Installed in the system's folders (here: login itself).
        QCOMPARE(PamOwnerAuthenticator::chooseService(
                     Options{.service = u"login"_s, .confDir = empty.path(), .fallbackService = u"other"_s}),
                 (ServiceChoice{u"login"_s, QString()}));
    }

    void promptShowsTheReasonAndTheAccount()
    {
        FakePasswordPrompt prompt;
        prompt.cancelEach();
        PamOwnerAuthenticator authenticator(&prompt, testService());
        QCOMPARE(answerOf(authenticator), Result::Cancelled);
        L10n::setForcedLanguage(u"pt"_s);
        QCOMPARE(answerOf(authenticator), Result::Cancelled);
        QCOMPARE(prompt.requests(),
                 (QList<PasswordPromptRequest>{
                     {.reason = request.reason, .userName = CurrentUser::name(), .cancelTitle = u"Cancel"_s},
                     {.reason = request.reason, .userName = CurrentUser::name(), .cancelTitle = u"Cancelar"_s}}));
    }

    void withoutAPromptCannotEvaluate()
    {
        PamOwnerAuthenticator authenticator(nullptr, testService());
        QCOMPARE(answerOf(authenticator), Result::CannotEvaluate);
    }

    void password_data()
    {
        QTest::addColumn<QString>("typed"); // "<right>" stands for the account's password
        QTest::addColumn<Result>("result");
        QTest::newRow("right password") << u"<right>"_s << Result::Success;
        QTest::newRow("wrong password") << u"<right>x"_s << Result::Failed;
        QTest::newRow("empty password") << QString() << Result::Failed;
    }

    void password()
    {
        QFETCH(QString, typed);
        QFETCH(Result, result);
        const auto right = throwawayPassword();
        if (!right)
            QSKIP("PAM needs an account with a known password: run as root through run-as-throwaway-user.sh, "
                  "which makes one for the test (CI does)");
        FakePasswordPrompt prompt;
        prompt.type(typed.replace(u"<right>"_s, *right));
        PamOwnerAuthenticator authenticator(&prompt, testService());
        QCOMPARE(answerOf(authenticator), result);
    }

    void wrongPasswordIsNotHeldBack()
    {
        const auto right = throwawayPassword();
        if (!right)
            QSKIP("PAM needs an account with a known password: run as root through run-as-throwaway-user.sh");
        FakePasswordPrompt prompt;
        PamOwnerAuthenticator authenticator(&prompt, testService());
        // pam_unix waits 2 s after a wrong password unless told "nodelay", and
        // "login" 3 s: the test's own service file answers about as fast as a
        // right password. Compared with one, so that a busy machine slows
        // both (a wrong password does a little more work, which a busy
        // machine stretches too: it may take twice as long), and the fastest
        // of three of each, so that a moment's stall of a busy machine is not
        // taken for the delay, which every wrong answer has.
        qint64 rightMs = std::numeric_limits<qint64>::max();
        qint64 wrongMs = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer clock;
            prompt.type(*right);
            clock.start();
            QCOMPARE(answerOf(authenticator), Result::Success);
            rightMs = std::min(rightMs, clock.elapsed());
            prompt.type(*right + u"x"_s);
            clock.start();
            QCOMPARE(answerOf(authenticator), Result::Failed);
            wrongMs = std::min(wrongMs, clock.elapsed());
        }
        QVERIFY2(wrongMs < 2 * rightMs + 1000, qPrintable(u"right %1 ms, wrong %2 ms"_s.arg(rightMs).arg(wrongMs)));
    }

    void serviceFileFromTheGivenFolderDecides()
    {
        const auto right = throwawayPassword();
        if (!right)
            QSKIP("PAM needs an account with a known password: run as root through run-as-throwaway-user.sh");
        FakePasswordPrompt prompt;
        prompt.type(*right);
        PamOwnerAuthenticator authenticator(&prompt, {.service = u"moxel-test-deny"_s, .confDir = testPamFolder});
        QCOMPARE(answerOf(authenticator), Result::Failed);
    }

    void systemServiceServesWhenMoxelsIsMissing()
    {
        const auto right = throwawayPassword();
        if (!right)
            QSKIP("PAM needs an account with a known password: run as root through run-as-throwaway-user.sh");
        QTemporaryDir empty;
        FakePasswordPrompt prompt;
        prompt.type(*right);
        PamOwnerAuthenticator authenticator(
            &prompt, {.service = u"moxel-test"_s, .confDir = empty.path(), .fallbackService = u"login"_s});
        QCOMPARE(answerOf(authenticator), Result::Success);
    }

    void releasedWhileThePromptIsOpenNeverAnswers()
    {
        FakePasswordPrompt prompt;
        int answers = 0;
        {
            PamOwnerAuthenticator authenticator(&prompt, testService());
            authenticator.authenticate(request, [&](Result) { ++answers; });
        }
        QCOMPARE(prompt.heldCount(), 1);
        prompt.answerHeld(u"anything"_s);
        QTest::qWait(50);
        QCOMPARE(answers, 0);
    }
};

QTEST_GUILESS_MAIN(PamOwnerAuthenticatorTest)
#include "tst_pamownerauthenticator.moc"
