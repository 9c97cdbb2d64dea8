// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "StoreFixture.h"

#include <QJsonArray>
#include <QQuickView>
#include <QSet>
#include <QStringList>

#include <memory>

class PopoverController;
class QQuickItem;
class UpdateBannerState;

// The main popover as the tray shows it, on the real store over its test
// doubles (virtual time, a client whose answers the test gives): in demo
// mode on the sample home, or synced with the states a test gives. Web pages
// the popover opens are recorded (fixture.opener), never opened.
class PopoverHarness
{
public:
    PopoverHarness();
    ~PopoverHarness();
    PopoverHarness(const PopoverHarness &) = delete;
    PopoverHarness &operator=(const PopoverHarness &) = delete;

    // Once, from a popover test's initTestCase: the application prepared as
    // the program prepares it, still pictures (no animations to wait for) and
    // the English texts.
    static void prepareTestCase();

    // Demo mode: no token, the sample home.
    [[nodiscard]] bool showDemo();
    // With a token, synced with these states and areas.
    [[nodiscard]] bool showSynced(const QJsonArray &states, const QJsonArray &areas = {});
    // Synced with these states, all in the one area "Hall", which is the
    // selected room: the grid lists them all.
    [[nodiscard]] bool showHall(const QJsonArray &states);
    // The area "Hall" holding every entity of `states`.
    [[nodiscard]] static QJsonArray hallOf(const QJsonArray &states);
    // Loads the popover on the store already started; false, with the QML
    // errors in error(), when it does not load.
    [[nodiscard]] bool show();
    [[nodiscard]] QString error() const { return m_error; }

    [[nodiscard]] HomeAssistantStore &store() { return *fixture.store; }
    [[nodiscard]] QQuickItem *root() const;
    [[nodiscard]] PopoverController *controller() const;
    [[nodiscard]] UpdateBannerState *updateState() const;
    // The first item with that objectName, or null.
    [[nodiscard]] QQuickItem *item(const QString &objectName) const;
    // The device card showing `deviceId`, or null when none is built.
    [[nodiscard]] QQuickItem *card(const QString &deviceId) const;
    [[nodiscard]] bool isShown(const QString &objectName) const;
    // The item's `text` property.
    [[nodiscard]] QString text(const QString &objectName) const;

    // Runs what the store scheduled, then waits for the next frame.
    void settle();
    void press(Qt::Key key, const QString &text = {});
    // Presses Tab until the focus is back where it started, `presses` times
    // at most; the object names of the `items` it never reached.
    [[nodiscard]] QStringList notReachedByTab(QSet<QQuickItem *> items, int presses);
    // Types Latin-1 text into whatever has the keyboard focus.
    void type(const QString &text);
    // Scrolls the detail page until the item with that objectName is in view;
    // returns the item, or null.
    QQuickItem *reveal(const QString &objectName);
    // A left click at the middle of the item (which must be in view).
    void click(QQuickItem *item);
    void click(const QString &objectName) { click(item(objectName)); }

    StoreFixture fixture;
    std::unique_ptr<QQuickView> view;

private:
    QString m_error;
};
