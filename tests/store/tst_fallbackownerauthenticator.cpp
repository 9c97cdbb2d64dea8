// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeOwnerAuthenticator.h"
#include "TestWait.h"
#include "store/auth/FallbackOwnerAuthenticator.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Result = OwnerAuthenticator::Result;

namespace {

// Shared by all tests and compared whole, to check that the chain passes a request on unchanged.
const OwnerAuthRequest request{
    .reason = u"Authorize opening Front"_s, .deviceName = u"Front"_s, .entityId = u"lock.front"_s};

} // namespace

// Builds each chain from fakes that record their requests and answer on demand. Answers are
// collected in a list, so a second answer to one request would show up as well as a missing one.
class FallbackOwnerAuthenticatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only CannotEvaluate moves on to the second authenticator. Cancelled and Failed are real
    // answers from the owner's side, and asking again would turn a refusal into another chance.
    void firstAuthenticatorThatCanEvaluateAnswers_data()
    {
        QTest::addColumn<Result>("first");
        QTest::addColumn<bool>("secondAsked");
        QTest::addColumn<Result>("answer");
        QTest::newRow("first succeeds") << Result::Success << false << Result::Success;
        QTest::newRow("first cancelled: no second prompt") << Result::Cancelled << false << Result::Cancelled;
        QTest::newRow("first failed: no second prompt") << Result::Failed << false << Result::Failed;
        QTest::newRow("first cannot evaluate: second answers") << Result::CannotEvaluate << true << Result::Success;
    }

    void firstAuthenticatorThatCanEvaluateAnswers()
    {
        QFETCH(Result, first);
        QFETCH(bool, secondAsked);
        QFETCH(Result, answer);
        auto polkit = std::make_unique<FakeOwnerAuthenticator>();
        auto pam = std::make_unique<FakeOwnerAuthenticator>();
        // Raw pointers are taken before the move, because the chain owns the fakes from then on.
        // They stay valid while authenticator is in scope.
        FakeOwnerAuthenticator *firstFake = polkit.get();
        FakeOwnerAuthenticator *secondFake = pam.get();
        std::vector<std::unique_ptr<OwnerAuthenticator>> chain;
        chain.push_back(std::move(polkit));
        chain.push_back(std::move(pam));
        FallbackOwnerAuthenticator authenticator(std::move(chain));

        QList<Result> answers;
        authenticator.authenticate(request, [&](Result result) { answers.append(result); });
        // The first authenticator has been asked by the time authenticate() returns, with no event
        // loop turn needed.
        QCOMPARE(firstFake->requests(), QList<OwnerAuthRequest>{request});
        firstFake->answer(first);
        QCOMPARE(secondFake->requests().size(), secondAsked ? 1 : 0);
        if (secondAsked) {
            QCOMPARE(secondFake->requests().constFirst(), request);
            secondFake->answer(Result::Success);
        }
        QCOMPARE(answers, QList<Result>{answer});
    }

    void noneCanEvaluate()
    {
        auto only = std::make_unique<FakeOwnerAuthenticator>();
        only->setAutoAnswer(Result::CannotEvaluate);
        std::vector<std::unique_ptr<OwnerAuthenticator>> chain;
        chain.push_back(std::move(only));
        FallbackOwnerAuthenticator authenticator(std::move(chain));
        QList<Result> answers;
        authenticator.authenticate(request, [&](Result result) { answers.append(result); });
        // Waits with the event loop running, as the answer need not be there when authenticate()
        // returns.
        QTRY_COMPARE(answers, QList<Result>{Result::CannotEvaluate});

        FallbackOwnerAuthenticator empty({});
        empty.authenticate(request, [&](Result result) { answers.append(result); });
        // The list still holds the one answer from the chain above. An empty chain knows its
        // result at once but delivers it later, so a caller is not called back in the middle of
        // its own call.
        QCOMPARE(answers.size(), 1); // never inside authenticate()
        QTRY_COMPARE(answers.size(), 2);
        QCOMPARE(answers.last(), Result::CannotEvaluate);
    }

    // The chain is destroyed with its answer still to be delivered, and that answer must be
    // dropped.
    void destroyedChainNeverAnswers()
    {
        QList<Result> answers;
        {
            FallbackOwnerAuthenticator empty({});
            empty.authenticate(request, [&](Result result) { answers.append(result); });
        }
        // Both calls let the event loop run, so an answer left in the queue would arrive before
        // the check.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(answers.isEmpty());
    }
};

// Provides the QCoreApplication whose event loop the delayed answers depend on.
QTEST_GUILESS_MAIN(FallbackOwnerAuthenticatorTest)
#include "tst_fallbackownerauthenticator.moc"
