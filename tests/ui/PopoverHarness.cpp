// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PopoverHarness.h"

#include "UiTestSupport.h"
#include "model/L10n.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/KitSetup.h"
#include "ui/popover/PopoverController.h"
#include "ui/popover/UpdateBannerState.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

void PopoverHarness::prepareTestCase()
{
    UiTestSupport::prepareApplication();
    AppTheme::instance()->setReduceMotionOverride(true);
    L10n::setForcedLanguage(u"en"_s);
}

PopoverHarness::PopoverHarness() = default;

PopoverHarness::~PopoverHarness()
{
    // The view goes before the store it shows.
    view.reset();
}

bool PopoverHarness::showDemo()
{
    fixture.start();
    return show();
}

bool PopoverHarness::showSynced(const QJsonArray &states, const QJsonArray &areas)
{
    fixture.startSynced(states, areas);
    return show();
}

QJsonArray PopoverHarness::hallOf(const QJsonArray &states)
{
    QStringList ids;
    for (const QJsonValue &state : states)
        ids.append(state[u"entity_id"_s].toString());
    return {StoreFixture::area(u"hall"_s, u"Hall"_s, ids)};
}

bool PopoverHarness::showHall(const QJsonArray &states)
{
    if (!showSynced(states, hallOf(states)))
        return false;
    store().view()->selectRoomById(u"hall"_s);
    settle();
    return true;
}

bool PopoverHarness::show()
{
    view = UiTestSupport::showRoot(QUrl(u"qrc:/Moxel/UI/MainPopoverView.qml"_s),
                                   {{u"store"_s, QVariant::fromValue(fixture.store.get())}}, QSize(430, 680), &m_error);
    if (!view)
        return false;
    settle();
    return true;
}

QQuickItem *PopoverHarness::root() const
{
    return view ? view->rootObject() : nullptr;
}

PopoverController *PopoverHarness::controller() const
{
    return root() ? root()->property("controller").value<PopoverController *>() : nullptr;
}

UpdateBannerState *PopoverHarness::updateState() const
{
    return root() ? root()->property("updateState").value<UpdateBannerState *>() : nullptr;
}

QQuickItem *PopoverHarness::item(const QString &objectName) const
{
    return UiTestSupport::findItem(root(), objectName);
}

QQuickItem *PopoverHarness::card(const QString &deviceId) const
{
    return item(u"deviceCard:"_s + deviceId);
}

bool PopoverHarness::isShown(const QString &objectName) const
{
    QQuickItem *found = item(objectName);
    return found && found->isVisible();
}

QString PopoverHarness::text(const QString &objectName) const
{
    QQuickItem *found = item(objectName);
    return found ? found->property("text").toString() : QString();
}

void PopoverHarness::settle()
{
    fixture.runDue();
    if (view)
        UiTestSupport::settle(*view);
}

void PopoverHarness::press(Qt::Key key, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(view.get(), &down);
    QCoreApplication::sendEvent(view.get(), &up);
    settle();
}

QStringList PopoverHarness::notReachedByTab(QSet<QQuickItem *> items, int presses)
{
    QQuickItem *first = view->activeFocusItem();
    items.remove(first);
    for (int pressed = 0; pressed < presses; ++pressed) {
        press(Qt::Key_Tab);
        QQuickItem *focused = view->activeFocusItem();
        items.remove(focused);
        if (focused == first)
            break;
    }
    QStringList names;
    for (QQuickItem *item : std::as_const(items))
        names.append(item->objectName());
    return names;
}

void PopoverHarness::type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(view.get(), c.toLatin1());
    settle();
}

QQuickItem *PopoverHarness::reveal(const QString &objectName)
{
    QQuickItem *found = item(objectName);
    QQuickItem *scroll = item(u"detailScroll"_s);
    if (!found || !scroll)
        return found;
    auto *content = scroll->property("contentItem").value<QQuickItem *>();
    const double top = found->mapToItem(content, QPointF(0, 0)).y();
    const double maximum = std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height());
    scroll->setProperty("contentY", std::clamp(top - 40, 0.0, maximum));
    settle();
    return found;
}

void PopoverHarness::click(QQuickItem *item)
{
    UiTestSupport::click(*view, item);
    settle();
}
