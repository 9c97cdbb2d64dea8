// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/popover/PopoverRules.h"

#include "model/L10n.h"
#include "ui/kit/L10nBinding.h"
#include "ui/popover/DevicesSection.h"
#include "ui/popover/PopoverSize.h"
#include "ui/popover/PopoverTexts.h"
#include "ui/popover/RoomTabs.h"
#include "ui/popover/ScenesSection.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

using namespace Qt::StringLiterals;

// Gives QML one object through which to ask for the popover's rules and texts. Nearly every call
// goes straight to the PopoverSize, PopoverTexts, ScenesSection, RoomTabs or DevicesSection
// namespace; what is done here is mostly fitting types, such as turning an undefined height into
// an absent optional, or an absent title into empty text. instance() builds the object on first
// use as a child of the application, and create() hands that same object to the QML engine. The
// application object must exist before the first call, or this object gets no parent to delete it.
PopoverRules::PopoverRules() : QObject(QCoreApplication::instance())
{
    // `tr` returns the same pointer every time, so its value never tells a binding that the
    // language changed. This signal is what makes bindings that read `tr` run again.
    connect(L10nBinding::instance(), &L10nBinding::languageChanged, this, &PopoverRules::languageChanged);
}

PopoverRules *PopoverRules::instance()
{
    // The application deletes its children when it is destroyed. The QPointer then turns null, so
    // a later call builds a new object instead of returning a dangling pointer.
    static QPointer<PopoverRules> rules;
    if (!rules)
        rules = new PopoverRules();
    return rules;
}

PopoverRules *PopoverRules::create(QQmlEngine *, QJSEngine *)
{
    PopoverRules *rules = instance();
    // An engine takes ownership of the singleton its factory returns unless told otherwise.
    // Without this line it would delete an object that the application owns and that C++ callers
    // and other engines may share.
    QJSEngine::setObjectOwnership(rules, QJSEngine::CppOwnership);
    return rules;
}

// --- Frame ---

double PopoverRules::popoverHeight(const QVariant &availableScreenHeight)
{
    bool ok = false;
    const double height = availableScreenHeight.toDouble(&ok);
    // Only a value that cannot be read as a number, such as undefined, becomes nullopt here. Zero
    // and negative numbers convert fine and are passed on for PopoverSize to reject.
    return PopoverSize::height(ok ? std::optional<double>(height) : std::nullopt);
}

double PopoverRules::popoverWidth()
{
    return PopoverSize::width;
}

QString PopoverRules::refreshHelp()
{
    return PopoverTexts::refreshHelp();
}

QString PopoverRules::settingsHelp()
{
    return PopoverTexts::settingsHelp();
}

QString PopoverRules::searchHelp()
{
    return PopoverTexts::searchHelp();
}

QString PopoverRules::demoCardMessage()
{
    return PopoverTexts::demoCardMessage();
}

QString PopoverRules::demoCardButton()
{
    return PopoverTexts::demoCardButton();
}

QString PopoverRules::connectionBannerButton()
{
    return PopoverTexts::connectionBannerButton();
}

QString PopoverRules::activeDevices(int count)
{
    return PopoverTexts::activeDevices(count);
}

QString PopoverRules::openHomeAssistantLink()
{
    return PopoverTexts::openHomeAssistantLink();
}

QString PopoverRules::searchPlaceholder()
{
    return PopoverTexts::searchPlaceholder();
}

QString PopoverRules::clearSearchLabel()
{
    return L10n::t(u"Limpar busca"_s, u"Clear search"_s);
}

QString PopoverRules::cancel()
{
    return PopoverTexts::cancel();
}

QString PopoverRules::backLabel()
{
    return L10n::t(u"Voltar"_s, u"Back"_s);
}

QString PopoverRules::dismissLabel()
{
    return L10n::t(u"Dispensar"_s, u"Dismiss"_s);
}

// --- Scenes ---

int PopoverRules::visibleSceneCount(int sceneCount, bool showAll)
{
    return ScenesSection::visibleCount(sceneCount, showAll);
}

QString PopoverRules::sceneExpandTitle(int sceneCount, bool showAll)
{
    // With four scenes or fewer there is no title, and the empty string stands for that because
    // QML cannot read a std::optional.
    return ScenesSection::expandButtonTitle(sceneCount, showAll).value_or(QString());
}

bool PopoverRules::offersTurnOffLights(int activeLightsCount)
{
    return ScenesSection::offersTurnOffLights(activeLightsCount);
}

QString PopoverRules::sceneCaption(const QString &commandStatusLabel, bool isActive)
{
    // An empty label has to become nullopt: ScenesSection::caption returns any label that is
    // present, so an empty one would hide "Last activated" on the active scene.
    return ScenesSection::caption(commandStatusLabel.isEmpty() ? std::nullopt : std::optional(commandStatusLabel),
                                  isActive);
}

QString PopoverRules::scenesTitle()
{
    return ScenesSection::title();
}

QString PopoverRules::turnOffLightsTitle()
{
    return ScenesSection::turnOffLightsTitle();
}

QString PopoverRules::sceneAccessibilityLabel(const QString &sceneName)
{
    return ScenesSection::accessibilityLabel(sceneName);
}

QString PopoverRules::sceneAccessibilityValue(bool isActive)
{
    return ScenesSection::accessibilityValue(isActive);
}

QString PopoverRules::sceneAccessibilityHint()
{
    return ScenesSection::accessibilityHint();
}

// --- Rooms ---

int PopoverRules::roomColumns(double availableWidth)
{
    return RoomTabs::columnCount(availableWidth);
}

int PopoverRules::roomTabBatch()
{
    return RoomTabs::tabBatch;
}

double PopoverRules::unbuiltRoomRowsHeight(int roomCount, int builtCount, int columns)
{
    return RoomTabs::unbuiltRowsHeight(roomCount, builtCount, columns);
}

bool PopoverRules::wantsMoreRoomTabs(int roomCount, int builtCount, double builtBottom, double shownBottom)
{
    return RoomTabs::wantsMoreTabs(roomCount, builtCount, builtBottom, shownBottom);
}

QString PopoverRules::roomsTitle()
{
    return RoomTabs::title();
}

QString PopoverRules::roomTurnOnTitle(const HARoom &selectedRoom)
{
    return RoomTabs::turnOnTitle(selectedRoom);
}

QString PopoverRules::roomTurnOffTitle(const HARoom &selectedRoom)
{
    return RoomTabs::turnOffTitle(selectedRoom);
}

QString PopoverRules::roomMenuAccessibilityLabel(const HARoom &selectedRoom)
{
    return RoomTabs::menuAccessibilityLabel(selectedRoom);
}

// --- Devices ---

PopoverRules::DevicesBody PopoverRules::devicesBody(int listedCount, bool isLoading)
{
    // The values are matched by name, so the order of either enum can change without mixing up the
    // bodies.
    switch (DevicesSection::body(listedCount, isLoading)) {
    case DevicesSection::Body::Empty:
        return DevicesBody::Empty;
    case DevicesSection::Body::Grid:
        return DevicesBody::Grid;
    case DevicesSection::Body::Loading:
        return DevicesBody::Loading;
    }
    // Reached only with a value outside the three enumerators; it keeps the function returning
    // something defined.
    return DevicesBody::Empty;
}

QString PopoverRules::devicesTitle(const HARoom &selectedRoom)
{
    return DevicesSection::title(selectedRoom);
}

QString PopoverRules::devicesCount(int listedCount)
{
    return DevicesSection::countText(listedCount);
}

QString PopoverRules::devicesEmptyText(bool searchVisible)
{
    return DevicesSection::emptyText(searchVisible);
}

QString PopoverRules::devicesLoadingText()
{
    return DevicesSection::loadingText();
}
