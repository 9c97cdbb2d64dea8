// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every label of the popover that puts a name from the server among words of
// ours (the name in a first-strong isolate) lays out its whole text: as wide
// as its pieces between the directional controls (the controls take no room),
// on the real sample home in both languages, in the room menu, in the
// search's rows, and cut with an ellipsis only when the text is wider than the
// label.

#include "PopoverHarness.h"
#include "TestData.h"
#include "UiTestSupport.h"
#include "model/AppLanguage.h"
#include "model/IsolatedText.h"
#include "model/L10n.h"

#include <QFont>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// QQuickText's values of its enumerations.
constexpr int textNoWrap = 0;
constexpr int textElideNone = 3;
constexpr int textNativeRendering = 1;

QJsonArray arrayOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

bool isDirectionalControl(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\u200E' || u == u'\u200F' || (u >= u'\u202A' && u <= u'\u202E') || (u >= u'\u2066' && u <= u'\u2069');
}

// The visible single-line texts under `item` that hold an isolated name.
void collectNameLabels(QQuickItem *item, QList<QQuickItem *> *labels)
{
    if (!item->isVisible())
        return;
    if (item->property("lineCount").isValid() &&
        item->property("text").toString().contains(QChar(IsolatedText::firstStrongIsolate)) &&
        item->property("wrapMode").toInt() == textNoWrap)
        labels->append(item);
    for (QQuickItem *child : item->childItems())
        collectNameLabels(child, labels);
}

// The width of `text` on one line in the label's font, spaces at its end
// included.
qreal widthOf(const QString &text, QQuickItem *label)
{
    QTextLayout layout(text, label->property("font").value<QFont>());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(label->property("renderType").toInt() != textNativeRendering);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.horizontalAdvance();
}

// The width of the label's whole text: its pieces between the directional
// controls, each laid out alone (a control ends a run of text, so Inter's
// kerning and contextual forms do not reach across it), side by side.
qreal wholeWidth(QQuickItem *label)
{
    const QString text = label->property("text").toString();
    qreal width = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isDirectionalControl(text.at(i))) {
            if (i > start)
                width += widthOf(text.mid(start, i - start), label);
            start = i + 1;
        }
    }
    return width;
}

QString describe(QQuickItem *label, const QString &what)
{
    const QString text = label->property("text").toString();
    return u"%1: %2 (\"%3\")"_s.arg(label->objectName(), what, text.size() > 80 ? text.left(80) + u"…"_s : text);
}

// Checks every name label on the window; their texts.
QStringList checkNameLabels(QQuickWindow *window)
{
    QList<QQuickItem *> labels;
    collectNameLabels(window->contentItem(), &labels);
    QStringList names;
    for (QQuickItem *label : std::as_const(labels)) {
        const qreal padding = label->property("leftPadding").toReal() + label->property("rightPadding").toReal();
        const qreal available = label->width() - padding;
        const qreal whole = wholeWidth(label);
        const qreal laidOut = label->implicitWidth() - padding;
        const qreal shown = label->property("contentWidth").toReal();
        const bool truncated = label->property("truncated").toBool();
        const QString widths =
            u"laid out %1, whole text %2, shown %3 of %4"_s.arg(laidOut).arg(whole).arg(shown).arg(available);
        [&] {
            QVERIFY2(std::abs(laidOut - whole) < 0.5, qPrintable(describe(label, widths)));
            QCOMPARE(label->property("lineCount").toInt(), 1);
            if (label->property("elide").toInt() == textElideNone)
                return;
            if (whole > available + 0.5) {
                // Cut inside the label, with no more room left over than a
                // letter or two and the ellipsis take.
                const qreal letters = 2 * QFontMetricsF(label->property("font").value<QFont>()).height();
                QVERIFY2(truncated, qPrintable(describe(label, widths)));
                QVERIFY2(shown <= available + 0.5, qPrintable(describe(label, widths)));
                QVERIFY2(shown >= available - letters, qPrintable(describe(label, widths)));
            } else if (whole < available - 0.5) {
                QVERIFY2(!truncated, qPrintable(describe(label, widths)));
                QVERIFY2(std::abs(shown - whole) < 0.5, qPrintable(describe(label, widths)));
            }
        }();
        if (QTest::currentTestFailed())
            return names;
        names.append(label->property("text").toString());
    }
    return names;
}

// The first text under `item`: a menu entry's label.
QQuickItem *labelOf(QQuickItem *item)
{
    if (!item)
        return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (child->property("truncated").isValid())
            return child;
        if (QQuickItem *label = labelOf(child))
            return label;
    }
    return nullptr;
}

// The room menu as it opens: where it stands in the popover and whether
// each entry's label is cut.
struct RoomMenuFit {
    QRectF area;
    qreal buttonRight = 0; // the right edge of the button it opens under
    QList<bool> cut;
    QStringList texts;
};

RoomMenuFit openRoomMenu(PopoverHarness &popover)
{
    RoomMenuFit fit;
    popover.click(u"roomMenuButton"_s);
    QObject *menu = popover.root()->findChild<QObject *>(u"roomMenu"_s);
    if (!menu || !menu->property("visible").toBool())
        return fit;
    popover.settle();
    QQuickItem *button = popover.item(u"roomMenuButton"_s);
    fit.buttonRight = button->mapToScene(QPointF(button->width(), 0)).x();
    auto *background = menu->property("background").value<QQuickItem *>();
    fit.area = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
    for (const QString &name : {u"roomTurnOnItem"_s, u"roomTurnOffItem"_s}) {
        QQuickItem *label = labelOf(UiTestSupport::findItem(popover.view->contentItem(), name));
        if (!label)
            return {};
        fit.cut.append(label->property("truncated").toBool());
        fit.texts.append(label->property("text").toString());
    }
    QMetaObject::invokeMethod(menu, "close");
    popover.settle();
    return fit;
}

QString describe(const RoomMenuFit &fit)
{
    return u"menu at %1..%2 under a button ending at %3: %4"_s.arg(fit.area.left())
        .arg(fit.area.right())
        .arg(fit.buttonRight)
        .arg(fit.texts.join(u" | "_s));
}

// A character a font draws as a box or a label breaks a line at.
bool isControlOrBreak(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The visible texts under `item` (the directional controls around names
// allowed) that hold such a character.
void collectTextsWithControls(QQuickItem *item, QStringList *found)
{
    if (!item->isVisible())
        return;
    const QString text = item->property("text").toString();
    if (item->property("lineCount").isValid() && std::any_of(text.cbegin(), text.cend(), isControlOrBreak))
        found->append(item->objectName() + u": "_s + text.toHtmlEscaped());
    for (QQuickItem *child : item->childItems())
        collectTextsWithControls(child, found);
}

} // namespace

class PopoverNameLabelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PopoverHarness::prepareTestCase(); }
    void cleanup() { L10n::setForcedLanguage(u"en"_s); }

    void languages_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::newRow("English") << AppLanguage::En;
        QTest::newRow("Portuguese") << AppLanguage::Pt;
    }

    // The demo home's first room, as the screenshots show it.
    void demoHome_data() { languages_data(); }
    void demoHome()
    {
        QFETCH(AppLanguage, language);
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        popover.store().settings()->setLanguage(language);
        popover.settle();
        QCOMPARE(popover.text(u"devicesTitle"_s),
                 L10n::t(u"Iluminação & Dispositivos — "_s, u"Lighting & Devices — "_s) +
                     IsolatedText::name(L10n::t(u"Favoritos"_s, u"Favorites"_s)));
        const QStringList checked = checkNameLabels(popover.view.get());
        QVERIFY2(checked.contains(popover.text(u"devicesTitle"_s)), qPrintable(checked.join(u", "_s)));
    }

    // Every room of the real sample home in turn.
    void everyRoomOfTheSampleHome_data() { languages_data(); }
    void everyRoomOfTheSampleHome()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        QFETCH(AppLanguage, language);
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(arrayOf(TestData::readSample(u"states-real.json"_s)),
                                    arrayOf(TestData::readSample(u"areas-real.json"_s))),
                 qPrintable(popover.error()));
        popover.store().settings()->setLanguage(language);
        popover.settle();
        QVERIFY(popover.store().rooms().size() > 1);
        for (const HARoom &room : popover.store().rooms()) {
            popover.store().view()->selectRoomById(room.id);
            popover.settle();
            const QStringList checked = checkNameLabels(popover.view.get());
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(checked.contains(popover.text(u"devicesTitle"_s)),
                     qPrintable(room.id + u": "_s + checked.join(u", "_s)));
        }
    }

    // The room menu's entries name the selected room.
    void roomMenu()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(arrayOf(TestData::readSample(u"states-real.json"_s)),
                                    arrayOf(TestData::readSample(u"areas-real.json"_s))),
                 qPrintable(popover.error()));
        popover.click(u"roomMenuButton"_s);
        QObject *menu = popover.root()->findChild<QObject *>(u"roomMenu"_s);
        QVERIFY(menu && menu->property("visible").toBool());
        popover.settle();
        const QStringList checked = checkNameLabels(popover.view.get());
        QVERIFY2(checked.size() >= 3, qPrintable(checked.join(u", "_s)));
    }

    // The room menu is as wide as its widest entry, inside the popover and
    // right-aligned with its button: the entries for every room of the
    // sample home show whole in both languages ("Ligar dispositivos: Sem
    // cômodo" among them).
    void roomMenuFitsItsEntries_data() { languages_data(); }
    void roomMenuFitsItsEntries()
    {
        MOXEL_REQUIRE_HA_SAMPLES();
        QFETCH(AppLanguage, language);
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(arrayOf(TestData::readSample(u"states-real.json"_s)),
                                    arrayOf(TestData::readSample(u"areas-real.json"_s))),
                 qPrintable(popover.error()));
        popover.store().settings()->setLanguage(language);
        popover.settle();
        const qreal popoverWidth = popover.root()->width();
        QStringList rooms;
        for (const HARoom &room : popover.store().rooms()) {
            popover.store().view()->selectRoomById(room.id);
            popover.settle();
            const RoomMenuFit fit = openRoomMenu(popover);
            QCOMPARE(fit.cut.size(), 2);
            QVERIFY2(fit.area.left() >= -0.5 && fit.area.right() <= popoverWidth + 0.5, qPrintable(describe(fit)));
            if (fit.area.width() <= fit.buttonRight)
                QVERIFY2(std::abs(fit.area.right() - fit.buttonRight) < 0.5, qPrintable(describe(fit)));
            QVERIFY2(!fit.cut.contains(true), qPrintable(describe(fit)));
            rooms.append(room.id);
        }
        QVERIFY2(rooms.contains(HARoom::unassignedId), qPrintable(rooms.join(u", "_s)));
    }

    // A room's name far wider than the popover: the menu is as wide as the
    // popover and no wider, and its entries are cut with an ellipsis.
    void roomMenuOfALongNameIsThePopoversWidth_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("longName");
        QTest::newRow("words, English") << AppLanguage::En << QString(u"Wide hall "_s).repeated(40);
        QTest::newRow("words, Portuguese") << AppLanguage::Pt << QString(u"Sala de estar "_s).repeated(30);
        QTest::newRow("one word") << AppLanguage::Pt << QString(2000, u'W');
    }
    void roomMenuOfALongNameIsThePopoversWidth()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, longName);
        const QJsonArray states{StoreFixture::state(u"light.a"_s, u"off"_s, {{u"friendly_name"_s, u"Lamp A"_s}})};
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(states, {StoreFixture::area(u"wide"_s, longName, {u"light.a"_s})}),
                 qPrintable(popover.error()));
        popover.store().settings()->setLanguage(language);
        popover.store().view()->selectRoomById(u"wide"_s);
        popover.settle();
        const RoomMenuFit fit = openRoomMenu(popover);
        QCOMPARE(fit.cut, (QList<bool>{true, true}));
        QVERIFY2(std::abs(fit.area.left()) < 0.5, qPrintable(describe(fit)));
        QVERIFY2(std::abs(fit.area.right() - popover.root()->width()) < 0.5, qPrintable(describe(fit)));
        // Still the menu's whole text, cut only where it is drawn.
        QVERIFY(fit.texts.at(0).contains(longName.trimmed()));
    }

    // The search's rows name the devices and scenes they act on.
    void searchRows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("lights to 50%") << u"light 50"_s;
        QTest::newRow("a scene") << u"cinema"_s;
    }
    void searchRows()
    {
        QFETCH(QString, typed);
        PopoverHarness popover;
        QVERIFY2(popover.showDemo(), qPrintable(popover.error()));
        popover.click(u"searchButton"_s);
        popover.type(typed);
        QVERIFY(popover.item(u"spotlightRow0"_s));
        const QStringList checked = checkNameLabels(popover.view.get());
        QVERIFY2(checked.contains(popover.text(u"spotlightRow0"_s)), qPrintable(checked.join(u", "_s)));
    }

    // A room's name far wider than the popover: the title is cut with an
    // ellipsis inside its label, from its whole text.
    void longRoomNameIsCut_data()
    {
        QTest::addColumn<QString>("longName");
        QTest::newRow("words") << QString(u"Wide hall "_s).repeated(40);
        QTest::newRow("one word") << QString(2000, u'W');
    }
    void longRoomNameIsCut()
    {
        QFETCH(QString, longName);
        const QJsonArray states{StoreFixture::state(u"light.a"_s, u"off"_s, {{u"friendly_name"_s, u"Lamp A"_s}})};
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(states, {StoreFixture::area(u"wide"_s, longName, {u"light.a"_s})}),
                 qPrintable(popover.error()));
        popover.store().view()->selectRoomById(u"wide"_s);
        popover.settle();
        QQuickItem *title = popover.item(u"devicesTitle"_s);
        QVERIFY(title && title->isVisible());
        QVERIFY(title->property("truncated").toBool());
        const QStringList checked = checkNameLabels(popover.view.get());
        QVERIFY2(checked.contains(popover.text(u"devicesTitle"_s)), qPrintable(checked.join(u", "_s)));
    }
    // Names the server sends with line breaks and other control characters:
    // the room's tab, the title, the room menu's entries and the device's
    // card show them on one line, with no character drawn as a box.
    void namesWithControlCharactersStayOnOneLine()
    {
        const QJsonArray states{
            StoreFixture::state(u"light.a"_s, u"on"_s, {{u"friendly_name"_s, u"Lamp\r\nby\tthe\u2028door\a"_s}})};
        PopoverHarness popover;
        QVERIFY2(popover.showSynced(states, {StoreFixture::area(u"sala"_s, u"Sala\r\nde\0 Estar\n"_s, {u"light.a"_s})}),
                 qPrintable(popover.error()));
        popover.store().view()->selectRoomById(u"sala"_s);
        popover.settle();

        QQuickItem *tab = popover.item(u"roomTab:sala"_s);
        QVERIFY(tab && tab->isVisible());
        QCOMPARE(tab->property("name").toString(), u"Sala de Estar"_s);
        QCOMPARE(tab->property("selected").toBool(), true);
        const QList<QQuickItem *> children = tab->childItems();
        // The name's label is the tab's one text that may wrap (its icon is
        // a text too).
        const auto label = std::find_if(children.cbegin(), children.cend(), [](QQuickItem *child) {
            return child->property("lineCount").isValid() && child->property("wrapMode").toInt() != textNoWrap;
        });
        QVERIFY(label != children.cend());
        QCOMPARE((*label)->property("text").toString(), u"Sala de Estar"_s);
        QCOMPARE((*label)->property("lineCount").toInt(), 1);

        QVERIFY(popover.card(u"light.a"_s));
        QCOMPARE(popover.store().device(u"light.a"_s)->name, u"Lamp by the door"_s);
        const QStringList checked = checkNameLabels(popover.view.get());
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(checked.contains(popover.text(u"devicesTitle"_s)), qPrintable(checked.join(u", "_s)));
        QStringList withControls;
        collectTextsWithControls(popover.view->contentItem(), &withControls);
        QVERIFY2(withControls.isEmpty(), qPrintable(withControls.join(u"; "_s)));

        popover.click(u"roomMenuButton"_s);
        popover.settle();
        QVERIFY(!checkNameLabels(popover.view.get()).isEmpty());
        collectTextsWithControls(popover.view->contentItem(), &withControls);
        QVERIFY2(withControls.isEmpty(), qPrintable(withControls.join(u"; "_s)));
    }
};

QTEST_MAIN(PopoverNameLabelsTest)
#include "tst_popovernamelabels.moc"
