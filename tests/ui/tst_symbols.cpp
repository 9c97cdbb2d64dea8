// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestData.h"
#include "UiTestSupport.h"
#include "model/HADeviceItem.h"
#include "model/HAEntityMapper.h"
#include "model/HARoom.h"
#include "model/HASceneItem.h"
#include "model/HATimestamp.h"
#include "model/mapping/HAEntityIcons.h"
#include "ui/kit/SymbolImageProvider.h"
#include "ui/kit/SymbolRenderer.h"
#include "ui/kit/SymbolTable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRawFont>
#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Inputs that reach every row of the model's keyword rules and every branch
// of its per-domain symbols.
QSet<QString> modelSymbols()
{
    QSet<QString> names;
    const QStringList sceneWords{u"cinema"_s,  u"movie"_s,    u"jantar"_s,    u"dinner"_s,        u"trabalho"_s,
                                 u"work"_s,    u"relax"_s,    u"boa_noite"_s, u"boa noite"_s,     u"night"_s,
                                 u"cheguei"_s, u"arrive"_s,   u"home"_s,      u"sair"_s,          u"leave"_s,
                                 u"away"_s,    u"desligar"_s, u"off"_s,       u"nothing at all"_s};
    for (const QString &word : sceneWords)
        names << HAEntityIcons::iconForScene(u"scene.x"_s, word);
    const QStringList lightWords{u"abajur"_s, u"lamp"_s,   u"spot"_s,    u"escritorio"_s,   u"escritório"_s, u"desk"_s,
                                 u"office"_s, u"quarto"_s, u"bedroom"_s, u"luz_de_fundo"_s, u"garden"_s};
    for (const QString &word : lightWords)
        names << HAEntityIcons::iconForLight(u"light.x"_s, word);
    for (const QString &word : {u"tv"_s, u"cozinha"_s, u"luz"_s, u"light"_s, u"spot"_s, u"pump"_s})
        names << HAEntityIcons::iconForSwitch(word);
    for (const QString &deviceClass : {u"motion"_s, u"occupancy"_s, u"window"_s, u"garage_door"_s, u"door"_s})
        names << HAEntityIcons::binarySensorIcon(deviceClass, true)
              << HAEntityIcons::binarySensorIcon(deviceClass, false);

    const HARoom room = HARoom::unassigned();
    const auto device = [&](const QString &id, const QString &state, const char *attrs) {
        const auto made = HAEntityMapper::makeDevice(id, state, TestData::jsonObject(attrs), room);
        if (made)
            names << made->iconSystemName;
        return made.has_value();
    };
    bool all = true;
    all &= device(u"climate.ac"_s, u"cool"_s, "{}");
    all &= device(u"fan.ceiling"_s, u"on"_s, "{}");
    all &= device(u"cover.blinds"_s, u"open"_s, "{}");
    all &= device(u"lock.front"_s, u"locked"_s, "{}");
    all &= device(u"lock.front"_s, u"unlocked"_s, "{}");
    all &= device(u"media_player.living_tv"_s, u"on"_s, "{}");
    all &= device(u"media_player.kitchen"_s, u"on"_s, R"({"device_class": "speaker"})");
    all &= device(u"media_player.amp"_s, u"on"_s, R"({"device_class": "receiver"})");
    all &= device(u"media_player.player"_s, u"on"_s, "{}");
    all &= device(u"sensor.h"_s, u"40"_s, R"({"device_class": "humidity"})");
    all &= device(u"sensor.p"_s, u"40"_s, R"({"device_class": "power"})");
    all &= device(u"sensor.t"_s, u"21"_s, R"({"device_class": "temperature"})");
    all &= device(u"script.run"_s, u"off"_s, "{}");
    all &= device(u"switch.plug"_s, u"on"_s, "{}");
    all &= device(u"light.x"_s, u"on"_s, "{}");
    if (!all)
        qWarning("a device the test meant to make was not shown");

    names << HARoom::favorites().iconSystemName() << HARoom::unassigned().iconSystemName();
    for (const QString &word :
         {u"jantar"_s,  u"dining"_s,  u"tv"_s,      u"estar"_s,    u"living"_s,  u"escritorio"_s, u"escritório"_s,
          u"office"_s,  u"quarto"_s,  u"bedroom"_s, u"cozinha"_s,  u"kitchen"_s, u"serviço"_s,    u"servico"_s,
          u"laundry"_s, u"garagem"_s, u"garage"_s,  u"banheiro"_s, u"bath"_s,    u"garden"_s})
        names << HARoom{word, word}.iconSystemName();

    for (const HADeviceItem &item : HADeviceItem::defaultMockupDevices())
        names << item.iconSystemName;
    for (const HASceneItem &scene : HASceneItem::defaultMockupScenes())
        names << scene.iconSystemName;

    // A real installation, mapped as the store maps it.
    const QJsonArray states = QJsonDocument::fromJson(TestData::readSample(u"states-real.json"_s)).array();
    const QJsonArray areaList = QJsonDocument::fromJson(TestData::readSample(u"areas-real.json"_s)).array();
    const auto areas = HAEntityMapper::parseAreasResponse(areaList);
    const auto mapped =
        HAEntityMapper::mapStates(states, areas, {}, *HATimestamp::parse(u"2025-12-09T23:15:00Z"), u"°C"_s);
    for (const HADeviceItem &item : mapped.devices)
        names << item.iconSystemName;
    for (const HASceneItem &scene : mapped.scenes)
        names << scene.iconSystemName;
    for (const HARoom &area : areas.rooms)
        names << area.iconSystemName();
    return names;
}

} // namespace

class TestSymbols : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { UiTestSupport::prepareApplication(); }

    void everyModelSymbolHasAGlyph()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        const QSet<QString> names = modelSymbols();
        QVERIFY(names.size() >= 40);
        QStringList missing;
        for (const QString &name : names) {
            if (!SymbolTable::contains(name))
                missing << name;
        }
        missing.sort();
        QCOMPARE(missing, QStringList());
    }

    // The symbols of the tray icon and of the kit itself.
    void shellAndKitSymbolsHaveGlyphs()
    {
        for (const QString &name : {u"house"_s, u"house.fill"_s, u"house.slash.fill"_s,
                                    u"exclamationmark.shield.fill"_s, u"chevron.left"_s, u"sun.max.fill"_s})
            QVERIFY2(SymbolTable::contains(name), qPrintable(name));
    }

    void tableIsSortedWithoutDuplicates()
    {
        const QStringList names = SymbolTable::names();
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(names, sorted);
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
    }

    // Every codepoint of the table, and the fallback, is a glyph of the
    // embedded font: a wrong codepoint would draw nothing.
    void everyGlyphIsInTheFont()
    {
        QFile file(u":/Moxel/UI/fonts/MaterialIcons-Regular.ttf"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QRawFont font(file.readAll(), 24);
        QVERIFY(font.isValid());
        QVERIFY(font.supportsCharacter(QChar(SymbolTable::fallbackCodepoint)));
        for (const SymbolTable::Entry &entry : SymbolTable::entries())
            QVERIFY2(font.supportsCharacter(QChar(entry.codepoint)), entry.name);
    }

    void unknownNamesDrawTheFallback()
    {
        QCOMPARE(SymbolTable::glyph(u"no.such.symbol"), QString(QChar(SymbolTable::fallbackCodepoint)));
        QCOMPARE(SymbolTable::glyph(u"gearshape"), QString(QChar(0xe8b8)));
        QVERIFY(!SymbolTable::contains(u""));
    }

    // Rendered symbols have ink in the asked colour, for a known name and for
    // the fallback alike.
    void rendererDrawsInk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("known") << u"lightbulb.fill"_s;
        QTest::newRow("unknown shows the fallback") << u"no.such.symbol"_s;
    }

    void rendererDrawsInk()
    {
        QFETCH(QString, name);
        const QImage image = SymbolRenderer::render(name, 16, QColor(255, 0, 0), 2.0);
        QCOMPARE(image.size(), QSize(32, 32));
        QCOMPARE(image.devicePixelRatio(), 2.0);
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 200) {
                    ++ink;
                    QVERIFY(c.red() > 200 && c.green() < 40 && c.blue() < 40);
                }
            }
        }
        QVERIFY2(ink > 40, qPrintable(QString::number(ink)));
    }

    void imageProviderTakesNameColourAndSize()
    {
        SymbolImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(u"gearshape/ff00ff00"_s, &size, QSize(20, 20));
        QCOMPARE(size, QSize(20, 20));
        bool green = false;
        for (int y = 0; y < image.height() && !green; ++y) {
            for (int x = 0; x < image.width() && !green; ++x)
                green = image.pixelColor(x, y).green() > 200 && image.pixelColor(x, y).alpha() > 200;
        }
        QVERIFY(green);
        // A malformed colour falls back to the text colour instead of failing.
        QCOMPARE(provider.requestImage(u"gearshape/zz"_s, &size, QSize()).size(), QSize(16, 16));
    }
};

QTEST_MAIN(TestSymbols)
#include "tst_symbols.moc"
