// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/screens/SettingsOptions.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// One picker of the settings window as its combo box binds to it: the
// titles of its options and the one that matches the setting now. It writes
// the setting only when the user picks an option, so a stored value that no
// option has (a room or sensor that is gone) shows no choice and stays
// stored.
class SettingsPicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the preferences section.")

    Q_PROPERTY(QStringList titles READ titles NOTIFY titlesChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)

public:
    using Writer = std::function<void(const QString &value)>;

    explicit SettingsPicker(Writer writer, QObject *parent = nullptr);

    [[nodiscard]] QStringList titles() const { return m_titles; }
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    [[nodiscard]] const QList<SettingsOptions::Option> &options() const { return m_options; }

    // New options and the setting's value; notifies only what changed.
    void update(const QList<SettingsOptions::Option> &options, const QString &current);
    // The user picked the option at `index`: its value is written. An index
    // outside the options does nothing.
    Q_INVOKABLE void choose(int index);

Q_SIGNALS:
    void titlesChanged();
    void currentIndexChanged();

private:
    Writer m_writer;
    QList<SettingsOptions::Option> m_options;
    QStringList m_titles;
    int m_currentIndex = -1;
};
