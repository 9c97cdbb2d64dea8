// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/ThemeColors.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/ThemePalettes.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

using Mode = AppTheme::Mode;
using Scheme = DesktopSettings::ColorScheme;
using OptionalScheme = std::optional<DesktopSettings::ColorScheme>;

Q_DECLARE_METATYPE(OptionalScheme)

namespace {

// `color` drawn over the opaque `below`.
QColor over(const QColor &color, const QColor &below)
{
    const double a = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * a + below.redF() * (1 - a)),
                            float(color.greenF() * a + below.greenF() * (1 - a)),
                            float(color.blueF() * a + below.blueF() * (1 - a)));
}

// WCAG 2 relative luminance and contrast ratio of two opaque colours.
double luminance(const QColor &color)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestAppTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolvesToDark_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<OptionalScheme>("desktop");
        QTest::addColumn<bool>("paletteIsDark");
        QTest::addColumn<bool>("dark");

        QTest::newRow("dark ignores a light desktop")
            << Mode::Dark << OptionalScheme(Scheme::PreferLight) << false << true;
        QTest::newRow("light ignores a dark desktop")
            << Mode::Light << OptionalScheme(Scheme::PreferDark) << true << false;
        QTest::newRow("system follows a dark desktop over a light palette")
            << Mode::System << OptionalScheme(Scheme::PreferDark) << false << true;
        QTest::newRow("system follows a light desktop over a dark palette")
            << Mode::System << OptionalScheme(Scheme::PreferLight) << true << false;
        QTest::newRow("system, no preference, dark palette")
            << Mode::System << OptionalScheme(Scheme::NoPreference) << true << true;
        QTest::newRow("system, no preference, light palette")
            << Mode::System << OptionalScheme(Scheme::NoPreference) << false << false;
        QTest::newRow("system, no portal, dark palette") << Mode::System << OptionalScheme() << true << true;
        QTest::newRow("system, no portal, light palette") << Mode::System << OptionalScheme() << false << false;
    }

    void resolvesToDark()
    {
        QFETCH(Mode, mode);
        QFETCH(OptionalScheme, desktop);
        QFETCH(bool, paletteIsDark);
        QFETCH(bool, dark);
        QCOMPARE(AppTheme::resolvesToDark(mode, desktop, paletteIsDark), dark);
    }

    // A switch of appearance changes the two backgrounds, text and surface at
    // once, and nothing else.
    void switchChangesOnlyTheAppearanceColours()
    {
        AppTheme theme(nullptr, false);
        QVERIFY(theme.isDark());
        const QColor darkBackground = theme.solidBackground();
        const QColor darkPopover = theme.popoverBackground();
        const QColor darkText = theme.text();
        const QColor accent = theme.amberAccent();
        const ThemeGradient fill = theme.activeSceneFill();
        const ThemeGradient border = theme.activeSceneBorder();

        QSignalSpy appearance(&theme, &AppTheme::appearanceChanged);
        QSignalSpy mode(&theme, &AppTheme::modeChanged);
        theme.setMode(Mode::Light);
        QCOMPARE(mode.count(), 1);
        QCOMPARE(appearance.count(), 1);
        QVERIFY(!theme.isDark());
        QVERIFY(theme.solidBackground() != darkBackground);
        QVERIFY(theme.popoverBackground() != darkPopover);
        QVERIFY(theme.text() != darkText);
        QCOMPARE(theme.surface(), theme.text());
        QCOMPARE(theme.amberAccent(), accent);
        QCOMPARE(theme.activeSceneFill(), fill);
        QCOMPARE(theme.activeSceneBorder(), border);

        // System with a light palette and no desktop answer: still light, so
        // nothing changes.
        theme.setMode(Mode::System);
        QCOMPARE(mode.count(), 2);
        QCOMPARE(appearance.count(), 1);
        theme.setMode(Mode::Dark);
        QCOMPARE(appearance.count(), 2);
        QCOMPARE(theme.solidBackground(), darkBackground);
    }

    void backgroundsAndForeground()
    {
        AppTheme theme(nullptr, false);
        for (const Mode mode : {Mode::Dark, Mode::Light}) {
            theme.setMode(mode);
            const QColor solid = theme.solidBackground();
            QCOMPARE(solid.alphaF(), 1.0f);
            QCOMPARE(theme.popoverBackground().rgb(), solid.rgb());
            QVERIFY(qAbs(theme.popoverBackground().alphaF() - 0.82f) < 0.01f);
            // Text contrasts with the background: light on dark, dark on light.
            QCOMPARE(theme.text().lightness() > 128, theme.isDark());
            QCOMPARE(solid.lightness() < 128, theme.isDark());
            QCOMPARE(theme.controlsPalette().color(QPalette::Window), solid);
            // The three text tiers are the text colour, each fainter than the one before.
            QCOMPARE(theme.textPrimary(), theme.text());
            QCOMPARE(theme.textSecondary().rgb(), theme.text().rgb());
            QCOMPARE(theme.textTertiary().rgb(), theme.text().rgb());
            QVERIFY(theme.textPrimary().alphaF() > theme.textSecondary().alphaF());
            QVERIFY(theme.textSecondary().alphaF() > theme.textTertiary().alphaF());
        }
    }

    // Every text colour of the theme reads at 4.5:1 or better (WCAG's level
    // for body text) in both appearances, on the window and on the cards and
    // fields drawn on it, whose fill is the surface at up to 6 %.
    void textColoursReadAgainstTheirBackgrounds_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("token");
        for (const Mode mode : {Mode::Dark, Mode::Light})
            for (const char *token : {"textPrimary", "textSecondary", "textTertiary", "amberText", "greenText"})
                QTest::newRow(
                    qPrintable(QString::fromLatin1(token) + (mode == Mode::Dark ? u" on dark"_s : u" on light"_s)))
                    << int(mode) << QString::fromLatin1(token);
    }

    void textColoursReadAgainstTheirBackgrounds()
    {
        QFETCH(int, mode);
        QFETCH(QString, token);
        AppTheme theme(nullptr, false);
        theme.setMode(Mode(mode));
        const QColor window = theme.solidBackground();
        const QColor text = theme.property(token.toLatin1()).value<QColor>();
        for (const double fill : {0.0, 0.03, 0.06}) {
            const QColor background = over(AppTheme::withOpacity(theme.surface(), fill), window);
            const double ratio = contrast(over(text, background), background);
            QVERIFY2(ratio >= 4.5, qPrintable(u"%1:1 on a %2 % fill"_s.arg(ratio, 0, 'f', 2).arg(fill * 100)));
        }
    }

    // The accents are the model's own colours, and the gradients are exactly
    // the given stops.
    void accentsAndGradients()
    {
        const auto same = [](const QColor &color, double r, double g, double b, double a) {
            return qAbs(color.redF() - r) < 0.002 && qAbs(color.greenF() - g) < 0.002 &&
                   qAbs(color.blueF() - b) < 0.002 && qAbs(color.alphaF() - a) < 0.002;
        };
        QVERIFY(same(AppTheme::amberAccent(), 0.96, 0.70, 0.27, 1));
        QVERIFY(same(AppTheme::cyanClimate(), 0.20, 0.68, 0.90, 1));
        QVERIFY(same(AppTheme::greenOnline(), 0.19, 0.82, 0.35, 1));
        QVERIFY(same(AppTheme::dangerRed(), 1.0, 0.42, 0.38, 1));
        QVERIFY(same(AppTheme::amberAccent(), ThemeColors::amberAccent.red, ThemeColors::amberAccent.green,
                     ThemeColors::amberAccent.blue, ThemeColors::amberAccent.opacity));
        QVERIFY(same(AppTheme::activeSceneFill().start, 0.78, 0.56, 0.22, 0.85));
        QVERIFY(same(AppTheme::activeSceneFill().end, 0.42, 0.25, 0.68, 0.85));
        QVERIFY(same(AppTheme::activeSceneBorder().start, 1.0, 0.78, 0.35, 1));
        QVERIFY(same(AppTheme::activeSceneBorder().end, 0.68, 0.40, 0.98, 1));
        QCOMPARE(AppTheme::cardCornerRadius(), 13.0);
        QCOMPARE(AppTheme::controlCornerRadius(), 9.0);
    }

    void durations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("normal");
        QTest::addColumn<int>("reduced");
        QTest::newRow("0.14 s") << 0.14 << 140 << 0;
        QTest::newRow("0.15 s") << 0.15 << 150 << 0;
        QTest::newRow("0.2 s") << 0.2 << 200 << 0;
        QTest::newRow("nothing") << 0.0 << 0 << 0;
        QTest::newRow("negative") << -1.0 << 0 << 0;
        QTest::newRow("NaN") << qQNaN() << 0 << 0;
    }

    void durations()
    {
        QFETCH(double, seconds);
        QFETCH(int, normal);
        QFETCH(int, reduced);
        AppTheme theme(nullptr, false);
        QVERIFY(!theme.reduceMotion());
        QCOMPARE(theme.duration(seconds), normal);
        QSignalSpy motion(&theme, &AppTheme::reduceMotionChanged);
        theme.setReduceMotionOverride(true);
        QCOMPARE(motion.count(), 1);
        QVERIFY(!theme.animationsEnabled());
        QCOMPARE(theme.duration(seconds), reduced);
        theme.setReduceMotionOverride(std::nullopt);
        QCOMPARE(theme.duration(seconds), normal);
    }

    void withOpacity()
    {
        QVERIFY(qAbs(AppTheme::withOpacity(QColor(255, 255, 255), 0.5).alphaF() - 0.5f) < 0.005f);
        // Multiplies an opacity the colour already has.
        QVERIFY(qAbs(AppTheme::withOpacity(QColor::fromRgbF(1, 1, 1, 0.85f), 0.5).alphaF() - 0.425f) < 0.005f);
        QCOMPARE(AppTheme::withOpacity(QColor(255, 0, 0), 7).alphaF(), 1.0f);
        QCOMPARE(AppTheme::withOpacity(QColor(255, 0, 0), qQNaN()).alphaF(), 0.0f);
    }
};

QTEST_MAIN(TestAppTheme)
#include "tst_apptheme.moc"
