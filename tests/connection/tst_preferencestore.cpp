// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BadJsonFiles.h"
#include "FailingPreferenceStore.h"
#include "JsonText.h"
#include "TempHome.h"
#include "connection/storage/InMemoryPreferenceStore.h"
#include "connection/storage/JsonFilePreferenceStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;

class TestPreferenceStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;

    QString settings() const { return m_home->settingsFile(); }

    QJsonObject fileObject() const
    {
        return QJsonDocument::fromJson(TempHome::readFile(settings()).value_or(QByteArray())).object();
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        QVERIFY(m_home->isValid());
    }
    void cleanup() { m_home.reset(); }

    void valuesKeepTheirJsonTypeAcrossARestart_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("true") << QJsonValue(true);
        QTest::newRow("false") << QJsonValue(false);
        QTest::newRow("the text \"false\" stays a text") << QJsonValue(u"false"_s);
        QTest::newRow("an empty text") << QJsonValue(QString());
        QTest::newRow("a text with accents and a bullet") << QJsonValue(u"Sala de estar • Luz"_s);
        // Written escaped, so they read back: only raw ones make a file unreadable.
        QTest::newRow("a text with quotes, backslashes and control characters")
            << QJsonValue(QString::fromUtf16(u"\"a\\\"\n\t\u0000\u001f\\", 9));
        QTest::newRow("an integer") << QJsonValue(42);
        QTest::newRow("a fraction") << QJsonValue(21.5);
        QTest::newRow("a dictionary of Booleans")
            << QJsonValue(QJsonObject{{u"light.sala"_s, true}, {u"switch.tv"_s, false}});
        QTest::newRow("an empty dictionary") << QJsonValue(QJsonObject());
        QTest::newRow("a list") << QJsonValue(QJsonArray{1, u"two"_s});
    }

    void valuesKeepTheirJsonTypeAcrossARestart()
    {
        QFETCH(QJsonValue, value);
        {
            JsonFilePreferenceStore store(settings());
            QCOMPARE(store.setValue(u"moxel.key"_s, value), std::nullopt);
            QCOMPARE(store.value(u"moxel.key"_s), value);
        }
        JsonFilePreferenceStore reopened(settings());
        QCOMPARE(reopened.value(u"moxel.key"_s), value);
        QCOMPARE(reopened.value(u"moxel.key"_s).type(), value.type());
    }

    void typedGettersReadOnlyTheirOwnType_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<std::optional<bool>>("asBool");
        QTest::addColumn<std::optional<double>>("asNumber");
        QTest::addColumn<std::optional<QString>>("asString");
        QTest::addColumn<bool>("isObject");
        const std::optional<bool> noBool;
        const std::optional<double> noNumber;
        const std::optional<QString> noString;
        QTest::newRow("a Boolean is only a Boolean")
            << QJsonValue(false) << std::optional<bool>(false) << noNumber << noString << false;
        QTest::newRow("the text \"true\" is not a Boolean")
            << QJsonValue(u"true"_s) << noBool << noNumber << std::optional<QString>(u"true"_s) << false;
        QTest::newRow("the number 1 is not a Boolean")
            << QJsonValue(1) << noBool << std::optional<double>(1) << noString << false;
        QTest::newRow("a dictionary is only a dictionary")
            << QJsonValue(QJsonObject()) << noBool << noNumber << noString << true;
        QTest::newRow("null is nothing") << QJsonValue(QJsonValue::Null) << noBool << noNumber << noString << false;
        QTest::newRow("a missing key is nothing")
            << QJsonValue(QJsonValue::Undefined) << noBool << noNumber << noString << false;
    }

    void typedGettersReadOnlyTheirOwnType()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(std::optional<bool>, asBool);
        QFETCH(std::optional<double>, asNumber);
        QFETCH(std::optional<QString>, asString);
        QFETCH(bool, isObject);
        QJsonObject values;
        if (!stored.isUndefined())
            values.insert(u"k"_s, stored);
        const InMemoryPreferenceStore store(values);
        QCOMPARE(store.boolValue(u"k"_s), asBool);
        QCOMPARE(store.numberValue(u"k"_s), asNumber);
        QCOMPARE(store.stringValue(u"k"_s), asString);
        QCOMPARE(store.objectValue(u"k"_s).has_value(), isObject);
        QCOMPARE(store.contains(u"k"_s), !stored.isUndefined());
    }

    void theFileIsPrivateFromItsFirstWrite()
    {
        JsonFilePreferenceStore store(settings());
        QVERIFY(!QFileInfo::exists(settings()));
        QCOMPARE(store.setValue(u"moxel.hotKeyEnabled"_s, false), std::nullopt);
        QCOMPARE(TempHome::mode(m_home->path() + u"/.config"_s), 0700);
        QCOMPARE(TempHome::mode(m_home->moxelFolder()), 0700);
        QCOMPARE(TempHome::mode(settings()), 0600);
    }

    void keysThisVersionDoesNotKnowSurviveAWrite()
    {
        QVERIFY(TempHome::writeFile(
            settings(),
            jsonText("{'future.setting': {'nested': [1, 2, null]}, 'moxel.themeMode': 'light', 'n': 3.25}")));
        JsonFilePreferenceStore store(settings());
        QCOMPARE(store.setValue(u"moxel.language"_s, u"pt"_s), std::nullopt);

        const QJsonObject written = fileObject();
        QCOMPARE(written.value(u"future.setting"_s),
                 QJsonValue(QJsonObject{{u"nested"_s, QJsonArray{1, 2, QJsonValue::Null}}}));
        QCOMPARE(written.value(u"moxel.themeMode"_s), QJsonValue(u"light"_s));
        QCOMPARE(written.value(u"n"_s), QJsonValue(3.25));
        QCOMPARE(written.value(u"moxel.language"_s), QJsonValue(u"pt"_s));
    }

    void removingTakesTheKeyOutOfTheFile()
    {
        QVERIFY(TempHome::writeFile(settings(), jsonText("{'a': 1, 'b': 2}")));
        JsonFilePreferenceStore store(settings());
        QCOMPARE(store.remove(u"a"_s), std::nullopt);
        QCOMPARE(store.contains(u"a"_s), false);
        QCOMPARE(fileObject(), (QJsonObject{{u"b"_s, 2}}));
        // Setting an undefined value removes as well.
        QCOMPARE(store.setValue(u"b"_s, QJsonValue(QJsonValue::Undefined)), std::nullopt);
        QCOMPARE(fileObject(), QJsonObject());
    }

    void removingAnAbsentKeyWritesNothing()
    {
        JsonFilePreferenceStore store(settings());
        QCOMPARE(store.remove(u"moxel_ha_token_backup"_s), std::nullopt);
        QVERIFY(!QFileInfo::exists(m_home->moxelFolder()));
    }

    void aFailedWriteIsReportedAndTheValueStaysForTheSession()
    {
        // ~/.config is a file, so the folder cannot be made.
        QVERIFY(TempHome::writeFile(m_home->path() + u"/.config"_s, "not a folder"));
        JsonFilePreferenceStore store(settings());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"settings not saved: "_s));
        const std::optional<FileError> error = store.setValue(u"moxel.powerSensor"_s, u"sensor.p"_s);
        QVERIFY(error.has_value());
        QCOMPARE(error->step, FileError::Step::CreateFolder);
        QCOMPARE(store.stringValue(u"moxel.powerSensor"_s), std::optional<QString>(u"sensor.p"_s));
    }

    void anUnreadableFileGivesNoValuesAndSurvivesUntilAWrite_data() { BadJsonFiles::addColumnsAndRows(); }

    void anUnreadableFileGivesNoValuesAndSurvivesUntilAWrite()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, content);
        const auto fileKind = BadJsonFiles::Kind(kind);
        QVERIFY(BadJsonFiles::create(fileKind, settings(), content));

        JsonFilePreferenceStore store(settings());
        QCOMPARE(store.value(u"server_url"_s), QJsonValue(QJsonValue::Undefined));
        QCOMPARE(store.value(u"a"_s), QJsonValue(QJsonValue::Undefined));
        QCOMPARE(store.remove(u"a"_s), std::nullopt);
        QVERIFY(BadJsonFiles::isUnchanged(fileKind, settings(), content));

        // A write replaces it, and what was there is kept beside it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"kept the unreadable file"_s));
        QCOMPARE(store.setValue(u"moxel.hotKeyEnabled"_s, true), std::nullopt);
        QCOMPARE(fileObject(), (QJsonObject{{u"moxel.hotKeyEnabled"_s, true}}));
        QCOMPARE(TempHome::mode(settings()), 0600);
        const QStringList copies = TempHome::keptCopies(settings());
        QCOMPARE(copies.size(), 1);
        QVERIFY(BadJsonFiles::isUnchanged(fileKind, copies.first(), content));

        // The next write replaces a valid file and keeps no further copy.
        QCOMPARE(store.setValue(u"moxel.hotKeyEnabled"_s, false), std::nullopt);
        QCOMPARE(TempHome::keptCopies(settings()).size(), 1);
    }

    // Tests of what uses the settings lean on this double.
    void aLinkedSettingsFileIsWrittenThroughAndStaysALink()
    {
        const QString target = m_home->path() + u"/dotfiles/settings.json"_s;
        QVERIFY(TempHome::writeFile(target, R"({"moxel_ha_token_backup": "old-secret", "kept": 1})"));
        QVERIFY(QDir().mkpath(m_home->moxelFolder()));
        QVERIFY(QFile::link(target, settings()));

        JsonFilePreferenceStore store(settings());
        QCOMPARE(store.remove(u"moxel_ha_token_backup"_s), std::nullopt);

        QVERIFY(QFileInfo(settings()).isSymLink());
        const QJsonObject onDisk = QJsonDocument::fromJson(TempHome::readFile(target).value_or(QByteArray())).object();
        QCOMPARE(onDisk, (QJsonObject{{u"kept"_s, 1}}));
        QVERIFY(TempHome::filesContaining(m_home->path(), "old-secret").isEmpty());
    }

    void anUnreadableFileIsLogged()
    {
        QVERIFY(TempHome::writeFile(settings(), "{ broken"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"settings file .* is unreadable"_s));
        JsonFilePreferenceStore store(settings());
        QVERIFY(!store.contains(u"anything"_s));
    }

    void failingStoreReportsAnInjectedFailureButKeepsTheValue()
    {
        FailingPreferenceStore store;
        const FileError failure{FileError::Step::Write, u"/x"_s, 28};
        store.setWriteFailure(failure);
        QCOMPARE(store.setValue(u"k"_s, 1), std::optional<FileError>(failure));
        QCOMPARE(store.numberValue(u"k"_s), std::optional<double>(1));
        QCOMPARE(store.remove(u"k"_s), std::optional<FileError>(failure));
        QCOMPARE(store.contains(u"k"_s), false);
    }
};

QTEST_GUILESS_MAIN(TestPreferenceStore)
#include "tst_preferencestore.moc"
