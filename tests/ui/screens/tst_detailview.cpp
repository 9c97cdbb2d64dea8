// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The device detail page in the popover on the real store: opening and
// leaving it, the power rule, disabled controls, a drag across a live update,
// the pickers, the thermostat and colour controls, and the keyboard.

#include "PopoverHarness.h"
#include "TestData.h"
#include "UiTestSupport.h"
#include "model/L10n.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/L10nBinding.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSet>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using Operation = FakeHomeAssistantAPI::Operation;

namespace {

QJsonObject entity(const QString &id, const QString &state, const QString &name, const QJsonObject &more = {})
{
    QJsonObject attributes = more;
    attributes.insert(u"friendly_name"_s, name);
    return StoreFixture::state(id, state, attributes);
}

QJsonObject dimmer(const QString &id, bool on, int brightness = 128, const QString &state = {})
{
    QJsonObject attributes{{u"supported_color_modes"_s, QJsonArray{u"brightness"_s}}};
    if (on)
        attributes.insert(u"brightness"_s, brightness);
    return entity(id, state.isEmpty() ? (on ? u"on"_s : u"off"_s) : state, u"Desk"_s, attributes);
}

QJsonObject colorLight(const QJsonObject &more = {})
{
    QJsonObject attributes{{u"supported_color_modes"_s, QJsonArray{u"rgb"_s, u"color_temp"_s}},
                           {u"brightness"_s, 200},
                           {u"rgb_color"_s, QJsonArray{255, 118, 46}},
                           {u"min_color_temp_kelvin"_s, 2000},
                           {u"max_color_temp_kelvin"_s, 6500},
                           {u"effect_list"_s, QJsonArray{u"off"_s, u"Rainbow"_s}},
                           {u"effect"_s, u"off"_s}};
    for (auto it = more.begin(); it != more.end(); ++it)
        attributes.insert(it.key(), it.value());
    return entity(u"light.strip"_s, u"on"_s, u"Strip"_s, attributes);
}

QJsonObject thermostat(const QString &state, const QJsonArray &modes, const QJsonObject &more = {})
{
    QJsonObject attributes{{u"hvac_modes"_s, modes}};
    for (auto it = more.begin(); it != more.end(); ++it)
        attributes.insert(it.key(), it.value());
    return entity(u"climate.hall"_s, state, u"Hall"_s, attributes);
}

// The popover on `states` with the page of `id` open.
bool showPage(PopoverHarness &popover, const QJsonArray &states, const QString &id)
{
    if (!popover.showHall(states))
        return false;
    popover.store().view()->showDetailForDevice(id);
    popover.settle();
    return popover.isShown(u"detailBackButton"_s);
}

// The popover on the real sample home with the page of `id` open.
bool showSamplePage(PopoverHarness &popover, const QString &id)
{
    const QJsonArray states = QJsonDocument::fromJson(TestData::readSample(u"states-real.json"_s)).array();
    const QJsonArray areas = QJsonDocument::fromJson(TestData::readSample(u"areas-real.json"_s)).array();
    if (!popover.showSynced(states, areas))
        return false;
    popover.store().view()->showDetailForDevice(id);
    popover.settle();
    return popover.isShown(u"detailBackButton"_s);
}

// Every node of the accessibility tree under `parent`.
void collectAccessible(QAccessibleInterface *parent, QList<QAccessibleInterface *> &all, int depth = 0)
{
    if (!parent || depth > 60)
        return;
    for (int i = 0; i < parent->childCount(); ++i) {
        if (QAccessibleInterface *node = parent->child(i)) {
            all.append(node);
            collectAccessible(node, all, depth + 1);
        }
    }
}

// A left click at `spot` of the window, and what it did: asked to send a
// failed command again (the question is then cancelled), sent a service
// call, left the detail page, or nothing.
QString whatAClickDid(PopoverHarness &popover, QPoint spot)
{
    const int sent = popover.fixture.client->callCount(Operation::Service);
    const QString page = popover.store().view()->selectedDeviceForDetailId();
    QTest::mouseClick(popover.view.get(), Qt::LeftButton, Qt::NoModifier, spot);
    popover.settle();
    if (popover.store().view()->pendingConfirmation()) {
        popover.store().view()->answerConfirmation(false);
        popover.settle();
        return u"asked to send it again"_s;
    }
    if (popover.fixture.client->callCount(Operation::Service) > sent) {
        const FakeHomeAssistantAPI::Call call = popover.fixture.client->lastCall(Operation::Service);
        QJsonObject payload = call.payload;
        payload.remove(u"entity_id"_s);
        return u"sent %1/%2 %3"_s.arg(call.domain, call.service,
                                      QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
    }
    if (popover.store().view()->selectedDeviceForDetailId() != page)
        return u"left the page"_s;
    return u"nothing"_s;
}

QQuickItem *child(QQuickItem *parent, const QString &name)
{
    return parent ? UiTestSupport::findItem(parent, name) : nullptr;
}

// An item of an open popup: popups live in the window's overlay, outside
// the popover's own tree.
QQuickItem *popupItem(PopoverHarness &popover, const QString &name)
{
    return UiTestSupport::findItem(popover.view->contentItem(), name);
}

// Scrolls the page until the item is in view.
QQuickItem *reveal(PopoverHarness &popover, const QString &name)
{
    return popover.reveal(name);
}

void clickInView(PopoverHarness &popover, const QString &name)
{
    popover.click(reveal(popover, name));
}

FakeHomeAssistantAPI::Call lastService(PopoverHarness &popover)
{
    return popover.fixture.client->lastCall(Operation::Service);
}

// Lets debounced commands go out.
void sendDebounced(PopoverHarness &popover)
{
    popover.fixture.scheduler.advance(std::chrono::milliseconds(1000));
    popover.settle();
}

// `state` with these attributes replaced.
QJsonObject withAttributes(QJsonObject state, const QJsonObject &changed)
{
    QJsonObject attributes = state[u"attributes"_s].toObject();
    for (auto it = changed.begin(); it != changed.end(); ++it)
        attributes.insert(it.key(), it.value());
    state.insert(u"attributes"_s, attributes);
    return state;
}

// What assistive technology reads of the item.
QAccessibleInterface *accessible(QQuickItem *item)
{
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

// The opacity the item is drawn with, its ancestors' included.
double drawnOpacity(const QQuickItem *item)
{
    double opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// Every control of a colour light's block, by object name.
const QStringList &lightBlockControls()
{
    static const QStringList names{
        u"detailBrightnessSlider"_s,
        u"quickBrightness25"_s,
        u"quickBrightness50"_s,
        u"quickBrightness75"_s,
        u"quickBrightness100"_s,
        u"colorSquare"_s,
        u"hueBar"_s,
        u"colorSwatch0"_s,
        u"colorSwatch1"_s,
        u"colorSwatch2"_s,
        u"detailKelvinSlider"_s,
        u"whitePreset0"_s,
        u"whitePreset1"_s,
        u"detailEffectPicker"_s,
    };
    return names;
}

// A colour light, available or not.
QJsonObject colorLightThatIs(bool available)
{
    QJsonObject light = colorLight();
    if (!available)
        light[u"state"_s] = u"unavailable"_s;
    return light;
}

} // namespace

class DetailViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        UiTestSupport::prepareApplication();
        AppTheme::instance()->setReduceMotionOverride(true);
        L10n::setForcedLanguage(u"en"_s);
    }

    void cleanup()
    {
        L10n::setForcedLanguage(u"en"_s);
        L10nBinding::instance()->refresh();
        AppTheme::instance()->setMode(AppTheme::Mode::Dark);
    }

    // A card's name opens the page with the keyboard on its back button;
    // Escape and the back button return to the dashboard with the keyboard
    // on the card's control that opened it.
    void opensFromACardAndGivesTheKeyboardBack()
    {
        UiTestSupport::WarningRecorder recorder;
        {
            PopoverHarness popover;
            QVERIFY2(popover.showHall({dimmer(u"light.a"_s, true), dimmer(u"light.b"_s, false)}),
                     qPrintable(popover.error()));
            QQuickItem *opener = child(popover.card(u"light.b"_s), u"detailArea"_s);
            popover.click(opener);
            QCOMPARE(popover.store().view()->selectedDeviceForDetailId(), u"light.b"_s);
            QVERIFY(!popover.isShown(u"dashboardColumn"_s));
            QCOMPARE(popover.view->activeFocusItem(), popover.item(u"detailBackButton"_s));

            popover.press(Qt::Key_Escape);
            QCOMPARE(popover.store().view()->selectedDeviceForDetailId(), QString());
            QVERIFY(!popover.item(u"detailBackButton"_s));
            QCOMPARE(popover.view->activeFocusItem(), opener);

            popover.click(opener);
            popover.click(u"detailBackButton"_s);
            QCOMPARE(popover.store().view()->selectedDeviceForDetailId(), QString());
            QCOMPARE(popover.view->activeFocusItem(), opener);
        }
        QCOMPARE(recorder.warnings(), QStringList());
    }

    void anUnknownIdShowsTheRemovedNotice_data()
    {
        QTest::addColumn<bool>("portuguese");
        QTest::addColumn<QString>("notice");
        QTest::newRow("English") << false << u"Device removed"_s;
        QTest::newRow("Portuguese") << true << u"Dispositivo removido"_s;
    }

    void anUnknownIdShowsTheRemovedNotice()
    {
        QFETCH(bool, portuguese);
        QFETCH(QString, notice);
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {dimmer(u"light.a"_s, true)}, u"light.a"_s), qPrintable(popover.error()));
        popover.store().settings()->setLanguage(portuguese ? AppLanguage::Pt : AppLanguage::En);
        auto *controller = popover.item(u"lightDetailView"_s)->property("detailController").value<QObject *>();
        QVERIFY(controller);
        controller->setProperty("deviceId", u"light.gone"_s);
        popover.settle();
        QVERIFY(popover.isShown(u"deviceRemovedNotice"_s));
        QCOMPARE(popover.text(u"deviceRemovedNotice"_s), notice);
        QVERIFY(!popover.isShown(u"detailBackButton"_s));
        QVERIFY(!popover.isShown(u"detailPowerButton"_s));
    }

    void powerButton_data()
    {
        QTest::addColumn<QJsonObject>("state");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QJsonObject>("payload");

        QTest::newRow("a light is switched on")
            << dimmer(u"light.a"_s, false) << u"light.turn_on"_s << QJsonObject{{u"entity_id"_s, u"light.a"_s}};
        QTest::newRow("a thermostat that is off gets its first mode")
            << thermostat(u"off"_s, {u"off"_s, u"heat"_s}) << u"climate.set_hvac_mode"_s
            << QJsonObject{{u"entity_id"_s, u"climate.hall"_s}, {u"hvac_mode"_s, u"heat"_s}};
        QTest::newRow("a thermostat that is on is sent off")
            << thermostat(u"cool"_s, {u"off"_s, u"cool"_s}) << u"climate.set_hvac_mode"_s
            << QJsonObject{{u"entity_id"_s, u"climate.hall"_s}, {u"hvac_mode"_s, u"off"_s}};
        // The mode the rule picks ("cool") is not offered: the store would
        // refuse it, so the button switches the thermostat on by service.
        QTest::newRow("a thermostat offering only off is switched on")
            << thermostat(u"off"_s, {u"off"_s}) << u"climate.turn_on"_s
            << QJsonObject{{u"entity_id"_s, u"climate.hall"_s}};
    }

    void powerButton()
    {
        QFETCH(QJsonObject, state);
        QFETCH(QString, service);
        QFETCH(QJsonObject, payload);
        PopoverHarness popover;
        const QString id = state[u"entity_id"_s].toString();
        QVERIFY2(showPage(popover, {state}, id), qPrintable(popover.error()));
        QVERIFY(popover.item(u"detailPowerButton"_s)->isEnabled());
        const int before = popover.fixture.client->callCount(Operation::Service);
        popover.click(u"detailPowerButton"_s);
        sendDebounced(popover);
        QCOMPARE(popover.fixture.client->callCount(Operation::Service), before + 1);
        const auto call = lastService(popover);
        QCOMPARE(call.domain + u'.' + call.service, service);
        QCOMPARE(call.payload, payload);
    }

    // The power circle wears the light's colour while it is on.
    void thePowerCircleFollowsTheLight()
    {
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {colorLight()}, u"light.strip"_s), qPrintable(popover.error()));
        QQuickItem *circle = popover.item(u"powerCircle"_s);
        const QColor on = circle->property("color").value<QColor>();
        QCOMPARE(on.red(), 255);
        QVERIFY(on.alphaF() > 0.2 && on.alphaF() < 0.35);
        popover.click(u"detailPowerButton"_s);
        const QColor off = circle->property("color").value<QColor>();
        QVERIFY(off.alphaF() < 0.1);
    }

    void statusBlock_data()
    {
        QTest::addColumn<QJsonObject>("state");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("a temperature sensor is read only")
            << entity(u"sensor.t"_s, u"21.5"_s, u"Temperature"_s,
                      {{u"device_class"_s, u"temperature"_s}, {u"unit_of_measurement"_s, u"°C"_s}})
            << true;
        QTest::newRow("a switch has no note") << entity(u"switch.fan"_s, u"on"_s, u"Fan"_s) << false;
    }

    void statusBlock()
    {
        QFETCH(QJsonObject, state);
        QFETCH(bool, readOnly);
        PopoverHarness popover;
        const QString id = state[u"entity_id"_s].toString();
        QVERIFY2(showPage(popover, {state}, id), qPrintable(popover.error()));
        QVERIFY(popover.isShown(u"detailStatusLine"_s));
        QCOMPARE(popover.text(u"detailStatusLine"_s), popover.store().device(id)->formattedStatusLine());
        QCOMPARE(popover.isShown(u"detailReadOnlyNote"_s), readOnly);
        QVERIFY(!popover.isShown(u"detailControls"_s));
        QCOMPARE(popover.text(u"detailEntityText"_s), u"Entity: "_s + id);
    }

    // An unavailable light shows its controls, none of which takes input;
    // the favourite button still works.
    void anUnavailableLightTakesNoInputButTheFavorite()
    {
        PopoverHarness popover;
        const QJsonObject light = colorLight();
        QJsonObject unavailable = light;
        unavailable[u"state"_s] = u"unavailable"_s;
        QVERIFY2(showPage(popover, {unavailable}, u"light.strip"_s), qPrintable(popover.error()));
        for (const QString &name :
             {u"detailBrightnessSlider"_s, u"quickBrightness50"_s, u"colorSquare"_s, u"colorSwatch0"_s,
              u"detailKelvinSlider"_s, u"whitePreset0"_s, u"detailEffectPicker"_s}) {
            QQuickItem *control = popover.item(name);
            QVERIFY2(control, qPrintable(name));
            QVERIFY2(control->isVisible(), qPrintable(name));
            QVERIFY2(!control->isEnabled(), qPrintable(name));
        }
        const HADeviceItem before = *popover.store().device(u"light.strip"_s);
        clickInView(popover, u"quickBrightness50"_s);
        clickInView(popover, u"colorSwatch1"_s);
        QCOMPARE(*popover.store().device(u"light.strip"_s), before);

        QVERIFY(popover.item(u"detailFavoriteButton"_s)->isEnabled());
        clickInView(popover, u"detailFavoriteButton"_s);
        QCOMPARE(popover.store().device(u"light.strip"_s)->isFavorite, !before.isFavorite);
        QCOMPARE(popover.text(u"detailFavoriteButton"_s),
                 before.isFavorite ? u"Add to favorites"_s : u"Remove from favorites"_s);
    }

    // A live update of the shown light while its slider is dragged: the
    // slider stays the same item, the drag goes on and reaches the store.
    void aLiveUpdateKeepsTheDrag()
    {
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {dimmer(u"light.a"_s, true, 128)}, u"light.a"_s), qPrintable(popover.error()));
        QPointer<QQuickItem> slider = popover.item(u"detailBrightnessSlider"_s);
        const auto at = [&slider](double fraction) {
            return slider->mapToScene(QPointF(slider->width() * fraction, slider->height() / 2)).toPoint();
        };
        QTest::mousePress(popover.view.get(), Qt::LeftButton, Qt::NoModifier, at(0.5));
        popover.settle();
        QCOMPARE(popover.store().device(u"light.a"_s)->brightnessPct, 50.0);

        popover.store().clientDidReceiveStateUpdate(dimmer(u"light.a"_s, true, 20));
        popover.fixture.scheduler.advance(std::chrono::milliseconds(50));
        popover.settle();
        QTest::mouseMove(popover.view.get(), at(0.7));
        popover.settle();
        QVERIFY(slider);
        QCOMPARE(popover.item(u"detailBrightnessSlider"_s), slider.data());
        QVERIFY(slider->property("isDragging").toBool());
        QCOMPARE(popover.store().device(u"light.a"_s)->brightnessPct, 70.0);
        QTest::mouseRelease(popover.view.get(), Qt::LeftButton, Qt::NoModifier, at(0.7));
        popover.settle();
        QVERIFY(!slider->property("isDragging").toBool());
        QCOMPARE(slider->property("percentage").toDouble(), 70.0);
    }

    // 49.5 % marks the 50 % button; a click on 75 % sends 75.
    void quickButtons()
    {
        PopoverHarness popover;
        // 126 / 255 is 49.4 %, 127 / 255 49.8 %.
        QVERIFY2(showPage(popover, {dimmer(u"light.a"_s, true, 126)}, u"light.a"_s), qPrintable(popover.error()));
        for (const int level : {25, 50, 75, 100})
            QVERIFY(!popover.item(u"quickBrightness%1"_s.arg(level))->property("active").toBool());
        popover.store().clientDidReceiveStateUpdate(dimmer(u"light.a"_s, true, 127));
        popover.fixture.scheduler.advance(std::chrono::milliseconds(50));
        popover.settle();
        QVERIFY(popover.item(u"quickBrightness50"_s)->property("active").toBool());
        QPointer<QQuickItem> button = popover.item(u"quickBrightness75"_s);
        popover.click(button);
        QCOMPARE(popover.store().device(u"light.a"_s)->brightnessPct, 75.0);
        QVERIFY(button && button->property("active").toBool());
        QCOMPARE(popover.item(u"quickBrightness75"_s), button.data());
    }

    // The effect picker shows an unknown effect as nothing and never writes
    // it back; a pick is sent, and the list is drawn in the theme's colours.
    void effectPicker_data()
    {
        QTest::addColumn<AppTheme::Mode>("mode");
        QTest::newRow("dark") << AppTheme::Mode::Dark;
        QTest::newRow("light") << AppTheme::Mode::Light;
    }

    void effectPicker()
    {
        QFETCH(AppTheme::Mode, mode);
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {colorLight({{u"effect"_s, u"Strobe"_s}})}, u"light.strip"_s),
                 qPrintable(popover.error()));
        popover.store().settings()->setThemeMode(mode == AppTheme::Mode::Dark ? AppThemeMode::Dark
                                                                              : AppThemeMode::Light);
        popover.settle();
        QQuickItem *picker = popover.item(u"detailEffectPicker"_s);
        QCOMPARE(picker->property("currentIndex").toInt(), -1);
        QCOMPARE(picker->property("displayText").toString(), QString());
        const int before = popover.fixture.client->callCount(Operation::Service);
        sendDebounced(popover);
        QCOMPARE(popover.fixture.client->callCount(Operation::Service), before);

        clickInView(popover, u"detailEffectPicker"_s);
        QQuickItem *entry = popupItem(popover, u"pickerEntry0"_s);
        QVERIFY(entry);
        QCOMPARE(entry->property("modelData").toString(), u"None"_s);
        QQuickItem *background = popupItem(popover, u"pickerPopupBackground"_s);
        QVERIFY(background);
        QCOMPARE(background->property("color").value<QColor>(), AppTheme::instance()->solidBackground());
        popover.click(popupItem(popover, u"pickerEntry1"_s));
        sendDebounced(popover);
        QCOMPARE(popover.store().device(u"light.strip"_s)->lightExtras->activeEffect, u"Rainbow"_s);
        QCOMPARE(lastService(popover).payload[u"effect"_s].toString(), u"Rainbow"_s);
        QCOMPARE(picker->property("currentIndex").toInt(), 1);
        QCOMPARE(picker->property("displayText").toString(), u"Rainbow"_s);
    }

    void whiteTemperature()
    {
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {colorLight({{u"color_temp_kelvin"_s, 3000}})}, u"light.strip"_s),
                 qPrintable(popover.error()));
        QCOMPARE(popover.text(u"detailKelvinText"_s), u"3000 K"_s);
        QCOMPARE(popover.item(u"whitePreset0"_s)->property("text").toString(), u"Warm White"_s);
        clickInView(popover, u"whitePreset1"_s);
        QCOMPARE(popover.store().device(u"light.strip"_s)->lightExtras->colorTempKelvin, std::optional<qint64>(5000));
        QCOMPARE(popover.text(u"detailKelvinText"_s), u"5000 K"_s);

        // The arrow keys move the slider; the value is sent as whole kelvin.
        QQuickItem *slider = popover.item(u"detailKelvinSlider"_s);
        slider->forceActiveFocus(Qt::TabFocusReason);
        popover.press(Qt::Key_Left);
        QCOMPARE(popover.store().device(u"light.strip"_s)->lightExtras->colorTempKelvin, std::optional<qint64>(4950));
    }

    void colorPicker()
    {
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {colorLight()}, u"light.strip"_s), qPrintable(popover.error()));
        // The light shows the sunset colour: that swatch is marked.
        QVERIFY(popover.item(u"colorSwatch0"_s)->property("selected").toBool());
        QVERIFY(!popover.item(u"colorSwatch2"_s)->property("selected").toBool());
        clickInView(popover, u"colorSwatch2"_s);
        QCOMPARE(popover.store().device(u"light.strip"_s)->rgbColor, RGBColor::ocean);
        QVERIFY(popover.item(u"colorSwatch2"_s)->property("selected").toBool());
        QVERIFY(!popover.item(u"colorSwatch0"_s)->property("selected").toBool());

        // The top right corner of the square is the pure hue.
        QQuickItem *square = reveal(popover, u"colorSquare"_s);
        const QPoint corner = square->mapToScene(QPointF(square->width() - 1, 0)).toPoint();
        QTest::mouseClick(popover.view.get(), Qt::LeftButton, Qt::NoModifier, corner);
        popover.settle();
        const RGBColor picked = popover.store().device(u"light.strip"_s)->rgbColor;
        QCOMPARE(picked.blue(), 255);
        QVERIFY(picked.red() < 5);

        // Down darkens by a step; the hue bar's keys turn the hue (from
        // this sky blue towards blue).
        square->forceActiveFocus(Qt::TabFocusReason);
        popover.press(Qt::Key_Down);
        const RGBColor darker = popover.store().device(u"light.strip"_s)->rgbColor;
        QCOMPARE(darker.blue(), 242);
        QQuickItem *hue = popover.item(u"hueBar"_s);
        hue->forceActiveFocus(Qt::TabFocusReason);
        popover.press(Qt::Key_Right);
        const RGBColor turned = popover.store().device(u"light.strip"_s)->rgbColor;
        QCOMPARE(turned.blue(), 242);
        QVERIFY(turned.green() < darker.green());
    }

    void climateControls()
    {
        PopoverHarness popover;
        const QJsonObject state = thermostat(u"heat"_s, {u"off"_s, u"heat"_s, u"cool"_s, u"auto"_s},
                                             {{u"temperature"_s, 21.5},
                                              {u"target_temp_step"_s, 0.5},
                                              {u"min_temp"_s, 16},
                                              {u"max_temp"_s, 22},
                                              {u"fan_modes"_s, QJsonArray{u"auto"_s, u"low"_s, u"high"_s}}});
        QVERIFY2(showPage(popover, {state}, u"climate.hall"_s), qPrintable(popover.error()));
        QVERIFY(popover.item(u"modeButton1"_s)->property("selected").toBool());
        QCOMPARE(popover.item(u"detailFanPicker"_s)->property("currentIndex").toInt(), -1);

        clickInView(popover, u"detailDecreaseButton"_s);
        QCOMPARE(popover.store().device(u"climate.hall"_s)->climate->targetTemperature, std::optional<double>(21.0));
        QQuickItem *target = popover.item(u"detailTargetControl"_s);
        target->forceActiveFocus(Qt::TabFocusReason);
        popover.press(Qt::Key_Up);
        popover.press(Qt::Key_Up);
        QCOMPARE(popover.store().device(u"climate.hall"_s)->climate->targetTemperature, std::optional<double>(22.0));
        QVERIFY(!popover.item(u"detailIncreaseButton"_s)->isEnabled());
        popover.press(Qt::Key_Up);
        QCOMPARE(popover.store().device(u"climate.hall"_s)->climate->targetTemperature, std::optional<double>(22.0));

        clickInView(popover, u"modeButton2"_s);
        QCOMPARE(popover.store().device(u"climate.hall"_s)->climate->hvacMode, std::optional<QString>(u"cool"_s));
        QVERIFY(popover.item(u"modeButton2"_s)->property("selected").toBool());
        QVERIFY(!popover.item(u"modeButton1"_s)->property("selected").toBool());

        clickInView(popover, u"detailFanPicker"_s);
        popover.click(popupItem(popover, u"pickerEntry1"_s));
        QCOMPARE(popover.store().device(u"climate.hall"_s)->climate->fanMode, std::optional<QString>(u"low"_s));
    }

    void commandStatus()
    {
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {dimmer(u"light.a"_s, true)}, u"light.a"_s), qPrintable(popover.error()));
        QVERIFY(!popover.isShown(u"detailCommandStatus"_s));
        popover.store().commands().setStatus(u"light.a"_s, DeviceCommandStatus::sending());
        popover.settle();
        QCOMPARE(popover.text(u"detailCommandStatus"_s), u"Sending…"_s);
        QVERIFY(!popover.isShown(u"detailRetryButton"_s));
        popover.store().commands().setStatus(u"light.a"_s, DeviceCommandStatus::failed(u"No <b>answer</b>"_s));
        popover.settle();
        QCOMPARE(popover.text(u"detailCommandStatus"_s), u"No <b>answer</b>"_s);
        QCOMPARE(popover.item(u"detailCommandStatus"_s)->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(popover.isShown(u"detailRetryButton"_s));
        QCOMPARE(popover.text(u"detailRetryButton"_s), u"Review and retry"_s);
    }

    // Every control of a colour light's and a thermostat's page is named
    // for assistive technology, and Tab reaches each one.
    void everyControlIsNamedAndReachable_data()
    {
        QTest::addColumn<QJsonObject>("state");
        QTest::newRow("colour light") << colorLight();
        QTest::newRow("thermostat") << thermostat(u"heat"_s, {u"off"_s, u"heat"_s},
                                                  {{u"temperature"_s, 20}, {u"fan_modes"_s, QJsonArray{u"low"_s}}});
    }

    void everyControlIsNamedAndReachable()
    {
        QFETCH(QJsonObject, state);
        QAccessible::setActive(true);
        PopoverHarness popover;
        const QString id = state[u"entity_id"_s].toString();
        QVERIFY2(showPage(popover, {state}, id), qPrintable(popover.error()));
        const QList<QQuickItem *> controls = UiTestSupport::controls(popover.item(u"lightDetailView"_s));
        QVERIFY(controls.size() >= 8);
        QSet<QQuickItem *> unreached;
        for (QQuickItem *control : std::as_const(controls)) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(control->objectName()));
            unreached.insert(control);
        }
        const QStringList unreachedNames = popover.notReachedByTab(unreached, 100);
        QVERIFY2(unreachedNames.isEmpty(), qPrintable(unreachedNames.join(u", "_s)));
        QAccessible::setActive(false);
    }

    // A failure's toast over a page scrolled so far that the retry sits at
    // its top: the toast lies over the page, which stays where it was while
    // the toast comes and goes, the retry in view.
    void aToastLeavesThePageWhereItIs()
    {
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {colorLight()}, u"light.strip"_s), qPrintable(popover.error()));
        popover.store().commands().setStatus(u"light.strip"_s,
                                             DeviceCommandStatus::failed(u"The server did not confirm the change."_s));
        popover.settle();
        QQuickItem *retry = popover.item(u"detailRetryButton"_s);
        QQuickItem *scroll = popover.item(u"detailScroll"_s);
        QVERIFY(retry && retry->isVisible());
        auto *content = scroll->property("contentItem").value<QQuickItem *>();
        scroll->setProperty("contentY", retry->mapToItem(content, QPointF(0, 0)).y() - 20);
        popover.settle();
        const auto sceneRect = [](const QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF before = sceneRect(retry);
        QVERIFY(sceneRect(scroll).contains(before));

        popover.store().view()->showToast(u"Couldn't reach the server: the connection timed out after 10 seconds."_s,
                                          true);
        popover.settle();
        QQuickItem *toast = popover.item(u"toast"_s);
        QVERIFY(toast && toast->isVisible());
        QCOMPARE(sceneRect(retry), before);
        QCOMPARE(sceneRect(scroll), QRectF(QPointF(0, 0), QSizeF(popover.root()->size())));

        popover.fixture.scheduler.advance(std::chrono::milliseconds(3500));
        popover.settle();
        QVERIFY(!toast->isVisible());
        QCOMPARE(sceneRect(retry), before);
    }

    // The sample home's Kitchen Pendant fails to turn off, and the pointer
    // rests on "Review and retry" while the failure's toast comes and goes,
    // and another after it: a click there before, during and after each
    // toast asks to send the command again, and nothing is sent. A click on
    // the toast itself presses nothing under it.
    void clicksUnderARestingPointerLandWhereTheyAimWhileToastsComeAndGo()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        PopoverHarness popover;
        const QString id = u"light.kitchen_pendant"_s;
        QVERIFY2(showSamplePage(popover, id), qPrintable(popover.error()));
        QVERIFY(popover.store().device(id)->isOn);
        popover.click(u"detailPowerButton"_s);
        QCOMPARE(lastService(popover).service, u"turn_off"_s);
        QVERIFY(popover.fixture.client->fail(Operation::Service, HAAPIError::http(500)));
        popover.settle();
        QVERIFY(popover.isShown(u"toast"_s));
        QQuickItem *retry = popover.item(u"detailRetryButton"_s);
        QVERIFY(retry && retry->isVisible());
        const QPoint spot = retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint();
        QTest::mouseMove(popover.view.get(), spot);
        popover.settle();

        const int sent = popover.fixture.client->callCount(Operation::Service);
        const auto waitOutTheToast = [&] {
            popover.fixture.scheduler.advance(std::chrono::milliseconds(4500));
            popover.settle();
            return !popover.isShown(u"toast"_s);
        };
        const QString retried = u"asked to send it again"_s;

        QCOMPARE(whatAClickDid(popover, spot), retried); // the failure's toast shows
        QVERIFY(waitOutTheToast());
        QCOMPARE(whatAClickDid(popover, spot), retried);
        popover.store().view()->showToast(u"Couldn't reach the server: the connection timed out after 10 seconds."_s,
                                          true);
        popover.settle();
        QVERIFY(popover.isShown(u"toast"_s));
        QCOMPARE(whatAClickDid(popover, spot), retried);
        QVERIFY(waitOutTheToast());
        QCOMPARE(whatAClickDid(popover, spot), retried);

        // On the toast itself: the back button under it is not pressed.
        popover.store().view()->showToast(u"Saved"_s, false);
        popover.settle();
        QQuickItem *toast = popover.item(u"toast"_s);
        QQuickItem *back = popover.item(u"detailBackButton"_s);
        const QPointF backCentre = back->mapToScene(QPointF(back->width() / 2, back->height() / 2));
        QVERIFY(toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height())).contains(backCentre));
        QCOMPARE(whatAClickDid(popover, backCentre.toPoint()), u"nothing"_s);
        QCOMPARE(popover.fixture.client->callCount(Operation::Service), sent);
    }

    // Clicks on plus at one spot, as a hand does, while the server confirms
    // each target it is sent: every click is one step, and the last value
    // sent is the last one asked for.
    void everyClickOnTheTargetCounts_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("gapMs"); // 0: the clicks come as double clicks
        QTest::addColumn<double>("expected");
        QTest::newRow("four clicks 150 ms apart") << 4 << 150 << 23.0;
        QTest::newRow("two clicks 80 ms apart") << 2 << 80 << 22.0;
        QTest::newRow("a double click") << 2 << 0 << 22.0;
        QTest::newRow("two double clicks") << 4 << 0 << 23.0;
    }

    void everyClickOnTheTargetCounts()
    {
        QFETCH(int, clicks);
        QFETCH(int, gapMs);
        QFETCH(double, expected);
        PopoverHarness popover;
        const QJsonObject state =
            thermostat(u"heat"_s, {u"off"_s, u"heat"_s},
                       {{u"temperature"_s, 21}, {u"target_temp_step"_s, 0.5}, {u"min_temp"_s, 7}, {u"max_temp"_s, 30}});
        QVERIFY2(showPage(popover, {state}, u"climate.hall"_s), qPrintable(popover.error()));
        QQuickItem *plus = reveal(popover, u"detailIncreaseButton"_s);
        const QPoint spot = plus->mapToScene(QPointF(plus->width() / 2, plus->height() / 2)).toPoint();
        int answered = popover.fixture.client->callCount(Operation::Service);
        // The server accepts each target it is sent and reports it, which
        // confirms it.
        const auto serverAnswers = [&] {
            if (popover.fixture.client->callCount(Operation::Service) == answered)
                return;
            answered = popover.fixture.client->callCount(Operation::Service);
            QVERIFY(popover.fixture.client->answerService());
            popover.settle();
            const double sent = lastService(popover).payload[u"temperature"_s].toDouble();
            popover.store().clientDidReceiveStateUpdate(withAttributes(state, {{u"temperature"_s, sent}}));
            popover.fixture.scheduler.advance(std::chrono::milliseconds(40));
            popover.settle();
        };
        const auto wait = [&](int ms) {
            popover.fixture.scheduler.advance(std::chrono::milliseconds(ms));
            popover.settle();
            serverAnswers();
        };

        for (int click = 0; click < clicks; gapMs == 0 ? click += 2 : ++click) {
            if (gapMs == 0) {
                QTest::mouseDClick(popover.view.get(), Qt::LeftButton, Qt::NoModifier, spot);
                popover.settle();
                wait(300);
            } else {
                QTest::mouseClick(popover.view.get(), Qt::LeftButton, Qt::NoModifier, spot);
                popover.settle();
                wait(gapMs);
            }
        }
        wait(1000);
        QCOMPARE(popover.store().device(u"climate.hall"_s)->climate->targetTemperature, std::optional(expected));
        QCOMPARE(lastService(popover).payload[u"temperature"_s].toDouble(), expected);
    }

    // A page opened from the search results goes back to those results;
    // the next Escape closes the search.
    void escapeLeavesThePageBeforeTheSearch()
    {
        PopoverHarness popover;
        QVERIFY2(popover.showHall({dimmer(u"light.a"_s, true), dimmer(u"light.b"_s, false)}),
                 qPrintable(popover.error()));
        ViewState &view = *popover.store().view();
        view.setSearchVisible(true);
        view.setSearchQuery(u"Desk"_s);
        popover.settle();
        QQuickItem *opener = child(popover.card(u"light.b"_s), u"detailArea"_s);
        QVERIFY(opener);
        popover.click(opener);
        QCOMPARE(view.selectedDeviceForDetailId(), u"light.b"_s);

        popover.press(Qt::Key_Escape);
        QCOMPARE(view.selectedDeviceForDetailId(), QString());
        QVERIFY(!popover.item(u"detailBackButton"_s));
        QVERIFY(popover.isShown(u"dashboardColumn"_s));
        QVERIFY(view.isSearchVisible());
        QCOMPARE(view.searchQuery(), u"Desk"_s);
        QVERIFY(popover.card(u"light.b"_s));

        popover.press(Qt::Key_Escape);
        QVERIFY(!view.isSearchVisible());
        QCOMPARE(view.searchQuery(), QString());
    }

    // The pointer sets any kelvin, not only multiples of 50; the value is
    // sent as whole kelvin.
    void theWhiteSliderIsContinuous()
    {
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {colorLight({{u"color_temp_kelvin"_s, 3000}})}, u"light.strip"_s),
                 qPrintable(popover.error()));
        QQuickItem *slider = reveal(popover, u"detailKelvinSlider"_s);
        auto *handle = slider->property("handle").value<QQuickItem *>();
        QVERIFY(handle);
        const double left = slider->property("leftPadding").toDouble() + handle->width() / 2;
        const double extent = slider->property("availableWidth").toDouble() - handle->width();
        // The kelvin under a point of the track (the light spans 2000 to
        // 6500 K), as whole kelvin.
        const auto kelvinAt = [&](const QPoint &scenePoint) {
            const double position = (slider->mapFromScene(QPointF(scenePoint)).x() - left) / extent;
            return qint64(std::trunc(2000 + 4500 * std::clamp(position, 0.0, 1.0)));
        };
        // A point about a third of the way, whose kelvin lies between two
        // multiples of 50.
        const int y = int(slider->mapToScene(QPointF(0, slider->height() / 2)).y());
        QPoint spot(int(slider->mapToScene(QPointF(left + extent / 3, 0)).x()), y);
        while (kelvinAt(spot) % 50 < 15 || kelvinAt(spot) % 50 > 35)
            spot.rx() += 1;
        const qint64 expected = kelvinAt(spot);

        QTest::mouseClick(popover.view.get(), Qt::LeftButton, Qt::NoModifier, spot);
        popover.settle();
        const std::optional<qint64> kelvin = popover.store().device(u"light.strip"_s)->lightExtras->colorTempKelvin;
        QVERIFY(kelvin);
        QVERIFY2(std::abs(*kelvin - expected) <= 1, qPrintable(u"%1 K, expected %2 K"_s.arg(*kelvin).arg(expected)));
        sendDebounced(popover);
        const QJsonValue sent = lastService(popover).payload[u"color_temp_kelvin"_s];
        QCOMPARE(sent.toInteger(), *kelvin);
        QCOMPARE(sent.toDouble(), double(sent.toInteger()));
    }

    // The block of an unavailable light is drawn faint in both themes; an
    // available light's is not.
    void anUnavailableLightIsDrawnDisabled_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("available");
        QTest::newRow("dark, available") << true << true;
        QTest::newRow("dark, unavailable") << true << false;
        QTest::newRow("light, available") << false << true;
        QTest::newRow("light, unavailable") << false << false;
    }

    void anUnavailableLightIsDrawnDisabled()
    {
        QFETCH(bool, dark);
        QFETCH(bool, available);
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {colorLightThatIs(available)}, u"light.strip"_s), qPrintable(popover.error()));
        popover.store().settings()->setThemeMode(dark ? AppThemeMode::Dark : AppThemeMode::Light);
        popover.settle();
        for (const QString &name : lightBlockControls()) {
            QQuickItem *control = popover.item(name);
            QVERIFY2(control && control->isVisible(), qPrintable(name));
            const double opacity = drawnOpacity(control);
            QVERIFY2(available ? opacity == 1.0 : opacity <= 0.5, qPrintable(u"%1: %2"_s.arg(name).arg(opacity)));
        }
        // The page around the block stays as it is.
        QCOMPARE(drawnOpacity(popover.item(u"detailFavoriteButton"_s)), 1.0);
        QCOMPARE(drawnOpacity(popover.item(u"detailBackButton"_s)), 1.0);
    }

    // Assistive technology hears every control of an unavailable light as
    // disabled (and an available light's as enabled); the favourite button
    // stays enabled.
    void screenReadersHearTheDisabledControls_data()
    {
        QTest::addColumn<bool>("available");
        QTest::newRow("available") << true;
        QTest::newRow("unavailable") << false;
    }

    void screenReadersHearTheDisabledControls()
    {
        QFETCH(bool, available);
        QAccessible::setActive(true);
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {colorLightThatIs(available)}, u"light.strip"_s), qPrintable(popover.error()));
        for (const QString &name : lightBlockControls()) {
            QAccessibleInterface *control = accessible(popover.item(name));
            QVERIFY2(control, qPrintable(name));
            QVERIFY2(!control->text(QAccessible::Name).isEmpty(), qPrintable(name));
            QVERIFY2(control->state().disabled == !available, qPrintable(name));
        }
        QVERIFY(!accessible(popover.item(u"detailFavoriteButton"_s))->state().disabled);
        QVERIFY(!accessible(popover.item(u"detailBackButton"_s))->state().disabled);
        QAccessible::setActive(false);
    }

    // A thermostat that cannot be switched: its power button is announced
    // disabled. The selected mode is announced checked and selected, and
    // follows a new choice.
    void screenReadersHearTheThermostat()
    {
        QAccessible::setActive(true);
        PopoverHarness popover;
        // Heating, with no "off" to switch to, on a server that reports
        // the device's features.
        const QJsonObject state =
            thermostat(u"heat"_s, {u"heat"_s, u"cool"_s}, {{u"temperature"_s, 21}, {u"supported_features"_s, 1}});
        QVERIFY2(showPage(popover, {state}, u"climate.hall"_s), qPrintable(popover.error()));
        QQuickItem *power = popover.item(u"detailPowerButton"_s);
        QVERIFY(!power->isEnabled());
        QVERIFY(accessible(power)->state().disabled);
        QVERIFY(!accessible(popover.item(u"detailIncreaseButton"_s))->state().disabled);

        const auto announcedSelected = [&](int index) {
            const QAccessible::State mode = accessible(popover.item(u"modeButton%1"_s.arg(index)))->state();
            return mode.checked && mode.selected;
        };
        QVERIFY(announcedSelected(0));
        QVERIFY(!announcedSelected(1));
        clickInView(popover, u"modeButton1"_s);
        QCOMPARE(popover.store().device(u"climate.hall"_s)->climate->hvacMode, std::optional<QString>(u"cool"_s));
        QVERIFY(!announcedSelected(0));
        QVERIFY(announcedSelected(1));
        QAccessible::setActive(false);
    }

    // A screen reader's press or toggle action on each of the page's
    // buttons that show a state does what a click does: one command, the
    // same as a click's.
    void screenReaderActionsSendWhatAClickSends_data()
    {
        QTest::addColumn<QJsonObject>("state");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("service");
        const QJsonObject heating = thermostat(u"heat"_s, {u"off"_s, u"heat"_s, u"cool"_s}, {{u"temperature"_s, 21}});
        for (const QString &action :
             {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
            const QByteArray how = action.toUtf8();
            QTest::addRow("the power button, %s", how.constData())
                << colorLight() << u"detailPowerButton"_s << action << u"light.turn_off"_s;
            QTest::addRow("a quick brightness, %s", how.constData())
                << colorLight() << u"quickBrightness50"_s << action << u"light.turn_on"_s;
            QTest::addRow("a colour swatch, %s", how.constData())
                << colorLight() << u"colorSwatch2"_s << action << u"light.turn_on"_s;
            QTest::addRow("a thermostat's mode, %s", how.constData())
                << heating << u"modeButton2"_s << action << u"climate.set_hvac_mode"_s;
        }
    }

    void screenReaderActionsSendWhatAClickSends()
    {
        QFETCH(QJsonObject, state);
        QFETCH(QString, control);
        QFETCH(QString, action);
        QFETCH(QString, service);
        QAccessible::setActive(true);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        const QString id = state[u"entity_id"_s].toString();
        // What a click sends.
        QJsonObject clicked;
        {
            PopoverHarness popover;
            QVERIFY2(showPage(popover, {state}, id), qPrintable(popover.error()));
            clickInView(popover, control);
            sendDebounced(popover);
            QCOMPARE(popover.fixture.client->callCount(Operation::Service), 1);
            clicked = lastService(popover).payload;
        }
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {state}, id), qPrintable(popover.error()));
        QQuickItem *item = reveal(popover, control);
        QAccessibleInterface *reader = accessible(item);
        QVERIFY(reader && reader->actionInterface());
        QVERIFY2(reader->actionInterface()->actionNames().contains(action),
                 qPrintable(reader->actionInterface()->actionNames().join(u", "_s)));
        reader->actionInterface()->doAction(action);
        popover.settle();
        sendDebounced(popover);
        QCOMPARE(popover.fixture.client->callCount(Operation::Service), 1);
        const auto call = lastService(popover);
        QCOMPARE(call.domain + u'.' + call.service, service);
        QCOMPARE(call.payload, clicked);
        // The button and assistive technology agree on what it shows.
        QCOMPARE(bool(reader->state().checked), item->property("checked").toBool());
    }

    // The hue bar reports the hue it shows, in degrees, and the arrow keys'
    // step moves it.
    void theHueBarReportsItsValue()
    {
        QAccessible::setActive(true);
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {colorLight()}, u"light.strip"_s), qPrintable(popover.error()));
        QAccessibleValueInterface *hue = accessible(popover.item(u"hueBar"_s))->valueInterface();
        QVERIFY(hue);
        // The light's colour (255, 118, 46) has a hue of about 21 degrees.
        const double shown = QColor::fromRgb(255, 118, 46).hueF() * 360;
        QVERIFY2(std::abs(hue->currentValue().toDouble() - shown) < 0.5, qPrintable(hue->currentValue().toString()));
        QCOMPARE(hue->minimumValue().toDouble(), 0.0);
        QCOMPARE(hue->maximumValue().toDouble(), 360.0);
        QCOMPARE(hue->minimumStepSize().toDouble(), 5.0);
        popover.item(u"hueBar"_s)->forceActiveFocus(Qt::TabFocusReason);
        popover.press(Qt::Key_Right);
        QVERIFY2(std::abs(hue->currentValue().toDouble() - (shown + 5)) < 0.5,
                 qPrintable(hue->currentValue().toString()));
        QAccessible::setActive(false);
    }

    // Assistive technology hears a control's value and range only where
    // the device reports them: never a range of 0 to 0, and never what the
    // page shows in place of a value the device does not report (the
    // slider's minimum for a temperature it does not report, a colour for
    // a light that is unavailable). The pages of the sample home's devices
    // as the program builds them, and an unavailable colour light; an empty
    // list is no value at all.
    void screenReadersHearOnlyReportedValues_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariantList>("valueAndRange");
        const double pendantHue = QColor::fromRgb(255, 169, 102).hueF() * 360;
        QTest::newRow("a light's white temperature, in the light's range")
            << u"light.floor_lamp"_s << u"detailKelvinSlider"_s << QVariantList{2583, 2000, 6535};
        QTest::newRow("an unavailable light's white temperature: none")
            << u"light.walk_in_closet_lights"_s << u"detailKelvinSlider"_s << QVariantList{};
        QTest::newRow("a light that reports no white temperature: none")
            << u"light.bar_lamp"_s << u"detailKelvinSlider"_s << QVariantList{};
        QTest::newRow("a light's hue, in degrees")
            << u"light.kitchen_pendant"_s << u"hueBar"_s << QVariantList{pendantHue, 0, 360};
        QTest::newRow("the colour square, two values in one: none")
            << u"light.kitchen_pendant"_s << u"colorSquare"_s << QVariantList{};
        QTest::newRow("an unavailable light's hue: none") << u"light.strip"_s << u"hueBar"_s << QVariantList{};
        QTest::newRow("an unavailable light's colour square: none")
            << u"light.strip"_s << u"colorSquare"_s << QVariantList{};
        QTest::newRow("a thermostat's target, in its range")
            << u"climate.lounge_heat_pump"_s << u"detailTargetControl"_s << QVariantList{21.5, 16, 30};
    }

    void screenReadersHearOnlyReportedValues()
    {
        QFETCH(QString, device);
        QFETCH(QString, control);
        QFETCH(QVariantList, valueAndRange);
        const bool fromSamples = device != u"light.strip"_s;
        if (fromSamples)
            MOXEL_REQUIRE_HA_SAMPLES();
        QAccessible::setActive(true);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        PopoverHarness popover;
        const bool shown =
            fromSamples ? showSamplePage(popover, device) : showPage(popover, {colorLightThatIs(false)}, device);
        QVERIFY2(shown, qPrintable(popover.error()));
        QAccessibleInterface *node = accessible(popover.item(control));
        QVERIFY(node);
        QVERIFY(!node->text(QAccessible::Name).isEmpty());
        QAccessibleValueInterface *value = node->valueInterface();
        if (valueAndRange.isEmpty()) {
            if (value) {
                QFAIL(qPrintable(u"value %1 in %2 to %3"_s.arg(value->currentValue().toString(),
                                                               value->minimumValue().toString(),
                                                               value->maximumValue().toString())));
            }
            return;
        }
        QVERIFY(value);
        const QVariantList reported{value->currentValue(), value->minimumValue(), value->maximumValue()};
        for (qsizetype i = 0; i < reported.size(); ++i) {
            bool number = false;
            const double got = reported.at(i).toDouble(&number);
            QVERIFY2(number && std::abs(got - valueAndRange.at(i).toDouble()) < 0.5,
                     qPrintable(u"%1 of value, minimum, maximum: %2"_s.arg(i).arg(reported.at(i).toString())));
        }
    }

    // The operating modes are one group of radio buttons named after the
    // section: the selected mode is the checked one, and a screen reader's
    // press checks another. The sample home's heat pump (heating, six
    // modes), in both languages.
    void theModesAreAGroupOfRadioButtons_data()
    {
        QTest::addColumn<bool>("portuguese");
        QTest::addColumn<QString>("groupName");
        QTest::newRow("English") << false << u"Operating mode"_s;
        QTest::newRow("Portuguese") << true << u"Modo de Operação"_s;
    }

    void theModesAreAGroupOfRadioButtons()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        QFETCH(bool, portuguese);
        QFETCH(QString, groupName);
        QAccessible::setActive(true);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        PopoverHarness popover;
        QVERIFY2(showSamplePage(popover, u"climate.lounge_heat_pump"_s), qPrintable(popover.error()));
        popover.store().settings()->setLanguage(portuguese ? AppLanguage::Pt : AppLanguage::En);
        popover.settle();
        const QStringList modes = popover.store().device(u"climate.lounge_heat_pump"_s)->climate->hvacModes;
        QCOMPARE(modes.size(), 6);

        const auto checkedModes = [&] {
            QList<int> checked;
            for (int index = 0; index < modes.size(); ++index) {
                QAccessibleInterface *mode = accessible(popover.item(u"modeButton%1"_s.arg(index)));
                if (mode && mode->state().checked)
                    checked.append(index);
            }
            return checked;
        };
        QAccessibleInterface *group = nullptr;
        for (int index = 0; index < modes.size(); ++index) {
            QAccessibleInterface *mode = accessible(popover.item(u"modeButton%1"_s.arg(index)));
            QVERIFY(mode);
            QCOMPARE(mode->role(), QAccessible::RadioButton);
            QVERIFY(mode->state().checkable);
            QCOMPARE(mode->text(QAccessible::Name), HADeviceItem::modeTitle(modes.at(index)));
            QVERIFY(mode->parent());
            if (!group)
                group = mode->parent();
            QCOMPARE(mode->parent(), group);
        }
        QCOMPARE(group->role(), QAccessible::Grouping);
        QCOMPARE(group->text(QAccessible::Name), groupName);
        QCOMPARE(checkedModes(), QList<int>{1});

        reveal(popover, u"modeButton3"_s);
        QAccessibleActionInterface *press = accessible(popover.item(u"modeButton3"_s))->actionInterface();
        QVERIFY(press);
        press->doAction(QAccessibleActionInterface::pressAction());
        popover.settle();
        QCOMPARE(popover.store().device(u"climate.lounge_heat_pump"_s)->climate->hvacMode,
                 std::optional<QString>(modes.at(3)));
        QCOMPARE(checkedModes(), QList<int>{3});
    }

    // The back button is one node, named by its text: neither its label
    // nor its chevron is read out or reached on its own.
    void theBackButtonIsOneNode_data()
    {
        QTest::addColumn<bool>("portuguese");
        QTest::addColumn<QString>("name");
        QTest::newRow("English") << false << u"Back"_s;
        QTest::newRow("Portuguese") << true << u"Voltar"_s;
    }

    void theBackButtonIsOneNode()
    {
        QFETCH(bool, portuguese);
        QFETCH(QString, name);
        QAccessible::setActive(true);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        PopoverHarness popover;
        QVERIFY2(showPage(popover, {colorLight()}, u"light.strip"_s), qPrintable(popover.error()));
        popover.store().settings()->setLanguage(portuguese ? AppLanguage::Pt : AppLanguage::En);
        popover.settle();
        QAccessibleInterface *back = accessible(popover.item(u"detailBackButton"_s));
        QVERIFY(back);
        QCOMPARE(back->role(), QAccessible::Button);
        QCOMPARE(back->text(QAccessible::Name), name);
        QCOMPARE(back->childCount(), 0);

        QList<QAccessibleInterface *> all;
        collectAccessible(QAccessible::queryAccessibleInterface(popover.view.get()), all);
        QVERIFY(all.contains(back));
        QStringList named;
        for (QAccessibleInterface *node : std::as_const(all)) {
            if (node->text(QAccessible::Name) == name)
                named.append(QString::fromLatin1(node->object()->metaObject()->className()));
        }
        QVERIFY2(named.size() == 1, qPrintable(named.join(u", "_s)));
    }
};

QTEST_MAIN(DetailViewTest)
#include "tst_detailview.moc"
