// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/HATimestamp.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// One Home Assistant scene as the dashboard shows it: a pill that runs it,
// lit while it counts as just activated.
struct HASceneItem {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString iconSystemName MEMBER iconSystemName)
    Q_PROPERTY(bool isActive MEMBER isActive)
    Q_PROPERTY(QStringList memberEntityIds MEMBER memberEntityIds)

public:
    QString id{}; // the scene's entity id, e.g. scene.cinema
    QString name{};
    QString iconSystemName{};
    bool isActive = false;
    QStringList memberEntityIds{};
    std::optional<HATimestamp> lastActivated{};

    // The built-in sample home's scenes, built afresh on every call with
    // names in the current language (PlaceholderData.cpp).
    [[nodiscard]] static QList<HASceneItem> defaultMockupScenes();

    friend bool operator==(const HASceneItem &, const HASceneItem &) = default;
};

Q_DECLARE_METATYPE(HASceneItem)
