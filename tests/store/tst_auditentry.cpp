// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestData.h"
#include "model/L10n.h"
#include "store/audit/AuditEntry.h"
#include "store/audit/AuditHistoryFile.h"
#include "store/audit/AuditOutcome.h"

#include <QJsonDocument>
#include <QLocale>
#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// The id and time are fixed, so two samples are equal whenever their outcome and flag are. The
// name has quotes and a non-ASCII symbol to exercise JSON escaping and UTF-8, and the time has
// milliseconds to expose lost fractions.
AuditEntry sample(std::optional<QString> outcome, std::optional<bool> authenticated)
{
    return AuditEntry{
        .id = QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"_s),
        .timestamp = QDateTime(QDate(2026, 3, 14), QTime(15, 4, 5, 678), Qt::UTC),
        .entityId = u"light.sala"_s,
        .entityName = u"Luz da \"sala\" ✨"_s,
        .action = u"light.turn_on"_s,
        .wasBiometric = false,
        .outcome = std::move(outcome),
        .authenticated = authenticated,
    };
}

// One entry as an earlier version wrote it, with `key` replaced by `value`
// (or left out when `value` is undefined).
QJsonObject written(const QString &key = {}, const QJsonValue &value = QJsonValue::Undefined)
{
    // The same id and instant as in sample(), in their stored form: an upper-case UUID and
    // fractional seconds.
    QJsonObject object = TestData::jsonObject(R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
        "timestamp": 795193445.678, "entityId": "light.sala", "entityName": "Sala", "action": "light.turn_on",
        "wasBiometric": false, "outcome": "confirmed", "authenticated": true})");
    // With no arguments this removes an empty key, which isn't there, so written() returns the
    // entry intact. A key that doesn't exist yet is added by the insert below, which is how
    // unknown keys get in.
    if (value.isUndefined())
        object.remove(key);
    else if (!key.isEmpty())
        object.insert(key, value);
    return object;
}

} // namespace

// Checks a single entry through AuditEntry::fromJson and whole files through AuditHistoryFile,
// then the texts derived from an entry. sample() supplies entries in memory and written() the JSON
// form, so reading can be tested without relying on the encoder.
class AuditEntryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // formattedTime() expects 15:04:05 for a UTC timestamp, so the local zone must be UTC
        // whatever the machine uses. tzset() makes the C library pick up the changed variable.
        qputenv("TZ", "UTC");
        ::tzset();
    }

    void cleanup()
    {
        // Language and default locale are process-wide. Qt Test runs cleanup() after each data
        // row, also after a failed one, so no setting leaks into the next.
        L10n::setForcedLanguage(std::nullopt);
        QLocale::setDefault(QLocale::c());
    }

    void entriesSurviveTheFile_data()
    {
        QTest::addColumn<AuditEntry>("entry");
        QTest::newRow("with outcome and flag") << sample(u"accepted"_s, true);
        QTest::newRow("authenticated false") << sample(u"demo"_s, false);
        QTest::newRow("legacy, neither") << sample(std::nullopt, std::nullopt);
        QTest::newRow("an unknown outcome is kept as written") << sample(u"Confirmed"_s, std::nullopt);
    }

    void entriesSurviveTheFile()
    {
        QFETCH(AuditEntry, entry);
        // The second entry has the same id as the first, so this also shows that duplicates are
        // neither merged nor reordered.
        const QList<AuditEntry> entries{entry, sample(u"requested"_s, false)};
        // decode() returns an optional; the comparison fails on nullopt as well as on differing
        // entries.
        QCOMPARE(AuditHistoryFile::decode(AuditHistoryFile::encode(entries)), entries);
    }

    // The format other versions read: upper-case id, seconds since 2001 as a
    // number, absent optionals left out, compact.
    void encodingKeepsTheFormat()
    {
        const QByteArray bytes = AuditHistoryFile::encode({sample(std::nullopt, std::nullopt)});
        QVERIFY(!bytes.contains('\n'));
        const QJsonObject object = QJsonDocument::fromJson(bytes).array().first().toObject();
        // QUuid::toString() writes lower case, so the upper-case form has to be produced
        // deliberately by the encoder.
        QCOMPARE(object.value(u"id"_s).toString(), u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"_s);
        // 2026-03-14 15:04:05.678 UTC is 795,193,445.678 s after 2001-01-01.
        QCOMPARE(object.value(u"timestamp"_s).toDouble(), 795193445.678);
        QVERIFY(!object.contains(u"outcome"_s));
        QVERIFY(!object.contains(u"authenticated"_s));
        QCOMPARE(object.value(u"wasBiometric"_s), QJsonValue(false));
        // Four text or number fields, the action and wasBiometric make six; a null written for an
        // absent optional would raise the count.
        QCOMPARE(object.keys().size(), 6);
    }

    void anEarlierVersionsEntryReads()
    {
        const std::optional<AuditEntry> entry = AuditEntry::fromJson(written());
        QVERIFY(entry);
        // QUuid compares by value, so the upper-case text in the file matches this lower-case one.
        QCOMPARE(entry->id, QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"_s));
        // Exact to the millisecond: the fraction .678, held in a double, must come back as 678 ms,
        // not 677.
        QCOMPARE(entry->timestamp, QDateTime(QDate(2026, 3, 14), QTime(15, 4, 5, 678), Qt::UTC));
        QCOMPARE(entry->outcome, u"confirmed"_s);
        QCOMPARE(entry->authenticated, true);
    }

    void entryReading_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<bool>("valid");
        // Passing Undefined is what makes written() drop the key instead of storing a value.
        const auto without = [](const char *key) { return written(QString::fromLatin1(key), QJsonValue::Undefined); };
        QTest::newRow("no entityName") << QJsonValue(without("entityName")) << false;
        QTest::newRow("no id") << QJsonValue(without("id")) << false;
        QTest::newRow("no timestamp") << QJsonValue(without("timestamp")) << false;
        QTest::newRow("no wasBiometric") << QJsonValue(without("wasBiometric")) << false;
        QTest::newRow("no outcome") << QJsonValue(without("outcome")) << true;
        QTest::newRow("no authenticated") << QJsonValue(without("authenticated")) << true;
        // For an optional field null means the same as absent, but a value of the wrong type, as
        // in the next row, rejects the entry.
        QTest::newRow("outcome null") << QJsonValue(written(u"outcome"_s, QJsonValue::Null)) << true;
        QTest::newRow("outcome a number") << QJsonValue(written(u"outcome"_s, 3)) << false;
        QTest::newRow("authenticated a text") << QJsonValue(written(u"authenticated"_s, u"yes"_s)) << false;
        // No coercion: 0 isn't read as false.
        QTest::newRow("wasBiometric a number") << QJsonValue(written(u"wasBiometric"_s, 0)) << false;
        QTest::newRow("timestamp a text") << QJsonValue(written(u"timestamp"_s, u"2026-03-14"_s)) << false;
        // A valid JSON number, but far beyond the roughly 9.2e18 milliseconds a signed 64-bit
        // count can hold, so it must be refused before conversion.
        QTest::newRow("timestamp beyond any date") << QJsonValue(written(u"timestamp"_s, 1e300)) << false;
        // Zero is the instant 2001-01-01 00:00 UTC and must not be mistaken for a missing
        // timestamp.
        QTest::newRow("timestamp a whole number") << QJsonValue(written(u"timestamp"_s, 0)) << true;
        QTest::newRow("id not a UUID") << QJsonValue(written(u"id"_s, u"E621E1F8"_s)) << false;
        // QUuid::fromString() accepts braces, so the reader has to be stricter than Qt's parser
        // here.
        QTest::newRow("id in braces") << QJsonValue(written(u"id"_s, u"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}"_s))
                                      << false;
        QTest::newRow("id in lower case")
            << QJsonValue(written(u"id"_s, u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"_s)) << true;
        QTest::newRow("an unknown key") << QJsonValue(written(u"note"_s, u"x"_s)) << true;
        QTest::newRow("not an object") << QJsonValue(u"light.sala"_s) << false;
    }

    void entryReading()
    {
        QFETCH(QJsonValue, json);
        QFETCH(bool, valid);
        QCOMPARE(AuditEntry::fromJson(json).has_value(), valid);
    }

    void oneBadEntryMakesTheWholeFileUnreadable()
    {
        // The first entry is valid, since its extra key is ignored; the second lacks entityName.
        // The good one isn't salvaged: nullopt tells the caller that the file is unreadable,
        // whereas "[]" below is a valid, empty history.
        const QJsonArray array{written(u"x"_s, 1), written(u"entityName"_s, QJsonValue::Undefined)};
        QCOMPARE(AuditHistoryFile::decode(QJsonDocument(array).toJson()), std::nullopt);
        QCOMPARE(AuditHistoryFile::decode("{}"), std::nullopt);
        QCOMPARE(AuditHistoryFile::decode("[]"), QList<AuditEntry>());
        QCOMPARE(AuditHistoryFile::decode("[1"), std::nullopt);
    }

    void outcomeLabel_data()
    {
        QTest::addColumn<std::optional<QString>>("outcome");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("portuguese");
        QTest::newRow("requested") << std::optional(u"requested"_s) << u"Requested"_s << u"Solicitado"_s;
        QTest::newRow("accepted") << std::optional(u"accepted"_s) << u"Accepted by server"_s
                                  << u"Aceito pelo servidor"_s;
        QTest::newRow("confirmed") << std::optional(u"confirmed"_s) << u"State confirmed"_s << u"Estado confirmado"_s;
        QTest::newRow("unconfirmed") << std::optional(u"unconfirmed"_s) << u"Unconfirmed"_s << u"Sem confirmação"_s;
        QTest::newRow("demo") << std::optional(u"demo"_s) << u"Demo"_s << u"Demonstração"_s;
        QTest::newRow("absent") << std::optional<QString>() << u"Legacy entry"_s << u"Registro antigo"_s;
        // Codes are case-sensitive, so a capitalised one gets the same label as an absent outcome.
        QTest::newRow("capitalised code") << std::optional(u"Confirmed"_s) << u"Legacy entry"_s << u"Registro antigo"_s;
    }

    void outcomeLabel()
    {
        QFETCH(std::optional<QString>, outcome);
        QFETCH(QString, english);
        QFETCH(QString, portuguese);
        // One entry serves both languages, so the label has to be looked up at call time rather
        // than stored with the entry.
        const AuditEntry entry = sample(outcome, std::nullopt);
        L10n::setForcedLanguage(u"en"_s);
        QCOMPARE(entry.outcomeLabel(), english);
        L10n::setForcedLanguage(u"pt-BR"_s);
        QCOMPARE(entry.outcomeLabel(), portuguese);
    }

    void outcomeCodesRoundTrip()
    {
        // Runs over allCases, so an outcome added to that list is covered without changing this
        // test.
        for (const AuditOutcome outcome : AuditOutcomes::allCases)
            QCOMPARE(AuditOutcomes::fromRawValue(AuditOutcomes::rawValue(outcome)), outcome);
        QCOMPARE(AuditOutcomes::fromRawValue(u"Demo"), std::nullopt);
    }

    void formattedTime_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English (US)") << QLocale(QLocale::English, QLocale::UnitedStates) << u"3:04:05 PM"_s;
        QTest::newRow("Portuguese (Brazil)") << QLocale(QLocale::Portuguese, QLocale::Brazil) << u"15:04:05"_s;
    }

    void formattedTime()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        // formattedTime() takes no locale, so the default one decides between 3:04:05 PM and
        // 15:04:05; cleanup() puts the C locale back.
        QLocale::setDefault(locale);
        QCOMPARE(sample(std::nullopt, std::nullopt).formattedTime(), expected);
    }
};

// Creates a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(AuditEntryTest)
#include "tst_auditentry.moc"
