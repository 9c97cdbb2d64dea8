// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/DesktopSettings.h"

#include "ui/kit/UiLogging.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.Settings"_s;

const QString kAppearance = u"org.freedesktop.appearance"_s;
const QString kColorScheme = u"color-scheme"_s;
const QString kGnomeInterface = u"org.gnome.desktop.interface"_s;
const QString kEnableAnimations = u"enable-animations"_s;
const QString kKdeGlobals = u"org.kde.kdeglobals.KDE"_s;
const QString kAnimationFactor = u"AnimationDurationFactor"_s;

// A portal that does not answer within this time counts as absent.
constexpr int kCallTimeoutMs = 3000;

QString settingKey(const QString &group, const QString &key)
{
    return group + QLatin1Char('\n') + key;
}

bool isWatched(const QString &group, const QString &key)
{
    return (group == kAppearance && key == kColorScheme) || (group == kGnomeInterface && key == kEnableAnimations) ||
           (group == kKdeGlobals && key == kAnimationFactor);
}

// Read() wraps the value in one more variant than ReadOne(); signals carry
// one. Unwrap however many there are.
QVariant unwrapped(QVariant value)
{
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

std::optional<bool> booleanFromValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool();
    return std::nullopt;
}

// KDE's setting is a number, sent as a number or as its text.
std::optional<bool> animationFactorFromValue(const QVariant &value)
{
    bool ok = false;
    const double factor =
        value.metaType() == QMetaType::fromType<QString>() ? value.toString().toDouble(&ok) : value.toDouble(&ok);
    if (!ok || !std::isfinite(factor))
        return std::nullopt;
    return factor > 0.0;
}

} // namespace

DesktopSettings::DesktopSettings(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus) { }

void DesktopSettings::start()
{
    if (m_started || !m_bus.isConnected())
        return;
    m_started = true;
    // Connecting by signature looks the argument types up by name, which
    // works only once they are registered with the meta-type system: not yet
    // when the theme starts first in the program.
    qRegisterMetaType<QDBusVariant>();
    // The slot's signature is written normalised, as Qt looks it up.
    // clang-format off
    if (!m_bus.connect(kService, kPath, kInterface, u"SettingChanged"_s, this,
                       SLOT(onSettingChanged(QString,QString,QDBusVariant))))
        qCWarning(lcUi) << "Cannot follow the desktop portal's setting changes";
    // clang-format on
    // A portal that starts after us, or again as a new process, may hold
    // other values than we last heard: read them again when it appears.
    auto *watcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                if (!newOwner.isEmpty())
                    readAll();
            });
    readAll();
}

void DesktopSettings::readAll()
{
    read(kAppearance, kColorScheme, true);
    read(kGnomeInterface, kEnableAnimations, true);
    read(kKdeGlobals, kAnimationFactor, true);
}

std::optional<bool> DesktopSettings::animationsEnabled() const
{
    if (!m_gnomeAnimations && !m_kdeAnimations)
        return std::nullopt;
    return m_gnomeAnimations.value_or(true) && m_kdeAnimations.value_or(true);
}

std::optional<DesktopSettings::ColorScheme> DesktopSettings::colorSchemeFromValue(const QVariant &value)
{
    const QVariant inner = unwrapped(value);
    bool ok = false;
    const uint raw = inner.toUInt(&ok);
    if (!ok || inner.metaType() == QMetaType::fromType<QString>() || inner.metaType() == QMetaType::fromType<bool>())
        return std::nullopt;
    switch (raw) {
    case 0:
        return ColorScheme::NoPreference;
    case 1:
        return ColorScheme::PreferDark;
    case 2:
        return ColorScheme::PreferLight;
    default:
        return std::nullopt;
    }
}

void DesktopSettings::read(const QString &group, const QString &key, bool readOne)
{
    const quint64 generation = m_generations.value(settingKey(group, key));
    QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, readOne ? u"ReadOne"_s : u"Read"_s);
    message << group << key;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kCallTimeoutMs), this);
    ++m_pendingReads;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [=, this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        --m_pendingReads;
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) {
            // Portals older than version 2 have only Read().
            if (readOne && reply.error().type() == QDBusError::UnknownMethod)
                read(group, key, false);
            else
                qCDebug(lcUi) << "desktop setting" << group << key << "not available:" << reply.error().name();
            return;
        }
        if (m_generations.value(settingKey(group, key)) != generation)
            return; // a change signal brought a newer value meanwhile
        apply(group, key, reply.value().variant());
    });
}

void DesktopSettings::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (!isWatched(group, key))
        return;
    ++m_generations[settingKey(group, key)];
    apply(group, key, value.variant());
}

void DesktopSettings::apply(const QString &group, const QString &key, const QVariant &rawValue)
{
    const QVariant value = unwrapped(rawValue);
    if (group == kAppearance && key == kColorScheme) {
        const auto scheme = colorSchemeFromValue(value);
        if (scheme != m_colorScheme) {
            m_colorScheme = scheme;
            Q_EMIT colorSchemeChanged();
        }
        return;
    }
    const auto before = animationsEnabled();
    if (group == kGnomeInterface && key == kEnableAnimations)
        m_gnomeAnimations = booleanFromValue(value);
    else if (group == kKdeGlobals && key == kAnimationFactor)
        m_kdeAnimations = animationFactorFromValue(value);
    else
        return;
    if (animationsEnabled() != before)
        Q_EMIT animationsEnabledChanged();
}
