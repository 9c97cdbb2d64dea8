// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TempHome.h"
#include "TestWait.h"
#include "model/L10n.h"
#include "store/audit/AuditHistoryFile.h"
#include "store/audit/AuditHistoryModel.h"
#include "store/audit/AuditLogger.h"
#include "store/commands/CommandAudit.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Derives the other fields from the id: "switch.b" gives the name "b" and the action
// "switch.turn_on". The name is everything after the first dot.
AuditRecord record(const QString &entityId, const QString &outcome = u"requested"_s)
{
    return AuditRecord{.entityId = entityId,
                       .entityName = entityId.section(u'.', 1),
                       .action = entityId.section(u'.', 0, 0) + u".turn_on"_s,
                       .outcome = outcome,
                       .authenticated = false};
}

QStringList entityIds(const QList<AuditEntry> &entries)
{
    QStringList ids;
    for (const AuditEntry &entry : entries)
        ids << entry.entityId;
    return ids;
}

// Newest first, as the history is kept: entry 0 is the latest and each following one is a second
// older. Version 5 UUIDs depend on their input alone, so repeated calls give equal entries and a
// shorter list is a prefix of a longer one. Outcome and authenticated stay unset, as in legacy
// entries.
QList<AuditEntry> entriesNamed(int count)
{
    QList<AuditEntry> entries;
    for (int i = 0; i < count; ++i)
        entries << AuditEntry{.id = QUuid::createUuidV5(QUuid(), QString::number(i)),
                              .timestamp = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 - i * 1000, Qt::UTC),
                              .entityId = u"light.l%1"_s.arg(i),
                              .entityName = u"L%1"_s.arg(i),
                              .action = u"light.turn_on"_s};
    return entries;
}

bool waitUntilSaved(AuditLogger &logger)
{
    // Tested before waiting, because a signal that has already been emitted would never reach the
    // new spy and the wait would run to its timeout.
    if (!logger.isSaving())
        return true;
    QSignalSpy done(&logger, &AuditLogger::savingFinished);
    // Runs the event loop while waiting and returns false on timeout.
    return done.wait(TestWait::ms());
}

const QString saveFailure = u"History is available only in this session: it couldn't be saved."_s;

} // namespace

// The logger changes its list in memory at once, while the file follows in the background. Tests
// therefore check entries() directly after a call, but read the disk after waitUntilSaved() or
// once the logger is destroyed. Each test and data row gets its own temporary home, and onDisk()
// reads the file independently of the logger under test.
class AuditLoggerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;

    // Lies outside the default location, in a folder that doesn't exist until the logger or the
    // test creates it.
    QString file() const { return m_home->path() + u"/history/audit.json"_s; }

    QList<AuditEntry> onDisk() const { return AuditHistoryFile::load(file()).entries; }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        QVERIFY(m_home->isValid());
        // Error texts and outcome labels are compared in English unless a test switches the
        // language itself.
        L10n::setForcedLanguage(u"en"_s);
    }

    void cleanup()
    {
        // The loggers are locals of the test functions, so they are already destroyed when their
        // folder is removed here.
        m_home.reset();
        L10n::setForcedLanguage(std::nullopt);
    }

    void loggedEntriesAreSavedNewestFirstAndPrivate()
    {
        AuditLogger logger(file());
        QSignalSpy changed(&logger, &AuditLogger::entriesChanged);
        logger.log(record(u"light.a"_s));
        logger.log(record(u"switch.b"_s, u"demo"_s));
        // No event loop has run yet, so both signals must have been emitted directly from log().
        QCOMPARE(changed.size(), 2);
        QCOMPARE(entityIds(logger.entries()), (QStringList{u"switch.b"_s, u"light.a"_s}));
        const AuditEntry &newest = logger.entries().first();
        QCOMPARE(newest.action, u"switch.turn_on"_s);
        QCOMPARE(newest.outcome, u"demo"_s);
        QCOMPARE(newest.authenticated, false);
        // Allows a minute of difference, since the logger stamps the entry with the current time.
        QVERIFY(qAbs(newest.timestamp.secsTo(QDateTime::currentDateTimeUtc())) < 60);

        QVERIFY(waitUntilSaved(logger));
        QCOMPARE(onDisk(), logger.entries());
        QCOMPARE(TempHome::mode(file()), 0600);
        QCOMPARE(TempHome::mode(QFileInfo(file()).absolutePath()), 0700);
        QCOMPARE(logger.persistenceError(), std::nullopt);
    }

    void theDefaultFileIsPrivateFromTheStart()
    {
        // With umask 022 new files would normally get 0644 and folders 0755, so the private modes
        // below must be set by the code itself. A stricter umask inherited from the environment
        // could hide a mistake.
        const mode_t umask = ::umask(022);
        // The check macros return from the function on failure, so a guard is needed to restore
        // the process-wide umask on that path too.
        const auto restore = qScopeGuard([umask] { ::umask(umask); });
        AuditLogger logger;
        QCOMPARE(logger.logFilePath(), m_home->auditFile());
        // Checked before anything is logged: the constructor alone has to create the folder
        // privately.
        QCOMPARE(TempHome::mode(m_home->moxelFolder()), 0700);
        QCOMPARE(TempHome::mode(m_home->path() + u"/.config"_s), 0700);
        logger.log(record(u"light.a"_s));
        QVERIFY(waitUntilSaved(logger));
        QCOMPARE(TempHome::mode(m_home->auditFile()), 0600);
    }

    void aLoggerOnItsOwnFileNeverMakesTheDefaultFolder()
    {
        AuditLogger logger(file());
        logger.log(record(u"light.a"_s));
        QVERIFY(waitUntilSaved(logger));
        QVERIFY(!QFileInfo::exists(m_home->path() + u"/.config"_s));
    }

    void theHistoryKeepsTheNewestFifty()
    {
        QVERIFY(TempHome::writeFile(file(), AuditHistoryFile::encode(entriesNamed(80))));
        AuditLogger logger(file());
        // Loading already trims: of l0 to l79 the newest fifty, l0 to l49, remain.
        QCOMPARE(logger.entries(), entriesNamed(80).first(50));

        logger.log(record(u"light.new"_s));
        QCOMPARE(logger.entries().size(), 50);
        QCOMPARE(logger.entries().first().entityId, u"light.new"_s);
        // The new entry takes the front place and pushes out l49, which leaves l48 at the end.
        QCOMPARE(logger.entries().last().entityId, u"light.l48"_s);
        QVERIFY(waitUntilSaved(logger));
        QCOMPARE(onDisk(), logger.entries());
    }

    void anUnreadableFileIsKeptAsideNotReplaced_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray valid = AuditHistoryFile::encode(entriesNamed(3));
        QByteArray missingName = valid;
        // Matches the encoder's compact output byte for byte. Removing the name from the middle
        // entry alone leaves well-formed JSON with two good entries around a bad one.
        missingName.replace("\"entityName\":\"L1\",", "");
        QTest::newRow("one entry lacks entityName") << missingName;
        QTest::newRow("not JSON") << QByteArray("[{\"id\": ");
        QTest::newRow("another program's object") << QByteArray(R"({"theme": "dark"})");
        // A file of zero bytes counts as unreadable, not as an empty history, which would be "[]".
        QTest::newRow("empty") << QByteArray();
    }

    void anUnreadableFileIsKeptAsideNotReplaced()
    {
        QFETCH(QByteArray, content);
        QVERIFY(TempHome::writeFile(file(), content));
        AuditLogger logger(file());
        QVERIFY(logger.entries().isEmpty());
        QCOMPARE(TempHome::readFile(file()), content); // untouched until a save

        logger.log(record(u"light.a"_s));
        QVERIFY(waitUntilSaved(logger));
        QCOMPARE(entityIds(onDisk()), QStringList{u"light.a"_s});
        // The save has to move the old file aside before writing the new one, and the copy must
        // hold the original bytes unchanged.
        const QStringList kept = TempHome::keptCopies(file());
        QCOMPARE(kept.size(), 1);
        QCOMPARE(TempHome::readFile(kept.first()), content);
        QCOMPARE(logger.persistenceError(), std::nullopt);
    }

    void clearingAnUnreadableFileKeepsItAside()
    {
        QVERIFY(TempHome::writeFile(file(), "not a history"));
        AuditLogger logger(file());
        logger.clear();
        QVERIFY(waitUntilSaved(logger));
        // Clearing removes the history file, but content that couldn't be read is renamed rather
        // than deleted, so one kept copy remains.
        QVERIFY(!QFileInfo::exists(file()));
        QCOMPARE(TempHome::keptCopies(file()).size(), 1);
    }

    void anUnwritableLocationKeepsTheHistoryInMemory_data()
    {
        QTest::addColumn<bool>("readOnlyFolder"); // else a file stands where the folder goes
        QTest::newRow("a read-only folder") << true;
        QTest::newRow("a file in place of the folder") << false;
    }

    void anUnwritableLocationKeepsTheHistoryInMemory()
    {
        QFETCH(bool, readOnlyFolder);
        const QString folder = QFileInfo(file()).absolutePath();
        if (readOnlyFolder) {
            // Root passes permission checks regardless of mode, so the save would succeed and the
            // row would fail for the wrong reason.
            if (::geteuid() == 0)
                QSKIP("permissions do not hold back root");
            QVERIFY(QDir().mkpath(folder));
            // Read and execute without write: the folder can be entered, but no file can be
            // created in it.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            // Writes a plain file at the folder's own path, so creating the folder fails.
            QVERIFY(TempHome::writeFile(folder, "in the way"));
        }

        AuditLogger logger(file());
        QSignalSpy errorChanged(&logger, &AuditLogger::persistenceErrorChanged);
        // Five more than the limit, so the cap must hold in memory even though no save succeeds:
        // l5 to l54 remain.
        for (int i = 0; i < 55; ++i)
            logger.log(record(u"light.l%1"_s.arg(i)));
        QVERIFY(waitUntilSaved(logger));
        QCOMPARE(logger.persistenceError(), saveFailure);
        QCOMPARE(logger.persistenceErrorText(), saveFailure);
        // Repeated failed saves with the same message count as one change, so the signal fires
        // once.
        QCOMPARE(errorChanged.size(), 1);
        QCOMPARE(logger.entries().size(), 50);
        QCOMPARE(logger.entries().first().entityId, u"light.l54"_s);

        // Once the location can be written again, the next entry saves all.
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(folder,
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        else
            QVERIFY(QFile::remove(folder));
        logger.log(record(u"light.last"_s));
        QVERIFY(waitUntilSaved(logger));
        QCOMPARE(logger.persistenceError(), std::nullopt);
        // A save writes the whole list, so the entries logged during the failure reach the disk
        // together with the new one.
        QCOMPARE(onDisk(), logger.entries());
    }

    void aFailedRemovalIsReported()
    {
        // With a plain file in the folder's place the removal fails for a reason other than a
        // missing file. A file that is simply absent is no error, as
        // clearWithoutAFileReportsNoError shows.
        QVERIFY(TempHome::writeFile(QFileInfo(file()).absolutePath(), "in the way"));
        AuditLogger logger(file());
        // Set before clear() so that the message is produced in Portuguese; it also differs from
        // the text for a failed save.
        L10n::setForcedLanguage(u"pt"_s);
        logger.clear();
        QVERIFY(waitUntilSaved(logger));
        QCOMPARE(logger.persistenceError(), u"Não foi possível apagar o histórico salvo."_s);
    }

    void clearWithoutAFileReportsNoError()
    {
        AuditLogger logger(file());
        logger.clear();
        QVERIFY(waitUntilSaved(logger));
        QCOMPARE(logger.persistenceError(), std::nullopt);
        QVERIFY(logger.entries().isEmpty());
    }

    // Whatever the calls, once the writer is done the file holds what the
    // last call left in memory.
    void theFileFollowsTheLastCall_data()
    {
        QTest::addColumn<QStringList>("calls"); // entity ids to log; "clear" clears
        QTest::addColumn<QStringList>("expected"); // on disk, newest first; absent file when empty
        QTest::newRow("log, clear, log") << QStringList{u"light.a"_s, u"clear"_s, u"light.b"_s}
                                         << QStringList{u"light.b"_s};
        QTest::newRow("log, log, clear") << QStringList{u"light.a"_s, u"light.b"_s, u"clear"_s} << QStringList{};
        QTest::newRow("clear, log, log") << QStringList{u"clear"_s, u"light.a"_s, u"light.b"_s}
                                         << QStringList{u"light.b"_s, u"light.a"_s};
    }

    void theFileFollowsTheLastCall()
    {
        QFETCH(QStringList, calls);
        QFETCH(QStringList, expected);
        // Starts with two saved entries. Each row clears at some point, so l0 or l1 turning up
        // afterwards would mean that a clear was lost or overtaken by an older save.
        QVERIFY(TempHome::writeFile(file(), AuditHistoryFile::encode(entriesNamed(2))));
        AuditLogger logger(file());
        // The calls follow one another without waiting, so saves and removals can pile up and must
        // still take effect in call order.
        for (const QString &call : std::as_const(calls)) {
            if (call == u"clear"_s)
                logger.clear();
            else
                logger.log(record(call));
        }
        QVERIFY(waitUntilSaved(logger));
        QCOMPARE(entityIds(logger.entries()), expected);
        // An emptied history leaves no file at all rather than one holding "[]".
        QCOMPARE(QFileInfo::exists(file()), !expected.isEmpty());
        QCOMPARE(entityIds(onDisk()), expected);
    }

    void queuedWorkStillRunsWhenTheLoggerGoes()
    {
        auto logger = std::make_unique<AuditLogger>(file());
        for (int i = 0; i < 10; ++i)
            logger->log(record(u"light.l%1"_s.arg(i)));
        // Copied before the logger goes, as the reference for what must have reached the disk.
        const QList<AuditEntry> last = logger->entries();
        // No event loop runs between here and the check, so the destructor itself has to finish
        // the queued saves before it returns.
        logger.reset();
        QCOMPARE(onDisk(), last);
    }

    void aCommandStageBecomesOneRecord_data()
    {
        QTest::addColumn<std::optional<QString>>("deviceName");
        QTest::addColumn<bool>("authenticated");
        QTest::addColumn<QString>("entityName");
        QTest::newRow("a device") << std::optional(u"Portão"_s) << true << u"Portão"_s;
        // Without a device name the entity id stands in, so the record never has an empty name.
        QTest::newRow("a scene without a device") << std::optional<QString>() << false << u"cover.portao"_s;
    }

    void aCommandStageBecomesOneRecord()
    {
        QFETCH(std::optional<QString>, deviceName);
        QFETCH(bool, authenticated);
        QFETCH(QString, entityName);
        const CommandCoordinator::Command command{
            QUuid::createUuid(), u"cover.portao"_s, u"cover"_s, u"open_cover"_s, {}, authenticated};
        // The action joins two of the command's texts with a dot: "cover" and "open_cover" give
        // "cover.open_cover". wasBiometric stays false even when the command was authenticated.
        const AuditRecord expected{.entityId = u"cover.portao"_s,
                                   .entityName = entityName,
                                   .action = u"cover.open_cover"_s,
                                   .wasBiometric = false,
                                   .outcome = u"unconfirmed"_s,
                                   .authenticated = authenticated};
        QCOMPARE(CommandAudit::record(command, deviceName, AuditOutcome::Unconfirmed), expected);
    }

    void theListModelFollowsRowByRow()
    {
        // One below the limit, so the first log fills the history and the second overflows it.
        QVERIFY(TempHome::writeFile(file(), AuditHistoryFile::encode(entriesNamed(49))));
        AuditLogger logger(file());
        AuditHistoryModel model(logger);
        // Checks the model's consistency whenever it signals a change and reports violations as
        // test failures, so wrong begin/end calls are caught even where no line below looks for
        // them.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 49);

        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        logger.log(record(u"light.new"_s, u"confirmed"_s)); // 50: nothing falls off
        logger.log(record(u"light.newer"_s)); // 51: the oldest falls off
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(removed.size(), 1);
        // The arguments of rowsRemoved are parent, first and last. First being 50 shows the order:
        // the new row goes in at the top, making 51 rows, and then the last one is removed.
        QCOMPARE(removed.first().at(1).toInt(), 50);
        QCOMPARE(model.rowCount(), 50);

        const QModelIndex second = model.index(1);
        QCOMPARE(second.data(AuditHistoryModel::EntityIdRole), QVariant(u"light.new"_s));
        QCOMPARE(second.data(AuditHistoryModel::EntityNameRole), QVariant(u"new"_s));
        QCOMPARE(second.data(AuditHistoryModel::OutcomeLabelRole), QVariant(u"State confirmed"_s));
        QCOMPARE(second.data(AuditHistoryModel::AuthenticatedRole), QVariant(false));
        // Rows 0 and 1 are the logged entries, so l0 sits at row 2 and l47 at row 49; l48 fell
        // off.
        QCOMPARE(model.index(49).data(AuditHistoryModel::EntityIdRole), QVariant(u"light.l47"_s));
        QCOMPARE(model.index(49).data(AuditHistoryModel::OutcomeLabelRole), QVariant(u"Legacy entry"_s));
        // An unset flag gives an invalid QVariant, which a view can tell apart from the explicit
        // false at row 1.
        QVERIFY(!model.index(49).data(AuditHistoryModel::AuthenticatedRole).isValid());
        QVERIFY(model.roleNames().values().contains("outcomeLabel"));

        logger.clear();
        QCOMPARE(model.rowCount(), 0);
        // Logging after a clear checks that the model still inserts correctly from an empty state.
        logger.log(record(u"light.again"_s));
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(waitUntilSaved(logger));
    }
};

QTEST_GUILESS_MAIN(AuditLoggerTest)
#include "tst_auditlogger.moc"
