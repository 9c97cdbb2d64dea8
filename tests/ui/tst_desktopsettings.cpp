// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeDesktopPortal.h"
#include "TestWait.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/DesktopSettings.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kAppearance = u"org.freedesktop.appearance"_s;

} // namespace

class TestDesktopSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeDesktopPortal> m_portal;
    // Started before anything else in the process, as the program's theme
    // is at launch; gone after the first test function.
    std::unique_ptr<DesktopSettings> m_first;

    FakeDesktopPortal &startPortal()
    {
        m_portal = std::make_unique<FakeDesktopPortal>();
        return *m_portal;
    }

    // The portal leaves the bus, as when its process ends.
    void stopPortal() { m_portal.reset(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a private session bus (run-with-session-bus.sh)");
        // Before any portal of the test is on the bus, and before anything
        // in the process has used the type of the portal's values.
        m_first = std::make_unique<DesktopSettings>(QDBusConnection::sessionBus());
        m_first->start();
    }

    void cleanup()
    {
        stopPortal();
        m_first.reset();
    }

    // The program's theme starts listening at launch, with no portal on the
    // bus yet and before anything else in the process has used the type of
    // the portal's values: it follows the portal's changes all the same. (Run
    // alone after another function, on settings of its own.)
    void theSettingsStartedFirstFollowChanges()
    {
        std::unique_ptr<DesktopSettings> settings = std::move(m_first);
        if (!settings) {
            settings = std::make_unique<DesktopSettings>(QDBusConnection::sessionBus());
            settings->start();
        }
        FakeDesktopPortal &portal = startPortal();
        portal.change(kAppearance, u"color-scheme"_s, QVariant::fromValue(uint(1)));
        QTRY_COMPARE(settings->colorScheme(), DesktopSettings::ColorScheme::PreferDark);
        portal.change(kAppearance, u"color-scheme"_s, QVariant::fromValue(uint(2)));
        QTRY_COMPARE(settings->colorScheme(), DesktopSettings::ColorScheme::PreferLight);
    }

    // The portal starts after Moxel, and later anew as another process: the
    // value it has when it appears is read, with no change announced.
    void readsThePortalWhenItStarts()
    {
        const QString colorScheme = kAppearance + u"/color-scheme"_s;
        DesktopSettings settings(QDBusConnection::sessionBus());
        settings.start();
        QTRY_COMPARE(settings.pendingReads(), 0);
        QCOMPARE(settings.colorScheme(), std::nullopt);
        startPortal().values.insert(colorScheme, QVariant::fromValue(uint(1)));
        QTRY_COMPARE(settings.colorScheme(), DesktopSettings::ColorScheme::PreferDark);

        // While it is away the value stays.
        stopPortal();
        TestWait::nothingArrivesWithin();
        QCOMPARE(settings.colorScheme(), DesktopSettings::ColorScheme::PreferDark);
        startPortal().values.insert(colorScheme, QVariant::fromValue(uint(2)));
        QTRY_COMPARE(settings.colorScheme(), DesktopSettings::ColorScheme::PreferLight);
    }

    void withoutAPortalNothingIsKnown()
    {
        DesktopSettings settings(QDBusConnection::sessionBus());
        QSignalSpy scheme(&settings, &DesktopSettings::colorSchemeChanged);
        settings.start();
        QTRY_COMPARE(settings.pendingReads(), 0);
        QCOMPARE(settings.colorScheme(), std::nullopt);
        QCOMPARE(settings.animationsEnabled(), std::nullopt);
        QCOMPARE(scheme.count(), 0);

        // The theme falls back to the palette's lightness.
        AppTheme darkPalette(&settings, true);
        darkPalette.setMode(AppTheme::Mode::System);
        QVERIFY(darkPalette.isDark());
        QVERIFY(!darkPalette.reduceMotion());
    }

    void followsThePortalsColourScheme_data()
    {
        QTest::addColumn<bool>("hasReadOne");
        QTest::newRow("ReadOne") << true;
        QTest::newRow("an older portal with Read only") << false;
    }

    void followsThePortalsColourScheme()
    {
        QFETCH(bool, hasReadOne);
        FakeDesktopPortal &portal = startPortal();
        portal.hasReadOne = hasReadOne;
        portal.values.insert(kAppearance + u"/color-scheme"_s, QVariant::fromValue(uint(1)));

        DesktopSettings settings(QDBusConnection::sessionBus());
        AppTheme theme(&settings, false);
        theme.setMode(AppTheme::Mode::System);
        QVERIFY(!theme.isDark()); // the light palette until the portal answers
        QSignalSpy appearance(&theme, &AppTheme::appearanceChanged);
        QTRY_COMPARE(settings.colorScheme(), DesktopSettings::ColorScheme::PreferDark);
        QVERIFY(theme.isDark());
        QCOMPARE(appearance.count(), 1);

        portal.change(kAppearance, u"color-scheme"_s, QVariant::fromValue(uint(2)));
        QTRY_COMPARE(settings.colorScheme(), DesktopSettings::ColorScheme::PreferLight);
        QVERIFY(!theme.isDark());
        // A forced appearance ignores the desktop.
        theme.setMode(AppTheme::Mode::Dark);
        QVERIFY(theme.isDark());
        // No preference: the palette decides.
        theme.setMode(AppTheme::Mode::System);
        portal.change(kAppearance, u"color-scheme"_s, QVariant::fromValue(uint(0)));
        QTRY_COMPARE(settings.colorScheme(), DesktopSettings::ColorScheme::NoPreference);
        QVERIFY(!theme.isDark());
    }

    // A reply that was under way when the setting changed does not undo the
    // change.
    void aLateReplyLosesToANewerChange()
    {
        FakeDesktopPortal &portal = startPortal();
        portal.values.insert(kAppearance + u"/color-scheme"_s, QVariant::fromValue(uint(1)));
        portal.holdReplies = true;
        DesktopSettings settings(QDBusConnection::sessionBus());
        settings.start();
        QTRY_COMPARE(portal.heldReplies(), 1); // the one read whose value is set
        portal.change(kAppearance, u"color-scheme"_s, QVariant::fromValue(uint(2)));
        QTRY_COMPARE(settings.colorScheme(), DesktopSettings::ColorScheme::PreferLight);
        portal.release();
        QTRY_COMPARE(settings.pendingReads(), 0);
        QCOMPARE(settings.colorScheme(), DesktopSettings::ColorScheme::PreferLight);
    }

    void animations_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("reduced");
        QTest::newRow("GNOME animations off")
            << u"org.gnome.desktop.interface"_s << u"enable-animations"_s << QVariant(false) << true;
        QTest::newRow("GNOME animations on")
            << u"org.gnome.desktop.interface"_s << u"enable-animations"_s << QVariant(true) << false;
        QTest::newRow("KDE speed 0 as text")
            << u"org.kde.kdeglobals.KDE"_s << u"AnimationDurationFactor"_s << QVariant(u"0"_s) << true;
        QTest::newRow("KDE speed 0.5") << u"org.kde.kdeglobals.KDE"_s << u"AnimationDurationFactor"_s << QVariant(0.5)
                                       << false;
    }

    void animations()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, reduced);
        FakeDesktopPortal &portal = startPortal();
        portal.values.insert(group + u'/' + key, value);
        DesktopSettings settings(QDBusConnection::sessionBus());
        AppTheme theme(&settings, false);
        QTRY_COMPARE(settings.pendingReads(), 0);
        QCOMPARE(settings.animationsEnabled(), std::optional<bool>(!reduced));
        QCOMPARE(theme.reduceMotion(), reduced);
        QCOMPARE(theme.duration(0.2), reduced ? 0 : 200);
    }

    void unreadableValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << QVariant(u"dark"_s);
        QTest::newRow("out of range") << QVariant::fromValue(uint(7));
        QTest::newRow("boolean") << QVariant(true);
    }

    void unreadableValues()
    {
        QFETCH(QVariant, value);
        QCOMPARE(DesktopSettings::colorSchemeFromValue(value), std::nullopt);
        QCOMPARE(DesktopSettings::colorSchemeFromValue(QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(1))))),
                 DesktopSettings::ColorScheme::PreferDark);
    }
};

QTEST_GUILESS_MAIN(TestDesktopSettings)
#include "tst_desktopsettings.moc"
