// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/L10n.h"
#include "shell/tray/StatusItemAppearance.h"
#include "shell/tray/StatusTitle.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

using Mode = MenuBarDisplayMode;
using Icon = StatusItemAppearance::Icon;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TrayFigures figures(qint64 lights, std::optional<double> watts = {}, std::optional<double> celsius = {})
{
    return {lights, watts, celsius};
}

} // namespace

class TestStatusItemAppearance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { L10n::setForcedLanguage(u"en"_s); }
    void cleanupTestCase() { L10n::setForcedLanguage(std::nullopt); }

    void title_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<TrayFigures>("figures");
        QTest::addColumn<QString>("title");

        QTest::newRow("active lights: none on shows the icon alone") << Mode::ActiveLights << figures(0) << u""_s;
        QTest::newRow("active lights: three on") << Mode::ActiveLights << figures(3) << u" 3"_s;
        QTest::newRow("active lights: power and temperature do not show")
            << Mode::ActiveLights << figures(0, 250, 21) << u""_s;

        QTest::newRow("power: no sensor reading is an em dash") << Mode::TotalPower << figures(2) << u" —W"_s;
        QTest::newRow("power: truncated toward zero") << Mode::TotalPower << figures(0, 1499.9) << u" 1499W"_s;
        QTest::newRow("power: negative keeps its sign") << Mode::TotalPower << figures(0, -120.4) << u" -120W"_s;
        QTest::newRow("power: small negative is zero") << Mode::TotalPower << figures(0, -0.4) << u" 0W"_s;
        QTest::newRow("power: zero") << Mode::TotalPower << figures(0, 0.0) << u" 0W"_s;
        QTest::newRow("power: no grouping of thousands") << Mode::TotalPower << figures(0, 1234567.0) << u" 1234567W"_s;
        QTest::newRow("power: largest whole watts that fit 64 bits")
            << Mode::TotalPower << figures(0, 9223372036854774784.0) << u" 9223372036854774784W"_s;
        QTest::newRow("power: 2^63 W does not fit and is no reading")
            << Mode::TotalPower << figures(0, 9223372036854775808.0) << u" —W"_s;
        QTest::newRow("power: -2^63 W still fits")
            << Mode::TotalPower << figures(0, -9223372036854775808.0) << u" -9223372036854775808W"_s;
        QTest::newRow("power: huge negative is no reading") << Mode::TotalPower << figures(0, -1e30) << u" —W"_s;
        QTest::newRow("power: 1e300 is no reading") << Mode::TotalPower << figures(0, 1e300) << u" —W"_s;
        QTest::newRow("power: NaN is no reading") << Mode::TotalPower << figures(0, notANumber) << u" —W"_s;
        QTest::newRow("power: infinity is no reading") << Mode::TotalPower << figures(0, infinity) << u" —W"_s;

        QTest::newRow("temperature: 21.46 rounds up")
            << Mode::PrimaryTemperature << figures(0, {}, 21.46) << u" 21.5°C"_s;
        QTest::newRow("temperature: 21.44 rounds down")
            << Mode::PrimaryTemperature << figures(0, {}, 21.44) << u" 21.4°C"_s;
        QTest::newRow("temperature: whole degrees keep one decimal")
            << Mode::PrimaryTemperature << figures(0, {}, 24) << u" 24.0°C"_s;
        QTest::newRow("temperature: below zero") << Mode::PrimaryTemperature << figures(0, {}, -3.06) << u" -3.1°C"_s;
        QTest::newRow("temperature: a hair below zero is 0.0, not -0.0")
            << Mode::PrimaryTemperature << figures(0, {}, -0.04) << u" 0.0°C"_s;
        QTest::newRow("temperature: none is an em dash") << Mode::PrimaryTemperature << figures(4, 100) << u" —°C"_s;
        QTest::newRow("temperature: NaN is no reading")
            << Mode::PrimaryTemperature << figures(0, {}, notANumber) << u" —°C"_s;
        QTest::newRow("temperature: -infinity is no reading")
            << Mode::PrimaryTemperature << figures(0, {}, -infinity) << u" —°C"_s;

        QTest::newRow("both: lights and power") << Mode::LightsAndPower << figures(3, 1250) << u" 3 • 1250W"_s;
        QTest::newRow("both: lights with zero watts") << Mode::LightsAndPower << figures(2, 0.0) << u" 2"_s;
        QTest::newRow("both: lights with negative watts") << Mode::LightsAndPower << figures(2, -50) << u" 2"_s;
        QTest::newRow("both: lights without a reading") << Mode::LightsAndPower << figures(2) << u" 2"_s;
        QTest::newRow("both: no lights, power truncated") << Mode::LightsAndPower << figures(0, 5.7) << u" 5W"_s;
        QTest::newRow("both: no lights, half a watt is above zero")
            << Mode::LightsAndPower << figures(0, 0.5) << u" 0W"_s;
        QTest::newRow("both: nothing") << Mode::LightsAndPower << figures(0, 0.0) << u""_s;
        QTest::newRow("both: no lights, negative watts") << Mode::LightsAndPower << figures(0, -8) << u""_s;
        QTest::newRow("both: NaN watts count as absent") << Mode::LightsAndPower << figures(1, notANumber) << u" 1"_s;
        QTest::newRow("both: huge watts count as absent") << Mode::LightsAndPower << figures(1, 1e300) << u" 1"_s;

        QTest::newRow("icon only: always empty") << Mode::IconOnly << figures(5, 900, 20) << u""_s;
    }

    void title()
    {
        QFETCH(Mode, mode);
        QFETCH(TrayFigures, figures);
        QFETCH(QString, title);
        QCOMPARE(StatusTitle::title(mode, figures), title);
    }

    // The figures are written the same whatever the user's locale says.
    void titleIgnoresTheLocale()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString power = StatusTitle::title(Mode::TotalPower, figures(0, 123456.7));
        const QString temperature = StatusTitle::title(Mode::PrimaryTemperature, figures(0, {}, 21.46));
        QLocale::setDefault(saved);
        QCOMPARE(power, u" 123456W"_s);
        QCOMPARE(temperature, u" 21.5°C"_s);
    }

    void iconAndToolTip_data()
    {
        QTest::addColumn<ShellConnectionStatus>("status");
        QTest::addColumn<QString>("language");
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<QString>("iconName");
        QTest::addColumn<QString>("toolTip");

        const auto connected = ShellConnectionStatus::connected(u"ha.local"_s);
        const auto reconnecting = ShellConnectionStatus::reconnecting(u"ha.local"_s);
        const auto demo = ShellConnectionStatus::demoMode(u"homeassistant.local"_s);
        QTest::newRow("connected") << connected << u"en"_s << Icon::Connected << u"moxel-connected-symbolic"_s
                                   << u"Moxel — Connected to ha.local"_s;
        QTest::newRow("connected in Portuguese") << connected << u"pt-BR"_s << Icon::Connected
                                                 << u"moxel-connected-symbolic"_s << u"Moxel — Conectado a ha.local"_s;
        QTest::newRow("reconnecting hides the host")
            << reconnecting << u"en"_s << Icon::Reconnecting << u"moxel-reconnecting-symbolic"_s
            << u"Moxel — Offline • Reconnecting…"_s;
        QTest::newRow("reconnecting in Portuguese")
            << reconnecting << u"pt"_s << Icon::Reconnecting << u"moxel-reconnecting-symbolic"_s
            << u"Moxel — Sem conexão • Reconectando…"_s;
        QTest::newRow("demo mode looks connected")
            << demo << u"en"_s << Icon::Connected << u"moxel-connected-symbolic"_s
            << u"Moxel — Demo mode (homeassistant.local)"_s;
        QTest::newRow("demo mode in Portuguese") << demo << u"pt"_s << Icon::Connected << u"moxel-connected-symbolic"_s
                                                 << u"Moxel — Modo Demo (homeassistant.local)"_s;
        QTest::newRow("connecting") << ShellConnectionStatus::connecting() << u"en"_s << Icon::Connecting
                                    << u"moxel-connecting-symbolic"_s << u"Moxel — Connecting to Home Assistant…"_s;
        QTest::newRow("connecting in Portuguese")
            << ShellConnectionStatus::connecting() << u"pt"_s << Icon::Connecting << u"moxel-connecting-symbolic"_s
            << u"Moxel — Conectando ao Home Assistant…"_s;
        QTest::newRow("unauthorized") << ShellConnectionStatus::unauthorized() << u"en"_s << Icon::Unauthorized
                                      << u"moxel-unauthorized-symbolic"_s << u"Moxel — Invalid or expired token"_s;
        QTest::newRow("forbidden reads like unauthorized")
            << ShellConnectionStatus::forbidden() << u"en"_s << Icon::Unauthorized << u"moxel-unauthorized-symbolic"_s
            << u"Moxel — Invalid or expired token"_s;
        QTest::newRow("forbidden in Portuguese")
            << ShellConnectionStatus::forbidden() << u"pt"_s << Icon::Unauthorized << u"moxel-unauthorized-symbolic"_s
            << u"Moxel — Token inválido ou expirado"_s;
    }

    void iconAndToolTip()
    {
        QFETCH(ShellConnectionStatus, status);
        QFETCH(QString, language);
        QFETCH(Icon, icon);
        QFETCH(QString, iconName);
        QFETCH(QString, toolTip);

        L10n::setForcedLanguage(language);
        const StatusItemAppearance appearance = StatusItemAppearance::make(status, Mode::ActiveLights, figures(2));
        QCOMPARE(appearance.icon, icon);
        QCOMPARE(appearance.iconName(), iconName);
        QCOMPARE(appearance.toolTip, toolTip);
        QCOMPARE(appearance.title, u" 2"_s);
    }

    // Every icon the tray can name is drawn from the resources.
    void everyIconHasItsSvg()
    {
        for (Icon icon : {Icon::Connected, Icon::Reconnecting, Icon::Connecting, Icon::Unauthorized}) {
            const QString path = u":/moxel/icons/"_s + StatusItemAppearance::iconName(icon) + u".svg"_s;
            QVERIFY2(QFile::exists(path), qPrintable(path));
        }
    }
};

QTEST_GUILESS_MAIN(TestStatusItemAppearance)
#include "tst_statusitemappearance.moc"
