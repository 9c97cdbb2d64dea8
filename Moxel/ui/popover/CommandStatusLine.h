// SPDX-FileCopyrightText: 2026 Moxel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaType>
#include <QString>

// The progress or failure of a device's or scene's last command as the cards,
// the scene captions and the detail page show it.
struct CommandStatusLine {
    Q_GADGET
    Q_PROPERTY(Kind kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(bool offersRetry READ offersRetry CONSTANT)

public:
    enum class Kind { Sending, AwaitingConfirmation, Failed };
    Q_ENUM(Kind)

    Kind kind = Kind::Sending;
    QString failureMessage{}; // shown unchanged; only for Failed

    // "Sending…", "Awaiting confirmation…", or the failure message, in the
    // current language.
    [[nodiscard]] QString text() const;
    // Only a failed command offers the retry button.
    [[nodiscard]] bool offersRetry() const { return kind == Kind::Failed; }

    friend bool operator==(const CommandStatusLine &, const CommandStatusLine &) = default;
};

Q_DECLARE_METATYPE(CommandStatusLine)
