// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SettingsHarness.h"

#include "UiTestSupport.h"
#include "connection/discovery/BonjourDiscovery.h"
#include "store/audit/AuditLogger.h"
#include "ui/kit/KitSetup.h"
#include "ui/screens/ConnectionForm.h"
#include "ui/screens/HistoryList.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;

SettingsHarness::SettingsHarness() : audit(std::make_unique<AuditLogger>(folder.filePath(u"audit.json"_s)))
{
    auto backend = std::make_unique<FakeDiscoveryBackend>();
    discoveryBackend = backend.get();
    discovery = std::make_unique<BonjourDiscovery>(std::move(backend));
    fixture.audit = audit.get();
}

SettingsHarness::~SettingsHarness()
{
    // The view goes before everything it shows.
    view.reset();
}

void SettingsHarness::useHistoryFile(const QString &path)
{
    audit = std::make_unique<AuditLogger>(path);
    fixture.audit = audit.get();
}

bool SettingsHarness::show(QSize size)
{
    view = UiTestSupport::showRoot(QUrl(u"qrc:/Moxel/UI/SettingsView.qml"_s),
                                   {{u"store"_s, QVariant::fromValue(fixture.store.get())},
                                    {u"discovery"_s, QVariant::fromValue(discovery.get())},
                                    {u"auditLogger"_s, QVariant::fromValue(audit.get())},
                                    {u"desktop"_s, QVariant::fromValue<DesktopIntegration *>(&desktop)}},
                                   size, &m_error);
    if (!view)
        return false;
    settle();
    return true;
}

QQuickItem *SettingsHarness::root() const
{
    return view ? view->rootObject() : nullptr;
}

ConnectionForm *SettingsHarness::form() const
{
    return root() ? root()->property("connection").value<ConnectionForm *>() : nullptr;
}

HistoryList *SettingsHarness::history() const
{
    return root() ? root()->property("history").value<HistoryList *>() : nullptr;
}

QQuickItem *SettingsHarness::item(const QString &objectName) const
{
    return UiTestSupport::findItem(root(), objectName);
}

bool SettingsHarness::isShown(const QString &objectName) const
{
    const QQuickItem *found = item(objectName);
    return found && found->isVisible();
}

void SettingsHarness::settle()
{
    fixture.runDue();
    QCoreApplication::processEvents();
    if (view)
        UiTestSupport::settle(*view);
}

void SettingsHarness::press(Qt::Key key)
{
    QTest::keyClick(view.get(), key, Qt::NoModifier);
    settle();
}

void SettingsHarness::type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(view.get(), c.toLatin1());
    settle();
}

void SettingsHarness::click(QQuickItem *target)
{
    QVERIFY(target);
    // Scrolled into view first, as a person would.
    QQuickItem *scroller = item(u"settingsScroller"_s);
    const QRectF area = target->mapRectToItem(scroller, QRectF(0, 0, target->width(), target->height()));
    if (scroller && (area.top() < 0 || area.bottom() > scroller->height())) {
        const qreal contentY = scroller->property("contentY").toReal() + area.top() - 20;
        scroller->setProperty("contentY", qMax<qreal>(0, contentY));
        settle();
    }
    UiTestSupport::click(*view, target);
    settle();
}

void SettingsHarness::discover(int id, const QByteArray &name, const QByteArray &host, int port)
{
    if (!discovery->isSearching())
        discovery->startBrowsing();
    discoveryBackend->announce(id);
    discoveryBackend->answer(id, name, host, port);
}
