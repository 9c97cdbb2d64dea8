// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/L10n.h"
#include "ui/popover/DeviceCard.h"
#include "ui/popover/DevicesSection.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Action = DeviceCardMenuItem::Action;
using Body = DevicesSection::Body;

namespace {

// Calls the static functions of DeviceCard and DevicesSection with hand-made records and compares
// the results with expected values, without creating a card or a section. Device records start
// from one dimmable light, and the rows change a few fields of it, so a failing row points to the
// field that mattered. Texts depend on the language forced through L10n, which is shared state: a
// test sets it before asking for a text, and cleanup() releases it afterwards.
const HARoom kLiving{u"living"_s, u"Living Room"_s};
const QString kServer = u"http://homeassistant.local:8123"_s;

// A dimmable light that is on, available and settled: the slider's case.
HADeviceItem dimmableLight()
{
    // The record has to come out both on and a favourite: the menu rows expect "Turn off / close"
    // and "Remove from favorites" for it unchanged.
    HADeviceItem light =
        HADeviceItem::baseRecord(u"light.sofa"_s, u"Sofa"_s, HADomain::Light, kLiving, u"lightbulb.fill"_s, true);
    // Brightness support and a settled raw state are both needed for the slider; rows below take
    // away one or the other and expect it to go.
    light.supportsBrightness = true;
    light.rawState = u"on"_s;
    light.brightnessPct = 60;
    return light;
}

// Keeps everything else of the light, including its brightness support and its place among the
// favourites. A switch or sensor made here therefore still claims to be dimmable, and only its
// domain can hide the slider.
HADeviceItem withDomain(HADomain domain, const QString &rawState, bool isOn)
{
    HADeviceItem device = dimmableLight();
    device.domain = domain;
    device.rawState = rawState;
    device.isOn = isOn;
    return device;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test: it fills the table for the slot of the same name, which then runs once per row.
class TestDeviceCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each row, even a failed one. A failing QCOMPARE leaves the test function at once,
    // so a reset at the end of a test would be skipped and the language would leak into the next.
    void cleanup() { L10n::setForcedLanguage(std::nullopt); }

    void slider_data()
    {
        QTest::addColumn<HADeviceItem>("device");
        QTest::addColumn<bool>("shown");

        QTest::newRow("dimmable light that is on") << dimmableLight() << true;
        // The flag and the raw state change together, so the record stays consistent, as for a
        // light that really is off.
        HADeviceItem off = dimmableLight();
        off.isOn = false;
        off.rawState = u"off"_s;
        QTest::newRow("the same light off") << off << false;
        HADeviceItem notDimmable = dimmableLight();
        notDimmable.supportsBrightness = false;
        QTest::newRow("a light without brightness") << notDimmable << false;
        // The light keeps isOn true and the raw state "on", so availability alone has to hide the
        // slider.
        HADeviceItem unavailable = dimmableLight();
        unavailable.availability = HAAvailability::Unavailable;
        QTest::newRow("an unavailable light still marked on") << unavailable << false;
        HADeviceItem unknown = dimmableLight();
        unknown.availability = HAAvailability::Unknown;
        QTest::newRow("a light in an unknown state") << unknown << false;
        // These states mean the device is between two positions. isOn stays true here, so the raw
        // state alone decides. addRow() formats the name like printf, which is why the QString
        // goes through qPrintable().
        for (const QString &state : {u"locking"_s, u"unlocking"_s, u"opening"_s, u"closing"_s}) {
            HADeviceItem moving = dimmableLight();
            moving.rawState = state;
            QTest::addRow("a light reporting %s", qPrintable(state)) << moving << false;
        }
        // Differs from the first row in its domain alone: same raw state, same flag, same
        // brightness support.
        QTest::newRow("a dimmable switch") << withDomain(HADomain::Switch, u"on"_s, true) << false;
        QTest::newRow("a fan that reports a brightness") << withDomain(HADomain::Fan, u"on"_s, true) << false;
        QTest::newRow("a cover with a position") << withDomain(HADomain::Cover, u"open"_s, true) << false;
        QTest::newRow("a sensor, read-only") << withDomain(HADomain::Sensor, u"21.5"_s, true) << false;
    }

    void slider()
    {
        QFETCH(HADeviceItem, device);
        QFETCH(bool, shown);
        QCOMPARE(DeviceCard::showsBrightnessSlider(device), shown);
        // The height must follow the same decision as the slider: the light that is on needs 84,
        // and the same light off needs 56. Checking both on one record keeps them from drifting
        // apart.
        QCOMPARE(DeviceCard::minimumHeightFor(device), shown ? 84.0 : 56.0);
    }

    // Each row spells out the whole list, so the order, icons, labels and links are checked as
    // well as which items are present. The order is power, favourite, web page, and an item that
    // does not apply is left out, not disabled.
    void contextMenu_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<HADeviceItem>("device");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QList<DeviceCardMenuItem>>("items");

        const QUrl entities(kServer + u"/config/entities"_s);
        const DeviceCardMenuItem webEn{Action::OpenWebPage, u"View in Home Assistant"_s, u"arrow.up.right.square"_s,
                                       entities};
        const DeviceCardMenuItem webPt{Action::OpenWebPage, u"Ver no Home Assistant"_s, u"arrow.up.right.square"_s,
                                       entities};

        // Labels name what a click will do, not the present state: a light that is on offers to
        // turn off, and a favourite offers to be removed.
        QTest::newRow("an on favourite light, English")
            << u"en"_s << dimmableLight() << kServer
            << QList<DeviceCardMenuItem>{{Action::Toggle, u"Turn off / close"_s, u"power"_s, {}},
                                         {Action::ToggleFavorite, u"Remove from favorites"_s, u"star.slash"_s, {}},
                                         webEn};

        // withDomain() hands on the favourite flag, so it has to be cleared to get the "add" label
        // and the filled star.
        HADeviceItem offPlain = withDomain(HADomain::Switch, u"off"_s, false);
        offPlain.isFavorite = false;
        QTest::newRow("an off switch that is no favourite, Portuguese")
            << u"pt-BR"_s << offPlain << kServer
            << QList<DeviceCardMenuItem>{{Action::Toggle, u"Ligar / abrir"_s, u"power"_s, {}},
                                         {Action::ToggleFavorite, u"Adicionar aos favoritos"_s, u"star.fill"_s, {}},
                                         webPt};

        QTest::newRow("a read-only sensor has no power item")
            << u"en"_s << withDomain(HADomain::Sensor, u"21.5"_s, false) << kServer
            << QList<DeviceCardMenuItem>{{Action::ToggleFavorite, u"Remove from favorites"_s, u"star.slash"_s, {}},
                                         webEn};

        // Just the power item goes; the favourite and web page items do not depend on the device
        // being reachable.
        HADeviceItem unavailable = dimmableLight();
        unavailable.availability = HAAvailability::Unavailable;
        QTest::newRow("an unavailable light has no power item")
            << u"en"_s << unavailable << kServer
            << QList<DeviceCardMenuItem>{{Action::ToggleFavorite, u"Remove from favorites"_s, u"star.slash"_s, {}},
                                         webEn};

        // The cover counts as on, yet its raw state "closing" removes the power item, as it hides
        // the slider in slider_data().
        QTest::newRow("a closing cover has no power item")
            << u"en"_s << withDomain(HADomain::Cover, u"closing"_s, true) << kServer
            << QList<DeviceCardMenuItem>{{Action::ToggleFavorite, u"Remove from favorites"_s, u"star.slash"_s, {}},
                                         webEn};

        QTest::newRow("no server address: no web page item")
            << u"en"_s << dimmableLight() << QString()
            << QList<DeviceCardMenuItem>{{Action::Toggle, u"Turn off / close"_s, u"power"_s, {}},
                                         {Action::ToggleFavorite, u"Remove from favorites"_s, u"star.slash"_s, {}}};

        // A non-empty address is not enough: this one parses as a URL, but its scheme is not a web
        // one.
        QTest::newRow("a server address that is not a web address: no web page item")
            << u"en"_s << dimmableLight() << u"file:///home/user"_s
            << QList<DeviceCardMenuItem>{{Action::Toggle, u"Turn off / close"_s, u"power"_s, {}},
                                         {Action::ToggleFavorite, u"Remove from favorites"_s, u"star.slash"_s, {}}};
    }

    void contextMenu()
    {
        QFETCH(QString, language);
        QFETCH(HADeviceItem, device);
        QFETCH(QString, server);
        QFETCH(QList<DeviceCardMenuItem>, items);
        // Has to come before the call, because contextMenu() returns finished strings in the
        // language in force at that moment.
        L10n::setForcedLanguage(language);
        QCOMPARE(DeviceCard::contextMenu(device, server), items);
    }

    void accessibility()
    {
        L10n::setForcedLanguage(u"en"_s);
        // U+2068 and U+2069 are the Unicode marks that isolate a piece of text, so a name written
        // right to left cannot reorder the words around it. They are part of the expected string.
        QCOMPARE(DeviceCard::toggleAccessibilityLabel(u"Sofa"_s), u"Toggle \u2068Sofa\u2069"_s);
        QCOMPARE(DeviceCard::detailsAccessibilityLabel(u"Sofa"_s), u"Details for \u2068Sofa\u2069"_s);
        QCOMPARE(DeviceCard::accessibilityHint(dimmableLight()), u"Tap to toggle state."_s);
        // Read-only domains get an empty hint, since a tap switches nothing. The binary sensor
        // below is on and gets none either, so the state plays no part.
        QCOMPARE(DeviceCard::accessibilityHint(withDomain(HADomain::Sensor, u"21"_s, false)), QString());
        QCOMPARE(DeviceCard::retryAccessibilityLabel(), u"Review and retry"_s);
        L10n::setForcedLanguage(u"pt"_s);
        QCOMPARE(DeviceCard::toggleAccessibilityLabel(u"Sofá"_s), u"Alternar \u2068Sofá\u2069"_s);
        QCOMPARE(DeviceCard::detailsAccessibilityLabel(u"Sofá"_s), u"Detalhes de \u2068Sofá\u2069"_s);
        QCOMPARE(DeviceCard::accessibilityHint(dimmableLight()), u"Toque para alternar o estado."_s);
        QCOMPARE(DeviceCard::accessibilityHint(withDomain(HADomain::BinarySensor, u"on"_s, true)), QString());
        QCOMPARE(DeviceCard::retryAccessibilityLabel(), u"Revisar e tentar novamente"_s);
    }

    // Loading matters only while the list is empty: 0 devices and loading gives the loading card,
    // but 3 devices and loading keeps the grid.
    void sectionBody_data()
    {
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<Body>("body");
        QTest::newRow("nothing listed, not loading: empty card") << 0 << false << Body::Empty;
        QTest::newRow("nothing listed while the first load runs: loading card") << 0 << true << Body::Loading;
        QTest::newRow("devices listed during a reconnect: the grid stays") << 3 << true << Body::Grid;
        QTest::newRow("devices listed: the grid") << 1 << false << Body::Grid;
    }

    void sectionBody()
    {
        QFETCH(int, listed);
        QFETCH(bool, loading);
        QFETCH(Body, body);
        QCOMPARE(DevicesSection::body(listed, loading), body);
    }

    // Zero takes the plural in both languages, so a plural rule that treats 0 like 1 would fail at
    // "pt 0", which expects "0 itens".
    void sectionTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("countText");
        QTest::newRow("en 0") << u"en"_s << 0 << u"0 items"_s;
        QTest::newRow("en 1") << u"en"_s << 1 << u"1 item"_s;
        QTest::newRow("en 2") << u"en"_s << 2 << u"2 items"_s;
        QTest::newRow("pt 0") << u"pt"_s << 0 << u"0 itens"_s;
        QTest::newRow("pt 1") << u"pt"_s << 1 << u"1 item"_s;
        QTest::newRow("pt 2") << u"pt"_s << 2 << u"2 itens"_s;
    }

    void sectionTexts()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, countText);
        L10n::setForcedLanguage(language);
        QCOMPARE(DevicesSection::countText(count), countText);
    }

    void sectionTitleAndEmptyTexts()
    {
        // The stored name is Portuguese but the English title says "Favorites": this room is
        // recognised by its id and named in the current language. Other rooms keep their own name,
        // so "Living Room" stays as it is in the Portuguese title.
        const HARoom favoritesStoredInPortuguese{HARoom::favoritesId, u"Favoritos"_s};
        L10n::setForcedLanguage(u"en"_s);
        QCOMPARE(DevicesSection::title(favoritesStoredInPortuguese), u"Lighting & Devices — \u2068Favorites\u2069"_s);
        QCOMPARE(DevicesSection::title(kLiving), u"Lighting & Devices — \u2068Living Room\u2069"_s);
        QCOMPARE(DevicesSection::emptyText(true), u"No devices found"_s);
        QCOMPARE(DevicesSection::emptyText(false), u"No devices in this room. Search or choose another room."_s);
        QCOMPARE(DevicesSection::loadingText(), u"Loading devices…"_s);
        L10n::setForcedLanguage(u"pt"_s);
        QCOMPARE(DevicesSection::title(kLiving), u"Iluminação & Dispositivos — \u2068Living Room\u2069"_s);
        QCOMPARE(DevicesSection::emptyText(true), u"Nenhum dispositivo encontrado"_s);
        QCOMPARE(DevicesSection::emptyText(false),
                 u"Nenhum dispositivo neste cômodo. Use a busca ou escolha outro cômodo."_s);
        QCOMPARE(DevicesSection::loadingText(), u"Carregando dispositivos…"_s);
    }
};

// Starts a QCoreApplication, so no display is needed. The .moc include below brings in the
// meta-object code for a Q_OBJECT class defined in a .cpp file; without it the test would not
// link.
QTEST_GUILESS_MAIN(TestDeviceCard)
#include "tst_devicecard.moc"
