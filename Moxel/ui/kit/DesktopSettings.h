// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <optional>

class QDBusVariant;

// The desktop's appearance settings as the XDG desktop portal publishes them
// (org.freedesktop.portal.Settings on the session bus): the preferred colour
// scheme, and whether the desktop has turned its animations off. Values are
// read asynchronously, again whenever the portal starts (after us, or anew),
// and followed through the portal's SettingChanged signal; a value nobody
// answered for stays absent, so callers fall back to their own default.
class DesktopSettings : public QObject
{
    Q_OBJECT

public:
    // The portal's "color-scheme" values 0, 1 and 2.
    enum class ColorScheme { NoPreference, PreferDark, PreferLight };

    explicit DesktopSettings(const QDBusConnection &bus, QObject *parent = nullptr);

    // Subscribes to changes and sends the first reads. Nothing happens before.
    void start();

    [[nodiscard]] std::optional<ColorScheme> colorScheme() const { return m_colorScheme; }
    // False when GNOME's "enable-animations" is off or KDE's animation speed
    // is 0; absent when neither desktop answered.
    [[nodiscard]] std::optional<bool> animationsEnabled() const;

    // Reads sent and not answered yet.
    [[nodiscard]] int pendingReads() const { return m_pendingReads; }

    // The portal's value (a D-Bus variant, possibly nested) read as a colour
    // scheme; absent for anything but 0, 1 or 2.
    [[nodiscard]] static std::optional<ColorScheme> colorSchemeFromValue(const QVariant &value);

Q_SIGNALS:
    void colorSchemeChanged();
    void animationsEnabledChanged();

private Q_SLOTS:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    // Sends a read of every setting we follow.
    void readAll();
    void read(const QString &group, const QString &key, bool readOne);
    void apply(const QString &group, const QString &key, const QVariant &value);

    QDBusConnection m_bus;
    bool m_started = false;
    int m_pendingReads = 0;
    // One counter per setting: a reply applies only if no newer value (a
    // change signal) arrived while it was under way.
    QHash<QString, quint64> m_generations;
    std::optional<ColorScheme> m_colorScheme;
    std::optional<bool> m_gnomeAnimations;
    std::optional<bool> m_kdeAnimations;
};
