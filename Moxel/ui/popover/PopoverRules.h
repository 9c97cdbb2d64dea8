// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HARoom.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The popover's stateless rules and fixed texts as QML sees them: the
// singleton `PopoverRules`, a thin face over the rule namespaces of this
// folder, so QML only lays out what they decide.
//
// Texts follow the language. A binding that reads one through the `tr`
// property, as in `PopoverRules.tr.devicesTitle(room)`, depends on `tr` and
// is evaluated again when the language changes; a call straight on the
// singleton gives the text of the moment.
class PopoverRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(PopoverRules *tr READ tr NOTIFY languageChanged)

public:
    // The devices block's body (DevicesSection::Body) for QML.
    enum class DevicesBody { Empty, Grid, Loading };
    Q_ENUM(DevicesBody)

    [[nodiscard]] static PopoverRules *instance();
    [[nodiscard]] static PopoverRules *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] PopoverRules *tr() { return this; }

    // --- Frame ---
    // The popover's height for the screen's available height; undefined (no
    // screen) or a non-positive height gives the largest.
    Q_INVOKABLE [[nodiscard]] static double popoverHeight(const QVariant &availableScreenHeight);
    Q_INVOKABLE [[nodiscard]] static double popoverWidth();
    Q_INVOKABLE [[nodiscard]] static QString refreshHelp();
    Q_INVOKABLE [[nodiscard]] static QString settingsHelp();
    Q_INVOKABLE [[nodiscard]] static QString searchHelp();
    Q_INVOKABLE [[nodiscard]] static QString demoCardMessage();
    Q_INVOKABLE [[nodiscard]] static QString demoCardButton();
    Q_INVOKABLE [[nodiscard]] static QString connectionBannerButton();
    Q_INVOKABLE [[nodiscard]] static QString activeDevices(int count);
    Q_INVOKABLE [[nodiscard]] static QString openHomeAssistantLink();
    Q_INVOKABLE [[nodiscard]] static QString searchPlaceholder();
    // The search field's clear button, for assistive technology.
    Q_INVOKABLE [[nodiscard]] static QString clearSearchLabel();
    Q_INVOKABLE [[nodiscard]] static QString cancel();
    Q_INVOKABLE [[nodiscard]] static QString backLabel();
    // The update banner's close button, for assistive technology.
    Q_INVOKABLE [[nodiscard]] static QString dismissLabel();

    // --- Scenes ---
    Q_INVOKABLE [[nodiscard]] static int visibleSceneCount(int sceneCount, bool showAll);
    // Empty when there is no expand button.
    Q_INVOKABLE [[nodiscard]] static QString sceneExpandTitle(int sceneCount, bool showAll);
    Q_INVOKABLE [[nodiscard]] static bool offersTurnOffLights(int activeLightsCount);
    // `commandStatusLabel` as the scene model gives it: empty when idle.
    Q_INVOKABLE [[nodiscard]] static QString sceneCaption(const QString &commandStatusLabel, bool isActive);
    Q_INVOKABLE [[nodiscard]] static QString scenesTitle();
    Q_INVOKABLE [[nodiscard]] static QString turnOffLightsTitle();
    Q_INVOKABLE [[nodiscard]] static QString sceneAccessibilityLabel(const QString &sceneName);
    Q_INVOKABLE [[nodiscard]] static QString sceneAccessibilityValue(bool isActive);
    Q_INVOKABLE [[nodiscard]] static QString sceneAccessibilityHint();

    // --- Rooms ---
    Q_INVOKABLE [[nodiscard]] static int roomColumns(double availableWidth);
    Q_INVOKABLE [[nodiscard]] static int roomTabBatch();
    Q_INVOKABLE [[nodiscard]] static double unbuiltRoomRowsHeight(int roomCount, int builtCount, int columns);
    Q_INVOKABLE [[nodiscard]] static bool wantsMoreRoomTabs(int roomCount, int builtCount, double builtBottom,
                                                            double shownBottom);
    Q_INVOKABLE [[nodiscard]] static QString roomsTitle();
    Q_INVOKABLE [[nodiscard]] static QString roomTurnOnTitle(const HARoom &selectedRoom);
    Q_INVOKABLE [[nodiscard]] static QString roomTurnOffTitle(const HARoom &selectedRoom);
    Q_INVOKABLE [[nodiscard]] static QString roomMenuAccessibilityLabel(const HARoom &selectedRoom);

    // --- Devices ---
    Q_INVOKABLE [[nodiscard]] static DevicesBody devicesBody(int listedCount, bool isLoading);
    Q_INVOKABLE [[nodiscard]] static QString devicesTitle(const HARoom &selectedRoom);
    Q_INVOKABLE [[nodiscard]] static QString devicesCount(int listedCount);
    Q_INVOKABLE [[nodiscard]] static QString devicesEmptyText(bool searchVisible);
    Q_INVOKABLE [[nodiscard]] static QString devicesLoadingText();

Q_SIGNALS:
    void languageChanged();

private:
    PopoverRules();
};
