// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>

// The one transient message the popover shows for a few seconds: a success
// note, or a failure when `isError` is set. Each toast has an id of its own,
// so two toasts with the same text are still two toasts.
struct ToastMessage {
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool isError MEMBER isError CONSTANT)

public:
    QUuid id{};
    QString text{}; // shown verbatim
    bool isError = false;

    friend bool operator==(const ToastMessage &, const ToastMessage &) = default;
};

Q_DECLARE_METATYPE(ToastMessage)
