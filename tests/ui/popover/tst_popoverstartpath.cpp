// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PopoverHarness.h"
#include "StoreFixture.h"

#include <QFile>
#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Whether the process has mapped a library whose path holds `name`.
bool mapped(const QByteArray &name)
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(name);
}

} // namespace

// What the popover loads to open: the controls library (menus, pickers, the
// detail page's parts) only once something needs it. A program of its own,
// as a library a process has loaded stays loaded.
class PopoverStartPathTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PopoverHarness::prepareTestCase(); }

    void controlsLoadWithTheFirstMenu()
    {
        const QJsonArray states{StoreFixture::state(u"light.a"_s, u"on"_s, {{u"friendly_name"_s, u"Lamp"_s}})};
        const QJsonArray areas{StoreFixture::area(u"hall"_s, u"Hall"_s, {u"light.a"_s})};
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(states, areas), qPrintable(popover.error()));
        popover.settle();
        QVERIFY(popover.item(u"roomTab:hall"_s));
        QVERIFY(!mapped("libQt6QuickControls2.so"));
        QVERIFY(!mapped("qtquickcontrols2basicstyleplugin"));

        popover.click(u"roomMenuButton"_s);
        QObject *menu = popover.root()->findChild<QObject *>(u"roomMenu"_s);
        QVERIFY(menu && menu->property("visible").toBool());
        QVERIFY(mapped("libQt6QuickControls2.so"));
        QVERIFY(mapped("qtquickcontrols2basicstyleplugin"));
    }
};

QTEST_MAIN(PopoverStartPathTest)
#include "tst_popoverstartpath.moc"
