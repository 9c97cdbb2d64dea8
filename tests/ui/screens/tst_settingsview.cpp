// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings window's view on the real store: the token field's masking,
// Escape, the keyboard and screen-reader names, a new language at once, the
// pickers, the hot-key note, the updates section and the local history
// section.

#include "InAppUpdateDriver.h"
#include "SettingsHarness.h"
#include "TempHome.h"
#include "UiTestSupport.h"
#include "model/L10n.h"
#include "store/HomeAssistantStore.h"
#include "store/audit/AuditLogger.h"
#include "store/settings/PersistedSettings.h"
#include "store/update/InAppUpdate.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/L10nBinding.h"
#include "ui/screens/ConnectionForm.h"
#include "ui/screens/HistoryList.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every visible text item's text under `item`.
void collectTexts(QQuickItem *item, QStringList &texts)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        // Symbols are glyphs of the icon font, not words.
        if (!text.isEmpty() && text.front().category() != QChar::Other_PrivateUse)
            texts.append(text);
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collectTexts(child, texts);
}

AuditRecord record(const QString &name, std::optional<QString> outcome, std::optional<bool> authenticated = {})
{
    AuditRecord r;
    r.entityId = u"lock."_s + name.toLower();
    r.entityName = name;
    r.action = u"lock.unlock"_s;
    r.outcome = std::move(outcome);
    r.authenticated = authenticated;
    return r;
}

// The focus rings shown under `control` that an item clipping its children
// cuts: a ring must lie inside every clipping item that holds it.
QStringList cutFocusRings(QQuickItem *control, QQuickItem *item = nullptr)
{
    item = item ? item : control;
    QStringList cut;
    if (item->objectName() == u"focusRing"_s && item->isVisible()) {
        for (QQuickItem *holder = item->parentItem(); holder; holder = holder->parentItem()) {
            if (!holder->clip())
                continue;
            const QRectF ring = item->mapRectToItem(holder, QRectF(0, 0, item->width(), item->height()));
            const QRectF room = QRectF(0, 0, holder->width(), holder->height()).adjusted(-0.5, -0.5, 0.5, 0.5);
            if (!room.contains(ring)) {
                cut.append(u"%1 by %2 (ring %3,%4 %5x%6 in %7x%8)"_s.arg(control->objectName(), holder->objectName())
                               .arg(ring.x())
                               .arg(ring.y())
                               .arg(ring.width())
                               .arg(ring.height())
                               .arg(holder->width())
                               .arg(holder->height()));
            }
        }
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        cut.append(cutFocusRings(control, child));
    return cut;
}

QString accessibleText(QQuickItem *item, QAccessible::Text kind)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    return iface ? iface->text(kind) : QString();
}

} // namespace

class TestSettingsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        UiTestSupport::prepareApplication();
        QAccessible::setActive(true);
    }

    void cleanupTestCase() { QAccessible::setActive(false); }

    void init()
    {
        L10n::setForcedLanguage(u"en"_s);
        L10nBinding::instance()->refresh();
        AppTheme::instance()->setReduceMotionOverride(std::nullopt);
    }

    void loadsWithoutWarnings()
    {
        UiTestSupport::WarningRecorder warnings;
        SettingsHarness h;
        h.fixture.start(false);
        QVERIFY2(h.show(), qPrintable(h.error()));
        QCOMPARE(warnings.warnings(), QStringList());
        QVERIFY(h.isShown(u"connectionSection"_s));
        QVERIFY(h.isShown(u"historySection"_s));
    }

    // Masked by default, and assistive technology finds the dots, never the
    // token; shown on request; masked and emptied when the window hides.
    void theTokenFieldKeepsTheTokenHidden()
    {
        SettingsHarness h;
        h.fixture.credentials.stored.token = u"secret-token-123"_s;
        h.fixture.start(false);
        h.store().view()->setShowingSettings(true);
        QVERIFY2(h.show(), qPrintable(h.error()));
        QQuickItem *field = h.item(u"tokenField"_s);
        QVERIFY(field);
        QCOMPARE(field->property("echoMode").toInt(), 2); // TextInput.Password
        QVERIFY(!field->property("text").toString().contains(u"secret"_s));
        QVERIFY(!accessibleText(field, QAccessible::Value).contains(u"secret"_s));
        // A password edit, named by its title.
        QVERIFY(QAccessible::queryAccessibleInterface(field)->state().passwordEdit);
        QCOMPARE(accessibleText(field, QAccessible::Name), u"Access token"_s);

        // Neither copied nor cut while masked.
        QGuiApplication::clipboard()->setText(u"before"_s);
        field->forceActiveFocus();
        QMetaObject::invokeMethod(field, "selectAll");
        QTest::keyClick(h.view.get(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(h.view.get(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
        QCOMPARE(h.form()->tokenInput(), u"secret-token-123"_s);

        h.click(u"showTokenButton"_s);
        QCOMPARE(field->property("echoMode").toInt(), 0);
        QCOMPARE(accessibleText(h.item(u"showTokenButton"_s), QAccessible::Name), u"Hide token"_s);
        QCOMPARE(accessibleText(field, QAccessible::Name), u"Access token"_s);

        // Typing goes to the form.
        field->forceActiveFocus();
        h.press(Qt::Key_End);
        h.type(u"X"_s);
        QCOMPARE(h.form()->tokenInput(), u"secret-token-123X"_s);

        h.press(Qt::Key_Escape); // "Done"
        QVERIFY(!h.store().view()->isShowingSettings());
        QCOMPARE(h.form()->tokenInput(), QString());
        QCOMPARE(field->property("echoMode").toInt(), 2);
        QCOMPARE(field->property("length").toInt(), 0);

        h.store().view()->setShowingSettings(true);
        h.settle();
        QCOMPARE(field->property("length").toInt(), QString(u"secret-token-123"_s).size());
        QCOMPARE(field->property("echoMode").toInt(), 2);
    }

    // A screen reader hears a control that takes no input as disabled, and
    // the token field by its name in either language, masked or shown.
    void screenReadersHearWhatTheConnectionControlsTake()
    {
        SettingsHarness h;
        h.fixture.start(false);
        QVERIFY2(h.show(), qPrintable(h.error()));
        const auto disabled = [&h](const char *name) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(h.item(QString::fromLatin1(name)));
            return iface && iface->state().disabled;
        };
        h.form()->setTokenInput(QString());
        h.form()->setUrlInput(u"ftp://ha.test"_s);
        h.settle();
        QVERIFY(!h.item(u"testButton"_s)->isEnabled());
        QVERIFY(disabled("testButton"));
        QVERIFY(!h.item(u"saveButton"_s)->isEnabled());
        QVERIFY(disabled("saveButton"));
        QVERIFY(!QAccessible::queryAccessibleInterface(h.item(u"saveButton"_s))->state().focusable);

        h.form()->setTokenInput(u"secret-token-123"_s);
        h.form()->setUrlInput(u"http://ha.test:8123"_s);
        h.settle();
        QVERIFY(!disabled("testButton"));
        QVERIFY(!disabled("saveButton"));
        QVERIFY(!disabled("tokenField"));

        QQuickItem *field = h.item(u"tokenField"_s);
        for (const QString &language : {u"en"_s, u"pt"_s}) {
            h.store().settings()->setLanguage(language == u"pt"_s ? AppLanguage::Pt : AppLanguage::En);
            h.settle();
            const QString name = language == u"pt"_s ? u"Token de acesso"_s : u"Access token"_s;
            for (const bool shown : {false, true}) {
                h.form()->setShowToken(shown);
                h.settle();
                QCOMPARE(accessibleText(field, QAccessible::Name), name);
                if (!shown)
                    QVERIFY(!accessibleText(field, QAccessible::Value).contains(u"secret"_s));
            }
        }
    }

    // The history's disclosure, pressed by assistive technology, opens and
    // closes the list, and says which it is.
    void theHistoryDisclosureOpensForAssistiveTechnology()
    {
        AppTheme::instance()->setReduceMotionOverride(true);
        SettingsHarness h;
        h.fixture.start(false);
        QVERIFY2(h.show(), qPrintable(h.error()));
        QAccessibleInterface *disclosure = QAccessible::queryAccessibleInterface(h.item(u"historyDisclosure"_s));
        QVERIFY(disclosure && disclosure->actionInterface());
        const QString press = QAccessibleActionInterface::pressAction();
        QVERIFY(disclosure->actionInterface()->actionNames().contains(press));
        for (const bool open : {true, false, true}) {
            disclosure->actionInterface()->doAction(press);
            h.settle();
            QCOMPARE(h.history()->expanded(), open);
            QCOMPARE(h.isShown(u"historyDrawer"_s), open);
            QCOMPARE(bool(disclosure->state().checked), open);
        }
    }

    // Every control has a name, and Tab visits them in reading order.
    void tabReachesEveryControlInReadingOrder()
    {
        SettingsHarness h;
        h.fixture.credentials.stored.token = u"t"_s;
        h.fixture.start(false);
        QVERIFY2(h.show(), qPrintable(h.error()));
        h.item(u"urlField"_s)->forceActiveFocus();
        QList<QQuickItem *> visited;
        for (int i = 0; i < 60; ++i) {
            QQuickItem *focus = h.view->activeFocusItem();
            if (!focus || visited.contains(focus))
                break;
            visited.append(focus);
            h.press(Qt::Key_Tab);
        }
        QVERIFY2(visited.size() >= 15, qPrintable(QString::number(visited.size())));
        qreal lastY = -1;
        for (QQuickItem *control : std::as_const(visited)) {
            QVERIFY2(!accessibleText(control, QAccessible::Name).isEmpty(), control->metaObject()->className());
            // Reading order: top to bottom through the form (the bar last).
            QQuickItem *scroller = h.item(u"settingsScroller"_s);
            auto *content = scroller->property("contentItem").value<QQuickItem *>();
            const qreal y = content->isAncestorOf(control)
                                ? control->mapToItem(content, QPointF(0, 0)).y()
                                : scroller->property("contentHeight").toReal() + control->y();
            QVERIFY2(y >= lastY - 40, qPrintable(control->objectName()));
            lastY = y;
        }
        QCOMPARE(visited.last()->objectName(), u"doneButton"_s);
    }

    // Every control's focus ring is drawn whole when Tab reaches it: no
    // item that clips (the history's drawer as it opens, the scrolling
    // form) cuts it. With the history open over a few entries, so "Clear
    // history", the form's last control at the drawer's edge, is reached
    // too.
    void focusRingsAreWhole()
    {
        AppTheme::instance()->setReduceMotionOverride(true);
        SettingsHarness h;
        h.fixture.credentials.stored.token = u"t"_s;
        h.fixture.start(false);
        for (int i = 0; i < 3; ++i)
            h.audit->log(record(u"Lock %1"_s.arg(i), u"confirmed"_s));
        QVERIFY2(h.show(), qPrintable(h.error()));
        h.history()->setExpanded(true);
        h.settle();
        h.item(u"urlField"_s)->forceActiveFocus(Qt::TabFocusReason);
        QList<QQuickItem *> visited;
        QStringList cut;
        for (int i = 0; i < 60; ++i) {
            QQuickItem *focus = h.view->activeFocusItem();
            if (!focus || visited.contains(focus))
                break;
            visited.append(focus);
            cut.append(cutFocusRings(focus));
            h.press(Qt::Key_Tab);
        }
        QVERIFY(visited.contains(h.item(u"clearHistoryButton"_s)));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"\n"_s)));
    }

    // "Português (Brasil)" turns every text of the window at once, the
    // message of a local-network search that failed before the switch
    // included.
    void portugueseChangesEveryText()
    {
        SettingsHarness h;
        h.fixture.start(false);
        h.audit->log(record(u"Front door"_s, u"confirmed"_s, true));
        h.discoveryBackend->failNextStart = true;
        h.discovery->startBrowsing();
        QVERIFY2(h.show(), qPrintable(h.error()));
        QVERIFY(h.isShown(u"discoveryError"_s));
        h.history()->setExpanded(true);
        h.form()->setUrlInput(u"http://homeassistant.local:8123"_s);
        h.settle();
        QStringList english;
        collectTexts(h.root(), english);
        for (const QString &text :
             {u"Connection"_s, u"Preferences"_s, u"Security"_s, u"Local history"_s, u"Open Home Assistant"_s, u"Done"_s,
              u"Authenticated by the system"_s, u"State confirmed"_s,
              u"Couldn't search the local network. Enter the URL manually."_s})
            QVERIFY2(english.join(u'|').contains(text), qPrintable(text));

        QObject *choices = h.root()->property("choices").value<QObject *>();
        QMetaObject::invokeMethod(choices->property("language").value<QObject *>(), "choose", Q_ARG(int, 1));
        h.settle();
        QStringList portuguese;
        collectTexts(h.root(), portuguese);
        // Only names, addresses, numbers and the language's own name may stay.
        const QSet<QString> unchanged{u"Português (Brasil)"_s, u"https://homeassistant.example.com"_s};
        for (const QString &text : std::as_const(english)) {
            if (text.contains(u"Front door"_s) || text.contains(u"lock.unlock"_s) || unchanged.contains(text) ||
                text == u"Alt+Super+H"_s || text.startsWith(u"Moxel "_s))
                continue;
            QVERIFY2(!portuguese.contains(text),
                     qPrintable(u"still English: \""_s + text + u"\" in "_s + portuguese.join(u" | "_s)));
        }
        QVERIFY(portuguese.contains(u"Conexão"_s));
        QVERIFY(portuguese.contains(u"Concluído"_s));
        QVERIFY(portuguese.contains(u"Autenticado pelo sistema"_s));
        QVERIFY(portuguese.join(u'|').contains(u"Estado confirmado"_s));
        QVERIFY(portuguese.contains(u"Não foi possível buscar na rede local. Informe a URL manualmente."_s));
    }

    // After a new language every picker still shows the stored choice, in
    // the new language, and nothing is written.
    void thePickersKeepTheirChoiceAcrossALanguageSwitch()
    {
        SettingsHarness h;
        h.fixture.start(false);
        PersistedSettings *settings = h.store().settings();
        settings->setThemeMode(AppThemeMode::Light);
        settings->setMenuBarDisplayMode(MenuBarDisplayMode::PrimaryTemperature);
        settings->setLanguage(AppLanguage::En);
        const QString room = h.store().rooms().last().id;
        QVERIFY(room != HARoom::favoritesId);
        settings->setDefaultOpeningRoomId(room);
        QVERIFY2(h.show(), qPrintable(h.error()));

        struct Shown {
            const char *picker;
            int index;
            QString english;
            QString portuguese;
        };
        const QList<Shown> shown{
            {"themePicker", 1, u"Light"_s, u"Claro"_s},
            {"languagePicker", 2, u"English"_s, u"English"_s},
            {"openingRoomPicker", int(h.store().rooms().size()) - 1, h.store().rooms().last().displayName(), {}},
            {"menuBarPicker", 2, u"Sensor Temperature (e.g. 🏠 24°C)"_s, u"Temperatura do Sensor (ex: 🏠 24°C)"_s},
        };
        for (const Shown &s : shown) {
            QQuickItem *picker = h.item(QString::fromLatin1(s.picker));
            QCOMPARE(picker->property("currentIndex").toInt(), s.index);
            QCOMPARE(picker->property("displayText").toString(), s.english);
        }

        const QJsonObject before = h.fixture.defaults.values();
        QSignalSpy picked(settings, &PersistedSettings::themeModeChanged);
        for (const QString &language : {u"pt"_s, u"en"_s, u"pt"_s}) {
            // The language picker's own choice: Português (Brasil) or English.
            QObject *choices = h.root()->property("choices").value<QObject *>();
            QMetaObject::invokeMethod(choices->property("language").value<QObject *>(), "choose",
                                      Q_ARG(int, language == u"pt"_s ? 1 : 2));
            h.settle();
            for (const Shown &s : shown) {
                QQuickItem *picker = h.item(QString::fromLatin1(s.picker));
                const int index =
                    QString::fromLatin1(s.picker) == u"languagePicker"_s ? (language == u"pt"_s ? 1 : 2) : s.index;
                QVERIFY2(picker->property("currentIndex").toInt() == index, s.picker);
                if (QString::fromLatin1(s.picker) != u"languagePicker"_s && !s.portuguese.isEmpty())
                    QCOMPARE(picker->property("displayText").toString(),
                             language == u"pt"_s ? s.portuguese : s.english);
            }
        }
        QCOMPARE(picked.count(), 0);
        QCOMPARE(settings->themeMode(), AppThemeMode::Light);
        QCOMPARE(settings->menuBarDisplayMode(), MenuBarDisplayMode::PrimaryTemperature);
        QCOMPARE(settings->defaultOpeningRoomId(), room);
        QJsonObject after = h.fixture.defaults.values();
        after.remove(PersistedSettings::Keys::language);
        QJsonObject expected = before;
        expected.remove(PersistedSettings::Keys::language);
        QCOMPARE(after, expected);
    }

    // The updates section follows the store's update through a manual
    // check (the test build's feed on 127.0.0.1 does not answer), a newer
    // release and a download the updater refuses (the release is unsigned).
    void theUpdatesSectionFollowsTheStore()
    {
        SettingsHarness h;
        h.fixture.start(false);
        const std::unique_ptr<AppUpdater> updater = InAppUpdateDriver::updater(true);
        InAppUpdate &update = *h.store().inAppUpdate();
        update.setUpdater(updater.get());
        QVERIFY2(h.show(), qPrintable(h.error()));
        QVERIFY(h.isShown(u"updatesSection"_s));
        QVERIFY(!h.isShown(u"updateKeyWarning"_s));
        QVERIFY(!h.isShown(u"releaseNotes"_s));

        QList<AppUpdateStatus::Kind> seen;
        connect(&update, &InAppUpdate::statusChanged, this, [&] { seen << update.status().kind; });
        QQuickItem *check = h.item(u"checkForUpdatesButton"_s);
        h.click(check);
        QVERIFY(QTest::qWaitFor([&] { return seen.size() == 2; }, TestWait::ms()));
        QCOMPARE(seen, (QList<AppUpdateStatus::Kind>{AppUpdateStatus::Kind::Checking, AppUpdateStatus::Kind::Idle}));
        h.settle();
        QVERIFY(check->isEnabled());
        QCOMPARE(h.item(u"updateCheckMessage"_s)->property("text").toString(), u"Couldn't check for updates."_s);

        const ReleaseInfo release = InAppUpdateDriver::release(u"2.0.0"_s);
        InAppUpdateDriver::reach(update, AppUpdateStatus::Kind::Available, release);
        h.settle();
        QCOMPARE(h.item(u"updateCheckMessage"_s)->property("text").toString(), u"New version available: 2.0.0"_s);
        QCOMPARE(h.item(u"releaseNotes"_s)->property("text").toString(), release.body);
        QCOMPARE(h.item(u"releaseNotes"_s)->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(h.isShown(u"downloadUpdateButton"_s));
        h.click(u"downloadsPageLink"_s);
        QCOMPARE(h.fixture.opener.opened, QList<QUrl>{QUrl(release.url)});

        h.click(u"downloadUpdateButton"_s);
        QVERIFY(QTest::qWaitFor([&] { return update.status().kind == AppUpdateStatus::Kind::Failed; }, TestWait::ms()));
        h.settle();
        QVERIFY(h.isShown(u"updateFailure"_s));
        QCOMPARE(h.item(u"updateFailure"_s)->property("text").toString(), update.status().message);
        QVERIFY(h.isShown(u"downloadUpdateButton"_s));

        h.click(u"autoCheckUpdatesSwitch"_s);
        QVERIFY(!h.store().settings()->autoCheckUpdates());

        // While a check runs, the button waits.
        InAppUpdateDriver::reach(update, AppUpdateStatus::Kind::Checking, release);
        h.settle();
        QVERIFY(!check->isEnabled());
        update.setUpdater(nullptr);
    }

    // A build without the update keys says so and never offers the download.
    void aBuildWithoutKeysOffersOnlyThePage()
    {
        SettingsHarness h;
        h.fixture.start(false);
        const std::unique_ptr<AppUpdater> updater = InAppUpdateDriver::updater(false);
        InAppUpdate &update = *h.store().inAppUpdate();
        update.setUpdater(updater.get());
        InAppUpdateDriver::reach(update, AppUpdateStatus::Kind::Available, InAppUpdateDriver::release(u"2.0.0"_s));
        QVERIFY2(h.show(), qPrintable(h.error()));
        QVERIFY(h.isShown(u"updateKeyWarning"_s));
        QVERIFY(!h.isShown(u"downloadUpdateButton"_s));
        QVERIFY(h.isShown(u"downloadsPageLink"_s));
        update.setUpdater(nullptr);
    }

    // Escape closes an open picker list first; only the next one is "Done".
    void escapeClosesAnOpenListBeforeTheWindow()
    {
        SettingsHarness h;
        h.fixture.start(false);
        h.store().view()->setShowingSettings(true);
        QVERIFY2(h.show(), qPrintable(h.error()));
        QQuickItem *picker = h.item(u"themePicker"_s);
        h.click(picker);
        QObject *popup = picker->property("popup").value<QObject *>();
        QTRY_VERIFY(popup->property("opened").toBool());
        h.press(Qt::Key_Escape);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QVERIFY(h.store().view()->isShowingSettings());
        h.press(Qt::Key_Escape);
        QVERIFY(!h.store().view()->isShowingSettings());
    }

    // A stored room that is gone shows as no choice, and nothing rewrites it.
    void anUnknownOpeningRoomShowsEmpty()
    {
        SettingsHarness h;
        h.fixture.start(false);
        h.store().settings()->setDefaultOpeningRoomId(u"gone"_s);
        QVERIFY2(h.show(), qPrintable(h.error()));
        QQuickItem *picker = h.item(u"openingRoomPicker"_s);
        QVERIFY(picker);
        QCOMPARE(picker->property("currentIndex").toInt(), -1);
        QCOMPARE(picker->property("displayText").toString(), QString());
        QCOMPARE(h.store().settings()->defaultOpeningRoomId(), u"gone"_s);

        // Picked by the user: written, and shown.
        QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 0));
        h.settle();
        QCOMPARE(h.store().settings()->defaultOpeningRoomId(), HARoom::favoritesId);
        QCOMPARE(picker->property("currentIndex").toInt(), 0);
    }

    void theHotKeyNoteSaysWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("note");
        using Status = DesktopIntegration::HotKeyStatus;
        QTest::newRow("taken") << int(Status::Registered) << QString();
        QTest::newRow("off") << int(Status::Off) << QString();
        QTest::newRow("held by another program")
            << int(Status::HeldElsewhere) << u"Alt+Super+H is in use by another program."_s;
        QTest::newRow("no global shortcuts")
            << int(Status::Unsupported) << u"This desktop doesn't offer global shortcuts to applications."_s;
    }

    void theHotKeyNoteSaysWhy()
    {
        QFETCH(int, status);
        QFETCH(QString, note);
        SettingsHarness h;
        h.fixture.start(false);
        QVERIFY2(h.show(), qPrintable(h.error()));
        h.desktop.setStatus(DesktopIntegration::HotKeyStatus(status));
        h.settle();
        QCOMPARE(h.isShown(u"hotKeyNote"_s), !note.isEmpty());
        if (!note.isEmpty())
            QVERIFY(h.item(u"hotKeyNote"_s)->property("text").toString().startsWith(note));
    }

    // The five switches, each turned by the mouse, by Space and by a screen
    // reader's toggle or press action: the setting is written, and the
    // switch shows what is stored, to the eye and to assistive technology,
    // at once and after the window is closed and opened again. It goes on
    // following the stored value when that changes elsewhere, and turns
    // again the same way. A refusal (start with the system) leaves both as
    // they were.
    void everyWayOfTurningASwitchWritesTheSetting_data()
    {
        QTest::addColumn<QString>("switchName");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("refused");
        const QList<std::pair<QString, QString>> switches{
            {u"Global shortcut"_s, u"hotKeySwitch"_s},
            {u"Start with the system"_s, u"launchAtLoginSwitch"_s},
            {u"Require authentication"_s, u"authenticationSwitch"_s},
            {u"Confirm before turning off all lights"_s, u"confirmTurnOffAllSwitch"_s},
            {u"Check for updates on launch"_s, u"autoCheckUpdatesSwitch"_s},
        };
        for (const QString &way : {u"mouse"_s, u"Space"_s, u"toggle action"_s, u"press action"_s}) {
            for (const auto &[title, name] : switches)
                QTest::addRow("%s, %s", qPrintable(title), qPrintable(way)) << name << way << false;
            QTest::addRow("Start with the system refused, %s", qPrintable(way))
                << u"launchAtLoginSwitch"_s << way << true;
        }
    }

    void everyWayOfTurningASwitchWritesTheSetting()
    {
        QFETCH(QString, switchName);
        QFETCH(QString, way);
        QFETCH(bool, refused);
        SettingsHarness h;
        h.fixture.start(false);
        if (refused)
            h.desktop.refusal = u"Cannot write the autostart entry."_s;
        h.store().view()->setShowingSettings(true);
        QVERIFY2(h.show(), qPrintable(h.error()));
        PersistedSettings *settings = h.store().settings();
        const QHash<QString, const char *> settingOf{
            {u"hotKeySwitch"_s, "hotKeyEnabled"},
            {u"authenticationSwitch"_s, "requireBiometricsForSensitiveActions"},
            {u"confirmTurnOffAllSwitch"_s, "confirmTurnOffAll"},
            {u"autoCheckUpdatesSwitch"_s, "autoCheckUpdates"},
        };
        const auto stored = [&]() -> bool {
            if (switchName == u"launchAtLoginSwitch"_s)
                return h.desktop.enabled;
            return settings->property(settingOf.value(switchName)).toBool();
        };
        const auto store = [&](bool on) {
            if (switchName == u"launchAtLoginSwitch"_s) {
                h.desktop.enabled = on;
                Q_EMIT h.desktop.launchAtLoginChanged();
            } else {
                settings->setProperty(settingOf.value(switchName), on);
            }
        };
        QQuickItem *control = h.item(switchName);
        QVERIFY(control && control->isVisible());
        // What the switch shows: its own state, what it draws, and what
        // assistive technology reads.
        const auto shows = [&](bool on) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            return control->property("checked").toBool() == on && control->property("value").toBool() == on &&
                   bool(accessible->state().checked) == on;
        };
        const auto turn = [&] {
            if (way == u"mouse"_s) {
                h.click(control);
            } else if (way == u"Space"_s) {
                control->forceActiveFocus(Qt::TabFocusReason);
                h.press(Qt::Key_Space);
            } else {
                QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(control)->actionInterface();
                const QString action = way == u"toggle action"_s ? QAccessibleActionInterface::toggleAction()
                                                                 : QAccessibleActionInterface::pressAction();
                QVERIFY(actions && actions->actionNames().contains(action));
                actions->doAction(action);
                h.settle();
            }
        };
        const auto closeAndOpen = [&] {
            h.store().view()->setShowingSettings(false);
            h.view->hide();
            h.fixture.runDue();
            QCoreApplication::processEvents();
            h.store().view()->setShowingSettings(true);
            h.view->show();
            QVERIFY(QTest::qWaitForWindowExposed(h.view.get(), TestWait::ms()));
            h.settle();
        };

        const bool before = stored();
        QVERIFY(shows(before));
        turn();
        QCOMPARE(stored(), refused ? before : !before);
        QVERIFY(shows(stored()));
        closeAndOpen();
        QVERIFY(shows(stored()));

        // Changed elsewhere, and turned once more.
        h.desktop.refusal.clear();
        store(before);
        h.settle();
        QVERIFY(shows(before));
        turn();
        QCOMPARE(stored(), !before);
        QVERIFY(shows(!before));
        closeAndOpen();
        QVERIFY(shows(!before));
    }

    // Start with the system: a refusal springs back and shows the message.
    void startWithTheSystemShowsARefusal()
    {
        SettingsHarness h;
        h.fixture.start(false);
        h.desktop.refusal = u"Cannot write the autostart entry."_s;
        QVERIFY2(h.show(), qPrintable(h.error()));
        h.click(u"launchAtLoginSwitch"_s);
        QVERIFY(!h.item(u"launchAtLoginSwitch"_s)->property("checked").toBool());
        QVERIFY(h.isShown(u"launchAtLoginError"_s));
        h.desktop.refusal.clear();
        h.click(u"launchAtLoginSwitch"_s);
        QVERIFY(h.item(u"launchAtLoginSwitch"_s)->property("checked").toBool());
        QVERIFY(h.desktop.enabled);
        QVERIFY(!h.isShown(u"launchAtLoginError"_s));
    }

    // Entries recorded while the window is open appear on top; the
    // authenticated line only when authenticated; "Legacy entry" without
    // an outcome; clearing empties the list at once.
    void historyFollowsTheLogger()
    {
        AppTheme::instance()->setReduceMotionOverride(true); // clicks land where the rows stand
        SettingsHarness h;
        h.fixture.start(false);
        h.audit->log(record(u"Old"_s, std::nullopt));
        QVERIFY2(h.show(), qPrintable(h.error()));
        QVERIFY(!h.isShown(u"historyDrawer"_s));
        h.click(u"historyDisclosure"_s);
        QTRY_VERIFY(h.isShown(u"historyDrawer"_s));
        QVERIFY(h.history()->expanded());

        h.audit->log(record(u"Garage"_s, u"accepted"_s, false));
        h.audit->log(record(u"Front door"_s, u"confirmed"_s, true));
        h.settle();
        QStringList texts;
        collectTexts(h.item(u"historyDrawer"_s), texts);
        const QString all = texts.join(u'\n');
        QVERIFY(all.indexOf(u"Front door"_s) < all.indexOf(u"Garage"_s));
        QVERIFY(all.indexOf(u"Garage"_s) < all.indexOf(u"Old"_s));
        QVERIFY(all.contains(u"lock.unlock · Legacy entry"_s));
        QVERIFY(all.contains(u"lock.unlock · Accepted by server"_s));
        QCOMPARE(texts.count(u"Authenticated by the system"_s), 1);
        QVERIFY(!h.isShown(u"historyEmpty"_s));

        h.click(u"clearHistoryButton"_s);
        QCOMPARE(h.history()->count(), 0);
        QVERIFY(h.isShown(u"historyEmpty"_s));
        QVERIFY(h.isShown(u"clearHistoryButton"_s));
        QVERIFY(h.audit->isSaving() || !QFile::exists(h.audit->logFilePath()));

        // The open state survives hiding and showing the window.
        h.store().view()->setShowingSettings(false);
        h.store().view()->setShowingSettings(true);
        h.settle();
        QVERIFY(h.history()->expanded());
    }

    void aFailedClearShowsItsMessage()
    {
        SettingsHarness h;
        const QString blocked = h.folder.filePath(u"blocked"_s);
        QVERIFY(TempHome::writeFile(blocked, "in the way"));
        h.useHistoryFile(blocked + u"/audit.json"_s);
        h.fixture.start(false);
        QVERIFY2(h.show(), qPrintable(h.error()));
        h.history()->clear();
        QTRY_COMPARE(h.history()->persistenceError(), u"Couldn't remove the saved history."_s);
        h.settle();
        QVERIFY(h.isShown(u"historyError"_s));
        QCOMPARE(h.item(u"historyError"_s)->property("text").toString(), u"Couldn't remove the saved history."_s);
    }

    // With motion reduced the list opens and closes at once.
    void historyCollapsesWithoutAnimationWhenMotionIsReduced()
    {
        AppTheme::instance()->setReduceMotionOverride(true);
        SettingsHarness h;
        h.fixture.start(false);
        for (int i = 0; i < 10; ++i)
            h.audit->log(record(u"Lock %1"_s.arg(i), u"confirmed"_s));
        QVERIFY2(h.show(), qPrintable(h.error()));
        QQuickItem *drawer = h.item(u"historyDrawer"_s);
        h.history()->setExpanded(true);
        QVERIFY(drawer->height() > 100);
        h.history()->setExpanded(false);
        QCOMPARE(drawer->height(), 0.0);
        QVERIFY(!drawer->isVisible());
    }
};

QTEST_MAIN(TestSettingsView)
#include "tst_settingsview.moc"
