// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreFixture.h"
#include "UiTestSupport.h"
#include "model/L10n.h"
#include "store/audit/AuditLogger.h"
#include "store/models/DeviceListModel.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/KitSetup.h"
#include "ui/kit/L10nBinding.h"
#include "ui/popover/DeviceGridModel.h"
#include "ui/popover/PopoverController.h"
#include "ui/screens/ConnectionForm.h"
#include "ui/screens/DeviceDetailController.h"
#include "ui/screens/HistoryList.h"
#include "ui/screens/PreferenceChoices.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextLayout>
#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;
using UiTestSupport::findItem;

namespace {

// The popover's files take the store (in demo mode here), the controller
// that ties them to it, and the device cells the grid works out.
struct PopoverValues {
    StoreFixture fixture;
    PopoverController controller;
    DeviceGridModel grid;
    // And the settings window's sections take their forms.
    ConnectionForm form;
    HistoryList history;
    PreferenceChoices choices;
    // And the detail page, a light's.
    DeviceDetailController detail;

    PopoverValues()
    {
        HomeAssistantStore &store = fixture.start();
        controller.setStore(&store);
        grid.setSourceModel(store.deviceModel());
        form.setStore(&store);
        choices.setStore(&store);
        detail.setStore(&store);
        detail.setDeviceId(u"light.escritorio"_s);
    }
};

std::unique_ptr<PopoverValues> s_popover;

// A plausible value for every required property a type of the module has.
// A QML file that adds a required property of another name adds it here.
QVariantMap requiredValues()
{
    return {
        {u"store"_s, QVariant::fromValue(s_popover->fixture.store.get())},
        {u"controller"_s, QVariant::fromValue(&s_popover->controller)},
        {u"cell"_s, QVariant::fromValue(s_popover->grid.cell(0))},
        {u"first"_s, QVariant::fromValue(s_popover->grid.cell(0))},
        {u"second"_s, QVariant::fromValue(s_popover->grid.cell(1))},
        {u"form"_s, QVariant::fromValue(&s_popover->form)},
        {u"history"_s, QVariant::fromValue(&s_popover->history)},
        {u"choices"_s, QVariant::fromValue(&s_popover->choices)},
        {u"detailController"_s, QVariant::fromValue(&s_popover->detail)},
        {u"deviceCount"_s, 4},
        {u"sceneName"_s, u"Movie night"_s},
        {u"iconName"_s, u"film.stack.fill"_s},
        {u"isActive"_s, true},
        {u"isError"_s, true},
        {u"displayText"_s, u"Living room"_s},
        {u"text"_s, u"Living room"_s},
        {u"label"_s, u"Back"_s},
        {u"systemName"_s, u"gearshape"_s},
        {u"isHighlighted"_s, false},
        {u"helpText"_s, u"Settings"_s},
        {u"percentage"_s, 40.0},
        {u"fillColor"_s, QColor(Qt::yellow)},
        {u"cornerRadius"_s, 9.0},
        {u"fill"_s, QColor(Qt::gray)},
        {u"borderColor"_s, QColor(Qt::white)},
        {u"lineWidth"_s, 1.0},
    };
}

bool inheritsText(const QMetaObject *meta)
{
    for (; meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), "QQuickText") == 0 || qstrcmp(meta->className(), "QQuickTextEdit") == 0)
            return true;
    }
    return false;
}

// Every Text (and TextEdit) under `item` whose format is not plain text.
QStringList styledTexts(QQuickItem *item)
{
    QStringList found;
    if (inheritsText(item->metaObject()) && item->property("textFormat").toInt() != Qt::PlainText)
        found.append(QString::fromLatin1(item->metaObject()->className()) + u' ' + item->objectName());
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        found += styledTexts(child);
    return found;
}

QColor pixel(const QImage &image, QPointF logical)
{
    const qreal ratio = image.devicePixelRatio();
    Q_ASSERT(ratio == 2.0);
    return image.pixelColor(int(logical.x() * ratio), int(logical.y() * ratio));
}

bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const QByteArray kSliderPage = R"(
import QtQuick
import Moxel.UI
Item {
    id: page
    property real value: 30
    property int edits: 0
    Flickable {
        objectName: "flickable"
        anchors.fill: parent
        contentHeight: 2000
        TactileSlider {
            objectName: "slider"
            x: 20; y: 60; width: 200
            percentage: page.value
            fillColor: "orange"
            onPercentageEdited: (v) => { page.value = v; page.edits++ }
        }
    }
})";

} // namespace

class TestKitQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        UiTestSupport::prepareApplication();
        AppTheme::instance()->setReduceMotionOverride(true);
        QAccessible::setActive(true);
        s_popover = std::make_unique<PopoverValues>();
    }

    void cleanupTestCase() { s_popover.reset(); }

    // An emoji in a name is drawn by the colour emoji font, not as a box.
    void emojiInNamesComeFromTheColourEmojiFont()
    {
        QFont font(AppTheme::instance()->fontFamily());
        font.setPixelSize(13);
        QTextLayout layout(u"🎄 Christmas Tree"_s, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList families;
        for (const QGlyphRun &run : layout.glyphRuns())
            families.append(run.rawFont().familyName());
        QVERIFY2(families.contains(u"Noto Color Emoji"_s), qPrintable(families.join(u", "_s)));
        QVERIFY2(families.contains(AppTheme::instance()->fontFamily()), qPrintable(families.join(u", "_s)));
    }

    void cleanup()
    {
        L10n::setForcedLanguage(std::nullopt);
        L10nBinding::instance()->refresh();
        AppTheme::instance()->setMode(AppTheme::Mode::Dark);
    }

    // Every QML file of the module loads, given its required properties, and
    // renders without a warning; every text in it is plain text.
    void everyQmlFileLoads_data()
    {
        QTest::addColumn<QString>("file");
        QDirIterator files(u":/Moxel/UI"_s, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (files.hasNext())
            paths.append(files.next());
        paths.sort();
        QVERIFY2(paths.size() >= 10, qPrintable(paths.join(u", "_s)));
        for (const QString &path : paths)
            QTest::newRow(qPrintable(path.section(u'/', -1))) << path;
    }

    void everyQmlFileLoads()
    {
        QFETCH(QString, file);
        UiTestSupport::WarningRecorder recorder;
        QQuickWindow window;
        window.resize(300, 200);
        QQmlEngine engine;
        KitSetup::prepareEngine(engine);
        for (const auto mode : {AppTheme::Mode::Dark, AppTheme::Mode::Light}) {
            AppTheme::instance()->setMode(mode);
            QQmlComponent component(&engine, QUrl(u"qrc"_s + file));
            QVERIFY2(component.isReady(), qPrintable(component.errorString()));
            QObject *object = component.beginCreate(engine.rootContext());
            QVERIFY2(object, qPrintable(component.errorString()));
            QVariantMap initial;
            const QVariantMap values = requiredValues();
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                if (object->metaObject()->indexOfProperty(it.key().toLatin1().constData()) >= 0)
                    initial.insert(it.key(), it.value());
            }
            component.setInitialProperties(object, initial);
            component.completeCreate();
            auto *item = qobject_cast<QQuickItem *>(object);
            if (!item) {
                // A popup (PlainMenu): opened over the window.
                QVERIFY(object->property("background").isValid());
                object->setProperty("parent", QVariant::fromValue(window.contentItem()));
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window, TestWait::ms()));
                QVERIFY(QMetaObject::invokeMethod(object, "open"));
                (void)window.grabWindow();
                delete object;
                continue;
            }
            item->setParentItem(window.contentItem());
            if (item->width() <= 0)
                item->setWidth(200);
            if (item->height() <= 0)
                item->setHeight(40);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window, TestWait::ms()));
            (void)window.grabWindow();
            QCOMPARE(styledTexts(item), QStringList());
            delete object;
        }
        QCOMPARE(recorder.warnings(), QStringList());
    }

    // The outline is centred on the card's edge; no outline at line width 0,
    // only the outline with a clear fill.
    void glassCardGeometry_data()
    {
        QTest::addColumn<double>("lineWidth");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<bool>("outlineOutside");
        QTest::addColumn<bool>("filled");
        QTest::newRow("line width 1, clear fill: outline only") << 1.0 << QColor(Qt::transparent) << true << false;
        QTest::newRow("line width 0: fill only") << 0.0 << QColor(Qt::red) << false << true;
        QTest::newRow("line width 2 and a fill") << 2.0 << QColor(Qt::red) << true << true;
    }

    void glassCardGeometry()
    {
        QFETCH(double, lineWidth);
        QFETCH(QColor, fill);
        QFETCH(bool, outlineOutside);
        QFETCH(bool, filled);
        const QByteArray qml = R"(
import QtQuick
import Moxel.UI
Rectangle {
    color: "black"
    property real lw: 0
    property color cardFill: "transparent"
    GlassCard {
        objectName: "card"
        x: 20; y: 20
        cornerRadius: 6; fill: parent.cardFill; borderColor: "white"; lineWidth: parent.lw
        contentItem: Item { objectName: "content"; implicitWidth: 100; implicitHeight: 40 }
    }
})";
        QString error;
        auto view = UiTestSupport::show(qml, QSize(160, 100), &error);
        QVERIFY2(view, qPrintable(error));
        QQuickItem *root = view->rootObject();
        root->setProperty("lw", lineWidth);
        root->setProperty("cardFill", fill);
        QQuickItem *card = findItem(root, u"card"_s);
        QQuickItem *content = findItem(root, u"content"_s);
        QQuickItem *outline = findItem(root, u"glassCardOutline"_s);
        QVERIFY(card && content && outline);

        // The card is exactly the content's size; the outline reaches half a
        // line beyond it on every side.
        QCOMPARE(card->size(), QSizeF(100, 40));
        QCOMPARE(content->mapRectToItem(card, content->boundingRect()), QRectF(0, 0, 100, 40));
        QCOMPARE(outline->isVisible(), lineWidth > 0);
        if (lineWidth > 0) {
            QCOMPARE(outline->mapRectToItem(card, outline->boundingRect()),
                     QRectF(-lineWidth / 2, -lineWidth / 2, 100 + lineWidth, 40 + lineWidth));
            QVERIFY(outline->z() > content->z());
        }

        const QImage image = UiTestSupport::grab(*view);
        const QColor outside = pixel(image, {19.5, 40});
        const QColor inside = pixel(image, {70, 40});
        QCOMPARE(outside.red() > 60, outlineOutside);
        QCOMPARE(near(inside, Qt::red, 30), filled);
        QVERIFY(near(pixel(image, {17, 40}), Qt::black)); // nothing further out
    }

    // The bubble stands 34 above the label, left edges aligned, above the
    // neighbouring pill when the hovered pill raises itself; showing it moves
    // and resizes nothing.
    void hoveredBubbleIsDrawnAboveTheNeighbouringPill_data()
    {
        QTest::addColumn<bool>("raised");
        QTest::newRow("hovered pill raised") << true;
        QTest::newRow("not raised: the neighbour covers it") << false;
    }

    void hoveredBubbleIsDrawnAboveTheNeighbouringPill()
    {
        QFETCH(bool, raised);
        const QByteArray qml = R"(
import QtQuick
import QtQuick.Layouts
import Moxel.UI
Rectangle {
    color: "blue"
    property bool raise: true
    property int hovered: -1
    GridLayout {
        x: 10; y: 10; width: 300
        columns: 2; columnSpacing: 10; rowSpacing: 8
        Repeater {
            model: 4
            delegate: GlassCard {
                id: pill
                required property int index
                objectName: "pill" + index
                Layout.fillWidth: true
                Layout.preferredWidth: 10
                z: parent.parent.raise && parent.parent.hovered === index ? 100 : 1
                cornerRadius: 13; fill: "red"; borderColor: "red"; lineWidth: 1
                padding: 9
                contentItem: RowLayout {
                    spacing: 9
                    Rectangle { implicitWidth: 32; implicitHeight: 32; radius: 16; color: "darkred" }
                    TruncatedTextWithPopover {
                        objectName: "label" + pill.index
                        Layout.fillWidth: true
                        displayText: "A scene with a name far too long to fit in one pill"
                        isParentHovered: pill.parent.parent.hovered === pill.index
                    }
                }
            }
        }
    }
})";
        QString error;
        auto view = UiTestSupport::show(qml, QSize(320, 200), &error);
        QVERIFY2(view, qPrintable(error));
        QQuickItem *root = view->rootObject();
        root->setProperty("raise", raised);
        // The bubble of the bottom-left pill reaches up into the pill beside
        // it, which comes later in the grid and so is drawn over it unless the
        // hovered pill raises itself.
        QQuickItem *pill2 = findItem(root, u"pill2"_s);
        QQuickItem *neighbour = findItem(root, u"pill3"_s);
        QQuickItem *label2 = findItem(root, u"label2"_s);
        QVERIFY(neighbour && pill2 && label2);
        const QRectF pillBefore = pill2->mapRectToScene(pill2->boundingRect());
        const QRectF neighbourBefore = neighbour->mapRectToScene(neighbour->boundingRect());
        const QRectF labelBefore = label2->mapRectToScene(label2->boundingRect());
        QVERIFY(!findItem(label2, u"hoverBubble"_s)->property("item").value<QQuickItem *>());

        root->setProperty("hovered", 2);
        UiTestSupport::settle(*view);
        auto *bubble = findItem(label2, u"hoverBubble"_s)->property("item").value<QQuickItem *>();
        QVERIFY(bubble);
        const QRectF bubbleRect = bubble->mapRectToScene(bubble->boundingRect());
        QCOMPARE(bubbleRect.left(), labelBefore.left());
        QCOMPARE(bubbleRect.top(), labelBefore.top() - 34);
        QCOMPARE(pill2->mapRectToScene(pill2->boundingRect()), pillBefore);
        QCOMPARE(neighbour->mapRectToScene(neighbour->boundingRect()), neighbourBefore);
        QCOMPARE(label2->mapRectToScene(label2->boundingRect()), labelBefore);

        // Sample where the bubble's box lies over the neighbour.
        const QPointF probe(neighbourBefore.left() + 20, neighbourBefore.top() + 3);
        QVERIFY(bubbleRect.contains(probe));
        QVERIFY(neighbourBefore.contains(probe));
        const QImage image = UiTestSupport::grab(*view);
        const QColor seen = pixel(image, probe);
        const QColor bubbleColour = AppTheme::instance()->solidBackground();
        QVERIFY2(near(seen, bubbleColour) == raised, qPrintable(seen.name()));
        QVERIFY(near(seen, Qt::red) == !raised);
    }

    void sliderClickDragAndTheScrollView()
    {
        QString error;
        auto view = UiTestSupport::show(kSliderPage, QSize(300, 300), &error);
        QVERIFY2(view, qPrintable(error));
        QQuickItem *root = view->rootObject();
        QQuickItem *slider = findItem(root, u"slider"_s);
        QQuickItem *flickable = findItem(root, u"flickable"_s);
        QQuickItem *bubble = findItem(root, u"valueBubble"_s);
        QVERIFY(slider && flickable && bubble);
        QCOMPARE(slider->height(), 22.0);
        const auto at = [slider](double x, double y = 11) { return slider->mapToScene(QPointF(x, y)).toPoint(); };

        // A click at the middle writes 50.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, at(100));
        QCOMPARE(root->property("value").toDouble(), 50.0);
        QVERIFY(!slider->property("isDragging").toBool());

        // Dragging past either end writes exactly 100 or 0; the bubble shows
        // while dragging and follows the fill.
        QTest::mousePress(view.get(), Qt::LeftButton, {}, at(100));
        QVERIFY(slider->property("isDragging").toBool());
        QTest::mouseMove(view.get(), at(260));
        QCOMPARE(root->property("value").toDouble(), 100.0);
        UiTestSupport::settle(*view);
        QVERIFY(bubble->isVisible());
        QCOMPARE(bubble->x(), 166.0); // W - 34
        QCOMPARE(bubble->y() + bubble->height() / 2, 11.0 - 24.0);
        QTest::mouseMove(view.get(), at(-40));
        QCOMPARE(root->property("value").toDouble(), 0.0);
        QCOMPARE(bubble->x(), 5.0); // F - 17 with F = 22
        // A steep drag stays the slider's: the scroll view does not take it.
        QTest::mouseMove(view.get(), at(50, 60));
        QTest::mouseMove(view.get(), at(60, 120));
        QCOMPARE(root->property("value").toDouble(), 30.0);
        QCOMPARE(flickable->property("contentY").toDouble(), 0.0);
        QVERIFY(!flickable->property("moving").toBool());
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at(60, 120));
        QVERIFY(!slider->property("isDragging").toBool());
        UiTestSupport::settle(*view);
        QVERIFY(!bubble->isVisible());
    }

    void sliderInsideModeHasNoKnobOrBubble()
    {
        QByteArray qml = kSliderPage;
        qml.replace("fillColor: \"orange\"", "fillColor: \"orange\"; showPercentageInside: true; height: 44");
        QString error;
        auto view = UiTestSupport::show(qml, QSize(300, 300), &error);
        QVERIFY2(view, qPrintable(error));
        QQuickItem *root = view->rootObject();
        QQuickItem *slider = findItem(root, u"slider"_s);
        QVERIFY(slider);
        QVERIFY(!findItem(slider, u"knob"_s)->isVisible());
        QCOMPARE(findItem(slider, u"insidePercentage"_s)->property("text").toString(), u"30%"_s);
        QTest::mousePress(view.get(), Qt::LeftButton, {}, slider->mapToScene(QPointF(150, 22)).toPoint());
        UiTestSupport::settle(*view);
        QVERIFY(!findItem(slider, u"valueBubble"_s)->isVisible());
        QVERIFY(!findItem(slider, u"knob"_s)->isVisible());
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, slider->mapToScene(QPointF(150, 22)).toPoint());
        QCOMPARE(root->property("value").toDouble(), 75.0);

        // Off, the fill is only the round cap around the sun: the figure
        // stands after it on the track, not across its edge.
        root->setProperty("value", 0.0);
        UiTestSupport::settle(*view);
        QQuickItem *label = findItem(slider, u"insidePercentage"_s);
        QQuickItem *fill = findItem(slider, u"fill"_s);
        QCOMPARE(label->property("text").toString(), u"0%"_s);
        QVERIFY(fill->width() > 0);
        QVERIFY2(label->x() > fill->width(),
                 qPrintable(u"label at %1, fill ends at %2"_s.arg(label->x()).arg(fill->width())));
        QVERIFY(!label->property("onFill").toBool());
    }

    void sliderKeysAndAccessibility_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("decrement");
        QTest::addColumn<double>("increment");
        QTest::addColumn<double>("accessibleValue");
        QTest::newRow("95") << 95.0 << 94.0 << 96.0 << 85.0 << 100.0 << 95.0;
        QTest::newRow("105") << 105.0 << 104.0 << 100.0 << 95.0 << 100.0 << 105.0;
        QTest::newRow("NaN") << kNaN << 0.0 << 1.0 << 0.0 << 10.0 << 0.0;
    }

    void sliderKeysAndAccessibility()
    {
        QFETCH(double, start);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(double, decrement);
        QFETCH(double, increment);
        QFETCH(double, accessibleValue);
        QString error;
        auto view = UiTestSupport::show(kSliderPage, QSize(300, 300), &error);
        QVERIFY2(view, qPrintable(error));
        QQuickItem *root = view->rootObject();
        QQuickItem *slider = findItem(root, u"slider"_s);
        QVERIFY(slider);

        const auto reset = [&] { root->setProperty("value", start); };
        const auto value = [&] { return root->property("value").toDouble(); };

        // Reachable with the Tab key.
        view->requestActivate();
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(slider->hasActiveFocus());

        reset();
        QTest::keyClick(view.get(), Qt::Key_Left);
        QCOMPARE(value(), left);
        reset();
        QTest::keyClick(view.get(), Qt::Key_Right);
        QCOMPARE(value(), right);
        reset();
        const int edits = root->property("edits").toInt();
        QTest::keyClick(view.get(), Qt::Key_Up);
        QCOMPARE(root->property("edits").toInt(), edits);

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(slider);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Slider);
        QCOMPARE(accessible->text(QAccessible::Name), u"Brightness"_s);
        QVERIFY(accessible->valueInterface());
        QCOMPARE(accessible->valueInterface()->currentValue().toDouble(), accessibleValue);
        QAccessibleActionInterface *actions = accessible->actionInterface();
        QVERIFY(actions);
        reset();
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(value(), decrement);
        reset();
        actions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(value(), increment);

        L10n::setForcedLanguage(u"pt-BR"_s);
        L10nBinding::instance()->refresh();
        QCOMPARE(accessible->text(QAccessible::Name), u"Brilho"_s);
    }

    void circularIconButton()
    {
        const QByteArray qml = R"(
import QtQuick
import Moxel.UI
Item {
    property int clicks: 0
    property bool on: false
    property string symbol: "gearshape"
    CircularIconButton {
        objectName: "button"
        x: 10; y: 10
        systemName: parent.symbol; isHighlighted: parent.on; helpText: "Home Assistant settings"
        onClicked: parent.clicks++
    }
})";
        QString error;
        auto view = UiTestSupport::show(qml, QSize(100, 100), &error);
        QVERIFY2(view, qPrintable(error));
        QQuickItem *root = view->rootObject();
        QQuickItem *button = findItem(root, u"button"_s);
        QQuickItem *fill = findItem(root, u"circleFill"_s);
        QVERIFY(button && fill);
        QCOMPARE(button->size(), QSizeF(32, 32));
        QVERIFY(qAbs(fill->property("color").value<QColor>().alphaF() -
                     0.08f * AppTheme::instance()->surface().alphaF()) < 0.01f);

        // Highlighting changes the fill's opacity only.
        root->setProperty("on", true);
        QCOMPARE(button->size(), QSizeF(32, 32));
        QVERIFY(qAbs(fill->property("color").value<QColor>().alphaF() -
                     0.2f * AppTheme::instance()->surface().alphaF()) < 0.01f);
        // A wide symbol never enlarges the circle.
        root->setProperty("symbol", u"air.conditioner.horizontal.fill"_s);
        QCOMPARE(button->size(), QSizeF(32, 32));

        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(26, 26));
        QCOMPARE(root->property("clicks").toInt(), 1);
        view->requestActivate();
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(button->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Space);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QCOMPARE(root->property("clicks").toInt(), 3);

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), u"Home Assistant settings"_s);
    }

    void backButtonGrowsWithItsLabel()
    {
        const QByteArray qml = R"(
import QtQuick
import Moxel.UI
Item {
    property string text: "Back"
    property int clicks: 0
    NavigationBackButton { objectName: "back"; label: parent.text; onClicked: parent.clicks++ }
})";
        QString error;
        auto view = UiTestSupport::show(qml, QSize(400, 100), &error);
        QVERIFY2(view, qPrintable(error));
        QQuickItem *root = view->rootObject();
        QQuickItem *back = findItem(root, u"back"_s);
        QQuickItem *chevron = findItem(root, u"backChevron"_s);
        QQuickItem *label = findItem(root, u"backLabel"_s);
        QVERIFY(back && chevron && label);
        const qreal narrow = back->width();
        const QSizeF chevronSize = chevron->size();
        root->setProperty("text", u"Back to every device in the living room"_s);
        UiTestSupport::settle(*view); // rows lay out when the frame is prepared
        QVERIFY(back->width() > narrow + 100);
        QCOMPARE(chevron->size(), chevronSize);
        const auto centre = [](QQuickItem *item) { return item->mapToScene(item->boundingRect().center()).y(); };
        QVERIFY(qAbs(centre(chevron) - centre(label)) < 0.51);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, back->mapToScene(QPointF(20, back->height() / 2)).toPoint());
        QCOMPARE(root->property("clicks").toInt(), 1);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(back);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), u"Back to every device in the living room"_s);
    }

    // The kit's button that shows a state held elsewhere: a click, Space,
    // Return and a screen reader's press or toggle action each ask the owner
    // once for the other state, and what the button shows, to the eye and
    // to assistive technology, is the owner's state whether the owner takes
    // the change, refuses it, or changes the state later on its own. A
    // button that takes no input asks nothing, whatever a screen reader does.
    void stateToggleAsksOnceAndShowsTheOwnersState_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("ownerTakesIt");
        for (const QString &way : {u"mouse"_s, u"Space"_s, u"Return"_s, u"press action"_s, u"toggle action"_s}) {
            QTest::addRow("%s, taken", qPrintable(way)) << way << true;
            QTest::addRow("%s, refused", qPrintable(way)) << way << false;
        }
    }

    void stateToggleAsksOnceAndShowsTheOwnersState()
    {
        QFETCH(QString, way);
        QFETCH(bool, ownerTakesIt);
        const QByteArray qml = R"(
import QtQuick
import Moxel.UI
Item {
    property bool stored: false
    property bool takesIt: true
    property var asked: []
    StateToggle {
        objectName: "toggle"
        width: 120
        height: 40
        value: parent.stored
        Accessible.role: Accessible.CheckBox
        Accessible.name: "Lamp"
        onSwitched: (on) => {
            parent.asked = parent.asked.concat([on])
            if (parent.takesIt)
                parent.stored = on
        }
    }
})";
        QAccessible::setActive(true);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        QString error;
        auto view = UiTestSupport::show(qml, QSize(200, 100), &error);
        QVERIFY2(view, qPrintable(error));
        QQuickItem *root = view->rootObject();
        root->setProperty("takesIt", ownerTakesIt);
        QQuickItem *toggle = findItem(root, u"toggle"_s);
        QVERIFY(toggle);
        const auto use = [&] {
            if (way == u"mouse"_s) {
                UiTestSupport::click(*view, toggle);
            } else if (way == u"Space"_s || way == u"Return"_s) {
                toggle->forceActiveFocus(Qt::TabFocusReason);
                QTest::keyClick(view.get(), way == u"Space"_s ? Qt::Key_Space : Qt::Key_Return);
            } else {
                QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(toggle)->actionInterface();
                const QString action = way == u"press action"_s ? QAccessibleActionInterface::pressAction()
                                                                : QAccessibleActionInterface::toggleAction();
                QVERIFY(actions && actions->actionNames().contains(action));
                actions->doAction(action);
            }
            UiTestSupport::settle(*view);
        };
        const auto shows = [&](bool on) {
            return toggle->property("checked").toBool() == on &&
                   bool(QAccessible::queryAccessibleInterface(toggle)->state().checked) == on;
        };

        use();
        QCOMPARE(root->property("asked").toList(), QVariantList{true});
        QCOMPARE(root->property("stored").toBool(), ownerTakesIt);
        QVERIFY(shows(ownerTakesIt));
        // The owner changes it on its own, both ways: the button follows.
        root->setProperty("stored", !ownerTakesIt);
        QVERIFY(shows(!ownerTakesIt));
        root->setProperty("stored", ownerTakesIt);
        QVERIFY(shows(ownerTakesIt));
        // Used again: it asks for the other state than the owner's.
        use();
        QCOMPARE(root->property("asked").toList(), (QVariantList{true, !ownerTakesIt}));
        QVERIFY(shows(root->property("stored").toBool()));

        // Taking no input, it asks nothing.
        toggle->setEnabled(false);
        QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(toggle)->actionInterface();
        actions->doAction(QAccessibleActionInterface::pressAction());
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(root->property("asked").toList().size(), 2);
        QVERIFY(shows(root->property("stored").toBool()));
    }

    // A language change re-renders texts at once, and a refresh that changes
    // nothing notifies nothing.
    void languageChangeReachesQml()
    {
        const QByteArray qml = R"(
import QtQuick
import Moxel.UI
PlainLabel { text: L10n.isPortuguese ? "Cenas Rápidas" : "Quick scenes" }
)";
        L10n::setForcedLanguage(u"en"_s);
        L10nBinding::instance()->refresh();
        QString error;
        auto view = UiTestSupport::show(qml, QSize(200, 40), &error);
        QVERIFY2(view, qPrintable(error));
        QCOMPARE(view->rootObject()->property("text").toString(), u"Quick scenes"_s);

        QSignalSpy changed(L10nBinding::instance(), &L10nBinding::languageChanged);

        L10n::setForcedLanguage(u"PT"_s);
        L10nBinding::instance()->refresh();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(view->rootObject()->property("text").toString(), u"Cenas Rápidas"_s);
        L10n::setForcedLanguage(u"pt-PT"_s);
        L10nBinding::instance()->refresh();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(L10nBinding::instance()->t(u"Sim"_s, u"Yes"_s), u"Sim"_s);

        // The store, which cannot see the UI, announces its change with Qt's
        // own language-change event.
        L10n::setForcedLanguage(u"en"_s);
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LanguageChange));
        QTRY_COMPARE(view->rootObject()->property("text").toString(), u"Quick scenes"_s);
        QCOMPARE(changed.count(), 2);
    }

    // Outside text is shown as typed, never as markup.
    void labelShowsMarkupAsText()
    {
        const QByteArray qml = R"(
import QtQuick
import Moxel.UI
Row {
    PlainLabel { objectName: "marked"; text: "<b>Lamp</b><img src='http://127.0.0.1:9/x.png'>" }
    PlainLabel { objectName: "plain"; text: "Lamp" }
})";
        UiTestSupport::WarningRecorder recorder;
        QString error;
        auto view = UiTestSupport::show(qml, QSize(600, 40), &error);
        QVERIFY2(view, qPrintable(error));
        QQuickItem *marked = findItem(view->rootObject(), u"marked"_s);
        QQuickItem *plain = findItem(view->rootObject(), u"plain"_s);
        QCOMPARE(marked->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(marked->implicitWidth() > 4 * plain->implicitWidth());
        QCOMPARE(recorder.warnings(), QStringList());
    }
};

// Rendered at device pixel ratio 2, as the screenshots are, so a line half a
// point outside an edge is a whole pixel.
int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication app(argc, argv);
    TestKitQml test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_kitqml.moc"
