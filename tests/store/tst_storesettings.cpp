// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreFixture.h"
#include "model/L10n.h"
#include "store/settings/PersistedSettings.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Keys = PersistedSettings::Keys;

class StoreSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { L10n::setForcedLanguage(std::nullopt); }
    void cleanupTestCase() { L10n::setForcedLanguage(std::nullopt); }

    // At start only the two sensor choices are written, as empty texts
    // (automatic); every other key is stored only when its setting is picked.
    void emptySettingsGiveTheDefaultsAndWriteOnlyTheSensors()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.start();
        QVERIFY(s.settings()->hotKeyEnabled());
        QVERIFY(s.settings()->autoCheckUpdates());
        QCOMPARE(s.settings()->themeMode(), AppThemeMode::Dark);
        QCOMPARE(s.settings()->language(), AppLanguage::System);
        QCOMPARE(L10n::forcedLanguage(), std::nullopt);
        QCOMPARE(s.settings()->defaultOpeningRoomId(), u"__favorites__"_s);
        QCOMPARE(s.settings()->menuBarDisplayMode(), MenuBarDisplayMode::ActiveLights);
        QVERIFY(s.settings()->requireBiometricsForSensitiveActions());
        QVERIFY(!s.settings()->confirmTurnOffAll());
        QVERIFY(s.settings()->temperatureSensorId().isEmpty());
        QVERIFY(s.settings()->powerSensorId().isEmpty());
        QVERIFY(s.settings()->favoriteOverrides().isEmpty());
        QCOMPARE(fx.defaults.values(), (QJsonObject{{Keys::temperatureSensor, u""_s}, {Keys::powerSensor, u""_s}}));
    }

    // What is stored stays as it was: a chosen sensor is written back
    // unchanged, an absent one as an empty text, and no other key is added.
    void theSensorChoicesAreWrittenBackAsStored_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<QJsonObject>("afterStart");

        QTest::newRow("both sensors chosen, among other settings")
            << QJsonObject{{Keys::temperatureSensor, u"sensor.t"_s},
                           {Keys::powerSensor, u"sensor.p"_s},
                           {Keys::themeMode, u"light"_s},
                           {Keys::hotKeyEnabled, false}}
            << QJsonObject{{Keys::temperatureSensor, u"sensor.t"_s},
                           {Keys::powerSensor, u"sensor.p"_s},
                           {Keys::themeMode, u"light"_s},
                           {Keys::hotKeyEnabled, false}};
        QTest::newRow("only the power sensor chosen")
            << QJsonObject{{Keys::powerSensor, u"sensor.p"_s}, {Keys::language, u"pt"_s}}
            << QJsonObject{
                   {Keys::powerSensor, u"sensor.p"_s}, {Keys::temperatureSensor, u""_s}, {Keys::language, u"pt"_s}};
        QTest::newRow("only the temperature sensor chosen")
            << QJsonObject{{Keys::temperatureSensor, u"sensor.t"_s}}
            << QJsonObject{{Keys::temperatureSensor, u"sensor.t"_s}, {Keys::powerSensor, u""_s}};
        QTest::newRow("both automatic, stored as empty texts")
            << QJsonObject{{Keys::temperatureSensor, u""_s}, {Keys::powerSensor, u""_s}}
            << QJsonObject{{Keys::temperatureSensor, u""_s}, {Keys::powerSensor, u""_s}};
    }

    void theSensorChoicesAreWrittenBackAsStored()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(QJsonObject, afterStart);
        StoreFixture fx;
        for (auto it = stored.begin(); it != stored.end(); ++it)
            fx.defaults.setValue(it.key(), it.value());
        HomeAssistantStore &s = fx.start();
        QCOMPARE(fx.defaults.values(), afterStart);
        QCOMPARE(s.settings()->temperatureSensorId(), afterStart.value(Keys::temperatureSensor).toString());
        QCOMPARE(s.settings()->powerSensorId(), afterStart.value(Keys::powerSensor).toString());
    }

    void storedValuesAreReadByTheirRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");

        const auto row = [](const char *name, const QString &key, const QJsonValue &stored, const char *property,
                            const QVariant &expected) {
            QTest::newRow(name) << key << stored << QString::fromLatin1(property) << expected;
        };
        row("a theme in other letter case", Keys::themeMode, u"Dark"_s, "themeMode",
            QVariant::fromValue(AppThemeMode::Dark));
        row("an unknown theme", Keys::themeMode, u"blue"_s, "themeMode", QVariant::fromValue(AppThemeMode::Dark));
        row("the light theme", Keys::themeMode, u"light"_s, "themeMode", QVariant::fromValue(AppThemeMode::Light));
        row("an unknown language", Keys::language, u"fr"_s, "language", QVariant::fromValue(AppLanguage::System));
        row("the temperature display mode", Keys::menuBarDisplayMode, u"temp"_s, "menuBarDisplayMode",
            QVariant::fromValue(MenuBarDisplayMode::PrimaryTemperature));
        row("an unknown display mode", Keys::menuBarDisplayMode, u"x"_s, "menuBarDisplayMode",
            QVariant::fromValue(MenuBarDisplayMode::ActiveLights));
        row("a hot-key flag stored as text", Keys::hotKeyEnabled, u"false"_s, "hotKeyEnabled", true);
        row("a hot-key flag stored as Boolean", Keys::hotKeyEnabled, false, "hotKeyEnabled", false);
        row("owner authentication off", Keys::requireBiometrics, false, "requireBiometricsForSensitiveActions", false);
        row("confirmation as a number", Keys::confirmTurnOffAll, 1, "confirmTurnOffAll", false);
        row("any opening room text", Keys::defaultOpeningRoomId, u"garagem"_s, "defaultOpeningRoomId", u"garagem"_s);
        row("a chosen temperature sensor", Keys::temperatureSensor, u"sensor.t"_s, "temperatureSensorId",
            u"sensor.t"_s);
    }

    void storedValuesAreReadByTheirRules()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, stored);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        StoreFixture fx;
        fx.defaults.setValue(key, stored);
        HomeAssistantStore &s = fx.start();
        QCOMPARE(s.settings()->property(property.toLatin1()), expected);
    }

    void favouriteOverridesNeedBooleansThroughout()
    {
        StoreFixture good;
        good.defaults.setValue(Keys::favoriteOverrides, QJsonObject{{u"light.a"_s, true}, {u"light.b"_s, false}});
        QCOMPARE(good.start().settings()->favoriteOverrides().size(), 2);

        StoreFixture bad;
        bad.defaults.setValue(Keys::favoriteOverrides, QJsonObject{{u"light.a"_s, true}, {u"light.b"_s, u"no"_s}});
        QVERIFY(bad.start().settings()->favoriteOverrides().isEmpty());
    }

    void everyAssignmentIsWrittenWithItsType()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.start();
        s.settings()->setHotKeyEnabled(false);
        s.settings()->setAutoCheckUpdates(false);
        s.settings()->setThemeMode(AppThemeMode::System);
        s.settings()->setDefaultOpeningRoomId(u"sala"_s);
        s.settings()->setMenuBarDisplayMode(MenuBarDisplayMode::LightsAndPower);
        s.settings()->setRequireBiometricsForSensitiveActions(false);
        s.settings()->setConfirmTurnOffAll(true);
        s.settings()->setTemperatureSensorId(u"sensor.t"_s);
        const QJsonObject written = fx.defaults.values();
        QCOMPARE(written.value(Keys::hotKeyEnabled), QJsonValue(false));
        QCOMPARE(written.value(Keys::autoCheckUpdates), QJsonValue(false));
        QCOMPARE(written.value(Keys::themeMode), QJsonValue(u"system"_s));
        QCOMPARE(written.value(Keys::defaultOpeningRoomId), QJsonValue(u"sala"_s));
        QCOMPARE(written.value(Keys::menuBarDisplayMode), QJsonValue(u"both"_s));
        QCOMPARE(written.value(Keys::requireBiometrics), QJsonValue(false));
        QCOMPARE(written.value(Keys::confirmTurnOffAll), QJsonValue(true));
        QCOMPARE(written.value(Keys::temperatureSensor), QJsonValue(u"sensor.t"_s));

        // An equal value is written again, but announces nothing.
        fx.defaults.remove(Keys::hotKeyEnabled);
        QSignalSpy changed(s.settings(), &PersistedSettings::hotKeyEnabledChanged);
        s.settings()->setHotKeyEnabled(false);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(fx.defaults.values().value(Keys::hotKeyEnabled), QJsonValue(false));
    }

    void theLanguageSettingForcesTheTextLanguage()
    {
        StoreFixture fx;
        fx.defaults.setValue(Keys::language, u"pt"_s);
        HomeAssistantStore &s = fx.start();
        QCOMPARE(L10n::forcedLanguage(), u"pt"_s);
        QCOMPARE(s.rooms().first().name, u"Favoritos"_s);
        s.settings()->setLanguage(AppLanguage::En);
        QCOMPARE(L10n::forcedLanguage(), u"en"_s);
        QCOMPARE(s.rooms().first().displayName(), u"Favorites"_s);
        s.settings()->setLanguage(AppLanguage::System);
        QCOMPARE(L10n::forcedLanguage(), std::nullopt);
        QCOMPARE(fx.defaults.values().value(Keys::language), QJsonValue(u"system"_s));
    }

    void aSettingThatCannotBeSavedStillApplies()
    {
        StoreFixture fx;
        HomeAssistantStore &s = fx.start();
        fx.defaults.setWriteFailure(FileError{});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"could not save the setting"_s));
        s.settings()->setConfirmTurnOffAll(true);
        QVERIFY(s.settings()->confirmTurnOffAll());
    }
};

QTEST_GUILESS_MAIN(StoreSettingsTest)
#include "tst_storesettings.moc"
