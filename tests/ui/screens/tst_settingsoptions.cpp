// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The preference pickers on the real store: which options each offers, in
// which order, which one shows as chosen, and what choosing writes.

#include "StoreFixture.h"
#include "model/L10n.h"
#include "ui/kit/L10nBinding.h"
#include "ui/screens/PreferenceChoices.h"
#include "ui/screens/SettingsOptions.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject sensor(const QString &id, const QString &name, const QString &deviceClass, const QString &unit)
{
    return StoreFixture::state(
        id, u"21"_s, {{u"friendly_name"_s, name}, {u"device_class"_s, deviceClass}, {u"unit_of_measurement"_s, unit}});
}

QStringList values(const QList<SettingsOptions::Option> &options)
{
    QStringList list;
    for (const SettingsOptions::Option &option : options)
        list.append(option.value);
    return list;
}

} // namespace

class TestSettingsOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        L10n::setForcedLanguage(u"en"_s);
        L10nBinding::instance()->refresh();
    }

    // Exact device classes only, in the store's order, after "Automatic".
    void sensorOptions_data()
    {
        QTest::addColumn<QJsonArray>("states");
        QTest::addColumn<QStringList>("temperature");
        QTest::addColumn<QStringList>("power");
        QTest::newRow("no sensors") << QJsonArray{} << QStringList{QString()} << QStringList{QString()};
        QTest::newRow("a class in other letter case is not offered")
            << QJsonArray{sensor(u"sensor.a"_s, u"A"_s, u"Temperature"_s, u"°C"_s),
                          sensor(u"sensor.b"_s, u"B"_s, u"POWER"_s, u"W"_s)}
            << QStringList{QString()} << QStringList{QString()};
        QTest::newRow("two temperatures and a power sensor")
            << QJsonArray{sensor(u"sensor.kitchen"_s, u"Kitchen"_s, u"temperature"_s, u"°C"_s),
                          sensor(u"sensor.meter"_s, u"Meter"_s, u"power"_s, u"W"_s),
                          sensor(u"sensor.attic"_s, u"Attic"_s, u"temperature"_s, u"°C"_s)}
            << QStringList{QString(), u"sensor.attic"_s, u"sensor.kitchen"_s}
            << QStringList{QString(), u"sensor.meter"_s};
    }

    void sensorOptions()
    {
        QFETCH(QJsonArray, states);
        QFETCH(QStringList, temperature);
        QFETCH(QStringList, power);
        StoreFixture fixture;
        fixture.startSynced(states);
        PreferenceChoices choices;
        choices.setStore(fixture.store.get());

        // The store's own order is the reference.
        QStringList expectedTemperature{QString()};
        for (const HADeviceItem &device : fixture.store->devices()) {
            if (device.deviceClass == u"temperature"_s)
                expectedTemperature.append(device.id);
        }
        QCOMPARE(values(choices.temperatureSensor()->options()), expectedTemperature);
        QCOMPARE(QSet(temperature.begin(), temperature.end()),
                 QSet(expectedTemperature.begin(), expectedTemperature.end()));
        QCOMPARE(values(choices.powerSensor()->options()), power);
        QCOMPARE(choices.temperatureSensor()->titles().first(), u"Automatic, if only one exists"_s);
    }

    // Choosing a sensor stores its id; "Automatic" stores the empty id.
    void choosingASensorWritesItsId()
    {
        StoreFixture fixture;
        fixture.startSynced({sensor(u"sensor.kitchen"_s, u"Kitchen"_s, u"temperature"_s, u"°C"_s),
                             sensor(u"sensor.attic"_s, u"Attic"_s, u"temperature"_s, u"°C"_s)});
        PreferenceChoices choices;
        choices.setStore(fixture.store.get());
        SettingsPicker *picker = choices.temperatureSensor();
        QCOMPARE(picker->currentIndex(), 0);

        const int attic = SettingsOptions::indexOf(picker->options(), u"sensor.attic"_s);
        QVERIFY(attic > 0);
        picker->choose(attic);
        QCOMPARE(fixture.store->settings()->temperatureSensorId(), u"sensor.attic"_s);
        QCOMPARE(picker->currentIndex(), attic);
        QCOMPARE(picker->titles().at(attic), u"Attic"_s);

        picker->choose(0);
        QCOMPARE(fixture.store->settings()->temperatureSensorId(), QString());
        QCOMPARE(picker->currentIndex(), 0);

        picker->choose(99); // outside: nothing
        picker->choose(-1);
        QCOMPARE(fixture.store->settings()->temperatureSensorId(), QString());
    }

    // A stored id that no option has shows no choice and stays stored,
    // whatever the lists do, until the user picks.
    void anUnknownStoredIdIsShownEmptyAndKept()
    {
        StoreFixture fixture;
        fixture.startSynced({sensor(u"sensor.kitchen"_s, u"Kitchen"_s, u"temperature"_s, u"°C"_s)});
        fixture.store->settings()->setTemperatureSensorId(u"sensor.gone"_s);
        fixture.store->settings()->setDefaultOpeningRoomId(u"room-gone"_s);
        QSignalSpy temperatureWrites(fixture.store->settings(), &PersistedSettings::temperatureSensorIdChanged);
        QSignalSpy roomWrites(fixture.store->settings(), &PersistedSettings::defaultOpeningRoomIdChanged);

        PreferenceChoices choices;
        choices.setStore(fixture.store.get());
        QCOMPARE(choices.temperatureSensor()->currentIndex(), -1);
        QCOMPARE(choices.openingRoom()->currentIndex(), -1);
        fixture.store->connectToHomeAssistant();
        fixture.runDue();
        fixture.completeSync({sensor(u"sensor.attic"_s, u"Attic"_s, u"temperature"_s, u"°C"_s)});
        QCOMPARE(choices.temperatureSensor()->options().size(), 2);
        QCOMPARE(choices.temperatureSensor()->currentIndex(), -1);
        QCOMPARE(fixture.store->settings()->temperatureSensorId(), u"sensor.gone"_s);
        QCOMPARE(fixture.store->settings()->defaultOpeningRoomId(), u"room-gone"_s);
        QCOMPARE(temperatureWrites.count(), 0);
        QCOMPARE(roomWrites.count(), 0);
    }

    // The opening room lists exactly the store's rooms, favourites first.
    void openingRoomsAreTheStoresRooms()
    {
        StoreFixture fixture;
        fixture.startSynced({StoreFixture::state(u"light.a"_s, u"on"_s, {{u"friendly_name"_s, u"A"_s}}),
                             StoreFixture::state(u"light.b"_s, u"on"_s, {{u"friendly_name"_s, u"B"_s}})},
                            {StoreFixture::area(u"living"_s, u"Living room"_s, {u"light.a"_s}),
                             StoreFixture::area(u"attic"_s, u"Attic"_s, {u"light.b"_s})});
        PreferenceChoices choices;
        choices.setStore(fixture.store.get());
        QStringList rooms;
        for (const HARoom &room : fixture.store->rooms())
            rooms.append(room.id);
        QCOMPARE(values(choices.openingRoom()->options()), rooms);
        QCOMPARE(rooms.first(), HARoom::favoritesId);
        QCOMPARE(choices.openingRoom()->currentIndex(), 0);
        choices.openingRoom()->choose(int(rooms.indexOf(u"attic"_s)));
        QCOMPARE(fixture.store->settings()->defaultOpeningRoomId(), u"attic"_s);
    }

    // The fixed pickers: their order, and the setting each choice writes.
    void fixedPickers()
    {
        StoreFixture fixture;
        fixture.start(false);
        PreferenceChoices choices;
        choices.setStore(fixture.store.get());
        QCOMPARE(choices.theme()->titles(), (QStringList{u"Dark"_s, u"Light"_s, u"System"_s}));
        QCOMPARE(choices.theme()->currentIndex(), 0);
        choices.theme()->choose(2);
        QCOMPARE(fixture.store->settings()->themeMode(), AppThemeMode::System);
        QCOMPARE(choices.language()->titles(),
                 (QStringList{u"Automatic (System)"_s, u"Português (Brasil)"_s, u"English"_s}));
        QCOMPARE(choices.menuBar()->titles().size(), 5);
        choices.menuBar()->choose(4);
        QCOMPARE(fixture.store->settings()->menuBarDisplayMode(), MenuBarDisplayMode::IconOnly);
        QCOMPARE(choices.menuBar()->currentIndex(), 4);

        // Portuguese: every title at once.
        choices.language()->choose(1);
        QCoreApplication::processEvents();
        QCOMPARE(fixture.store->settings()->language(), AppLanguage::Pt);
        QCOMPARE(choices.theme()->titles(), (QStringList{u"Escuro"_s, u"Claro"_s, u"Sistema"_s}));
        QCOMPARE(choices.language()->titles().first(), u"Automático (Sistema)"_s);
        QCOMPARE(choices.temperatureSensor()->titles().first(), u"Automático, se houver apenas um"_s);
        QCOMPARE(choices.menuBar()->titles().last(), u"Apenas Ícone (🏠)"_s);
    }
};

QTEST_MAIN(TestSettingsOptions)
#include "tst_settingsoptions.moc"
