// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaType>
#include <QString>

// The store values that decide which optional blocks the dashboard shows.
struct DashboardInput {
    QString accessToken{}; // as stored; blanks alone count as no token
    bool connectionHealthy = false; // connected or demo mode
    bool updateBannerShown = false; // UpdateBanner::choose(...).isShown()
    bool searchVisible = false;
    int sceneCount = 0;
};

// Which optional blocks of the dashboard column are present, top to bottom,
// and the colour of the header's status dot. The divider, room tabs and
// devices are always present.
struct DashboardSections {
    Q_GADGET
    Q_PROPERTY(bool demoCard MEMBER demoCard CONSTANT)
    Q_PROPERTY(bool connectionBanner MEMBER connectionBanner CONSTANT)
    Q_PROPERTY(bool updateBanner MEMBER updateBanner CONSTANT)
    Q_PROPERTY(bool searchField MEMBER searchField CONSTANT)
    Q_PROPERTY(bool scenes MEMBER scenes CONSTANT)
    Q_PROPERTY(StatusDot statusDot MEMBER statusDot CONSTANT)
    Q_PROPERTY(bool statusDotIsGreen READ statusDotIsGreen CONSTANT)

public:
    enum class StatusDot { Green, Orange };
    Q_ENUM(StatusDot)

    // Without a token the system runs on sample data, whatever the status.
    bool demoCard = false;
    // Connecting, reconnecting, unauthorized or forbidden.
    bool connectionBanner = false;
    bool updateBanner = false;
    bool searchField = false;
    // Hidden while searching, so the results sit right under the field.
    bool scenes = false;
    StatusDot statusDot = StatusDot::Orange;

    [[nodiscard]] bool statusDotIsGreen() const { return statusDot == StatusDot::Green; }

    [[nodiscard]] static DashboardSections forState(const DashboardInput &input);

    friend bool operator==(const DashboardSections &, const DashboardSections &) = default;
};

Q_DECLARE_METATYPE(DashboardSections)
