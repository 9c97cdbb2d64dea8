// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/screens/UpdatesSectionRows.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class InAppUpdate;

// The settings window's updates section on the store's in-app update: the
// rows its state chooses, afresh on every change and language switch, and
// the section's buttons as the store's operations. It keeps no state of its
// own.
class UpdatesSectionState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("store/update/InAppUpdate.h")

    Q_PROPERTY(InAppUpdate *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(UpdatesSectionRows section READ section NOTIFY sectionChanged)

public:
    explicit UpdatesSectionState(QObject *parent = nullptr);

    [[nodiscard]] InAppUpdate *source() const { return m_source; }
    void setSource(InAppUpdate *source);
    [[nodiscard]] UpdatesSectionRows section() const { return m_section; }

    // The rule's input as the store holds it now.
    [[nodiscard]] static UpdatesSectionInput inputFrom(const InAppUpdate &update);

    // The section's buttons, each acting only while the section offers it.
    Q_INVOKABLE void check();
    Q_INVOKABLE void download();
    Q_INVOKABLE void restart();

Q_SIGNALS:
    void sourceChanged();
    void sectionChanged();

private:
    void choose();

    QPointer<InAppUpdate> m_source;
    UpdatesSectionRows m_section;
};
