// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screens/SettingsPicker.h"

SettingsPicker::SettingsPicker(Writer writer, QObject *parent) : QObject(parent), m_writer(std::move(writer)) { }

void SettingsPicker::update(const QList<SettingsOptions::Option> &options, const QString &current)
{
    if (options != m_options) {
        m_options = options;
        QStringList titles;
        titles.reserve(options.size());
        for (const SettingsOptions::Option &option : options)
            titles.append(option.title);
        if (titles != m_titles) {
            m_titles = titles;
            Q_EMIT titlesChanged();
        }
    }
    const int index = SettingsOptions::indexOf(m_options, current);
    if (index != m_currentIndex) {
        m_currentIndex = index;
        Q_EMIT currentIndexChanged();
    }
}

void SettingsPicker::choose(int index)
{
    if (index < 0 || index >= m_options.size())
        return;
    m_writer(m_options.at(index).value);
}
