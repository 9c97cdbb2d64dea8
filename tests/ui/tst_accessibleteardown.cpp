// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The accessible interfaces of Qt Quick items that are still there when the
// application ends. Qt's accessibility cache deletes every interface it
// still holds at that point, one by one in no set order: for an item of the
// kit, Qt's own interface may go before the kit's (QuickItemAccessible),
// which the cache asks for its object while deleting it. Here every control
// of the kit lives as long as the application (its page a child of the
// application object, as the application's own singletons are), a screen
// reader reads each control once, and the program ends: under the
// sanitizers, an interface that reads a deleted one is a crash at the end
// of this program, after its functions have passed.

#include "UiTestSupport.h"
#include "ui/kit/KitSetup.h"
#include "ui/kit/QuickItemAccessible.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Accessibility is on, as with a screen reader, without a platform bridge:
// its events go nowhere.
void ignoreUpdate(QAccessibleEvent *) { }

// Reads every item's interface as a screen reader does; how many are the
// kit's.
int readTree(QQuickItem *item)
{
    int kits = 0;
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item)) {
        if (dynamic_cast<QuickItemAccessible *>(iface))
            ++kits;
        (void)iface->text(QAccessible::Name);
        (void)iface->role();
        (void)iface->state();
        for (int i = 0; i < iface->childCount(); ++i)
            (void)iface->child(i);
    }
    for (QQuickItem *child : item->childItems())
        kits += readTree(child);
    return kits;
}

} // namespace

class TestAccessibleTeardown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { UiTestSupport::prepareApplication(); }

    void theKitsControlsAreReadUntilTheApplicationEnds()
    {
        // The page, then its engine, are children of the application: they
        // go when it goes, the page first, after Qt's accessibility cache.
        auto *engine = new QQmlEngine;
        KitSetup::prepareEngine(*engine);
        QQmlComponent component(engine, QUrl(u"qrc:/gallery/KitGallery.qml"_s));
        QObject *made = component.create();
        QVERIFY2(made, qPrintable(component.errorString()));
        made->setParent(QCoreApplication::instance());
        engine->setParent(QCoreApplication::instance());
        auto *page = qobject_cast<QQuickItem *>(made);
        QVERIFY(page);

        QAccessible::installUpdateHandler(ignoreUpdate);
        QAccessible::setActive(true);
        // Every control of the kit has its two interfaces now, Qt's and the
        // kit's around it.
        const int kits = readTree(page);
        QVERIFY2(kits > 20, qPrintable(QString::number(kits)));
    }
};

QTEST_MAIN(TestAccessibleTeardown)
#include "tst_accessibleteardown.moc"
